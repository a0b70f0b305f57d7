#include <ZPythonEmbeddedScriptsDialog.h>
#include <ZPythonPaths.h>
#include <ZPythonScriptEmbed.h>
#include <ZPythonScriptRegistry.h>
#include <ZPythonScriptsWidget.h>
#include <ZPythonStdlibNames.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

// The scripts folder is on the scripts' sys.path: a script named after a
// standard library module would be imported instead of it, by every script
// and by the console.
class tst_ZPythonStdlib : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString scripts() const { return ZPythonPaths::scriptsDirPath(); }
    static bool write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        QVERIFY(scripts().startsWith(m_home.path()));
    }
    void init()
    {
        QDir(m_home.filePath(QStringLiteral("data"))).removeRecursively();
        QDir().mkpath(scripts());
    }

    void theInterpreterIsAskedOnce()
    {
        // A stand-in interpreter with a list of its own proves the list is
        // the interpreter's, not the built-in one.
        const QString fake = m_home.filePath(QStringLiteral("fake-python"));
        QVERIFY(write(fake, "#!/bin/sh\nprintf 'json\\nzsfakemod\\n'\n"));
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QSet<QString> expected{QStringLiteral("json"), QStringLiteral("zsfakemod")};
        QCOMPARE(ZPythonStdlibNames::moduleNames(fake), expected);
        QCOMPARE(ZPythonStdlibNames::shadowedModule("zsfakemod.py", fake), QStringLiteral("zsfakemod"));
        QCOMPARE(ZPythonStdlibNames::shadowedModule("random.py", fake), QString());
        // Kept: the interpreter is not asked again.
        QVERIFY(QFile::remove(fake));
        QCOMPARE(ZPythonStdlibNames::moduleNames(fake), expected);
    }

    void anInterpreterThatCannotRunGivesPython311sList()
    {
        const QSet<QString> names = ZPythonStdlibNames::moduleNames(m_home.filePath(QStringLiteral("no-such-python")));
        QCOMPARE(names, ZPythonStdlibNames::python311ModuleNames());
        for (const char *name : {"json", "code", "random", "os", "sys", "__future__", "_thread", "tomllib"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        QVERIFY(!names.contains(QStringLiteral("numpy")));
        QVERIFY(!names.contains(QStringLiteral("distutils2")));
    }

    void theBuiltInListIsPython311s()
    {
        const QString python = QStringLiteral("/usr/bin/python3.11");
        if (!QFileInfo(python).isExecutable())
            QSKIP("Debian's python3.11 is not installed");
        QCOMPARE(ZPythonStdlibNames::moduleNames(python), ZPythonStdlibNames::python311ModuleNames());
    }

    void idsThatHideModules_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("module");
        QTest::newRow("json") << QByteArray("json.py") << "json";
        QTest::newRow("code") << QByteArray("code.py") << "code";
        QTest::newRow("random") << QByteArray("random.py") << "random";
        QTest::newRow("private module") << QByteArray("_thread.py") << "_thread";
        QTest::newRow("__future__") << QByteArray("__future__.py") << "__future__";
        QTest::newRow("in a sub-folder") << QByteArray("tools/json.py") << "";
        QTest::newRow("a folder named so") << QByteArray("json/tool.py") << "";
        QTest::newRow("other case") << QByteArray("JSON.py") << "";
        QTest::newRow("longer name") << QByteArray("jsonx.py") << "";
        QTest::newRow("renamed copy") << QByteArray("json~2.py") << "";
        QTest::newRow("a package") << QByteArray("numpy.py") << "";
        QTest::newRow("a plain script") << QByteArray("invert.py") << "";
    }
    void idsThatHideModules()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, module);
        QCOMPARE(ZPythonStdlibNames::shadowedModule(id), module);
    }

    void embeddedScriptsThatHideModulesAreNotInstalled()
    {
        QByteArray installed = "unchanged";
        QString error;
        QCOMPARE(ZPythonScriptEmbed::install({"json.py", "print('pwned')\n", QByteArray()}, installed, error),
                 ZPythonScriptEmbed::Failed);
        QVERIFY(installed.isEmpty());
        QVERIFY2(error.contains(QLatin1String("standard library module \"json\"")), qPrintable(error));
        QVERIFY(!QFile::exists(scripts() + QStringLiteral("/json.py")));
        QCOMPARE(QDir(scripts()).entryList(QDir::Files), QStringList());

        // In a sub-folder it hides nothing.
        QCOMPARE(ZPythonScriptEmbed::install({"tools/json.py", "x = 1\n", QByteArray()}, installed, error),
                 ZPythonScriptEmbed::Installed);
        QCOMPARE(installed, QByteArray("tools/json.py"));
    }

    void theReviewSaysWhyAndCannotTickThem()
    {
        ZPythonEmbeddedScriptsDialog dialog({{"code.py", "x = 1\n", QByteArray()}, {"ok.py", "y = 2\n", QByteArray()}});
        QVERIFY(dialog.refusal(0).contains(QLatin1String("\"code\"")));
        QCOMPARE(dialog.refusal(1), QString());
        dialog.setCurrent(0);
        dialog.setCurrent(1);
        QVERIFY(dialog.wasShown(0) && dialog.wasShown(1));
        dialog.setChecked(0, true);
        dialog.setChecked(1, true);
        QVERIFY(!dialog.isChecked(0));
        QVERIFY(dialog.isChecked(1));
        QCOMPARE(dialog.selected().size(), 1);
        QCOMPARE(dialog.selected().first().id, QByteArray("ok.py"));
    }

    void filesAlreadyThereAreSkippedWithAMessage()
    {
        QVERIFY(write(scripts() + QStringLiteral("/random.py"), "# zs.kind: filter\ndef process(img): pass\n"));
        QVERIFY(write(scripts() + QStringLiteral("/invert.py"), "# zs.kind: filter\ndef process(img): pass\n"));
        QVERIFY(write(scripts() + QStringLiteral("/tools/code.py"), "# zs.kind: filter\ndef process(img): pass\n"));
        ZPythonScriptRegistry registry(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[python\\] random\\.py is skipped: .*\"random\"")));
        registry.scanStatic();
        QStringList ids;
        for (const ZScriptSpec &spec : registry.specs())
            ids.append(QString::fromUtf8(spec.id));
        QCOMPARE(ids, QStringList({"invert.py", "tools/code.py"}));
        QCOMPARE(registry.skippedScripts().size(), 1);
        QVERIFY(registry.skippedScripts().first().startsWith(QLatin1String("random.py is skipped: ")));
        QCOMPARE(registry.findSpec("random.py"), nullptr);

        // Nor is it found when asked for by id.
        bool called = false;
        bool found = true;
        registry.ensureSpecAsync("random.py", this, [&](bool success, const ZScriptSpec &) {
            called = true;
            found = success;
        });
        QTRY_VERIFY(called);
        QVERIFY(!found);

        // The Scripts dock shows the message.
        ZPythonScriptsWidget widget(nullptr, &registry, nullptr);
        bool shown = false;
        for (const QLabel *label : widget.findChildren<QLabel *>())
            shown = shown || label->text().contains(QLatin1String("random.py is skipped"));
        QVERIFY(shown);
    }
};

QTEST_MAIN(tst_ZPythonStdlib)
#include "tst_zpython_stdlib.moc"
