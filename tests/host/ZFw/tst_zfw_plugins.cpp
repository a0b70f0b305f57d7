#include <Application.h>
#include <FSUtils.h>
#include <ZExtension.h>
#include <ZPluginSet.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include <sys/stat.h>

// Plug-in loading as the application does it, over the test libraries in
// ZFW_TEST_EXTENSIONS_DIR.
class tst_ZFwPlugins : public QObject
{
    Q_OBJECT

private slots:
    void skipsWhatIsNoExtension_data();
    void skipsWhatIsNoExtension();
    void copyWithTheSameIidIsNotLoadedAgain();
    void extensionsAreInitialisedAndShutDownOnce();
    void onlyExtensionPluginsAreCopied();

private:
    static QString plugin(const QString &name)
    {
        return QDir(QStringLiteral(ZFW_TEST_EXTENSIONS_DIR)).absoluteFilePath(name + QStringLiteral(".so"));
    }
};

void tst_ZFwPlugins::skipsWhatIsNoExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another kind of plug-in") << "ZFwTestWrongIid" << "IID other.ZFwTestWrongIid is not one of";
    QTest::newRow("object without the interface")
        << "ZFwTestNoInterface" << "its object is no zextension.extension/1.0";
    QTest::newRow("cannot be loaded") << "ZFwTestUnresolved" << "cannot be loaded:";
    QTest::newRow("no metadata") << "ZFwTestNotAPlugin" << "not a plug-in";
}

void tst_ZFwPlugins::skipsWhatIsNoExtension()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    ZPluginSet set;
    const QList<ZPluginSet::Plugin> loaded =
        set.load(QStringLiteral(ZFW_TEST_EXTENSIONS_DIR), QStringLiteral("extensions."), ZExtension_iid);
    // The one real extension is loaded whatever else lies in the folder.
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().iid, QStringLiteral("extensions.ZFwTestExtension"));
    QVERIFY(qobject_cast<ZExtension *>(loaded.first().instance));

    const QString prefix = plugin(file) + QStringLiteral(": ");
    QStringList lines;
    for (const QString &line : set.errors()) {
        if (line.startsWith(prefix))
            lines.append(line);
    }
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
    QCOMPARE(set.errors().size(), 4);
}

void tst_ZFwPlugins::copyWithTheSameIidIsNotLoadedAgain()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString copy = work.filePath(QStringLiteral("ZFwTestExtension.so"));
    QVERIFY(QFile::copy(plugin(QStringLiteral("ZFwTestExtension")), copy));

    ZPluginSet set;
    QCOMPARE(set.load(QStringLiteral(ZFW_TEST_EXTENSIONS_DIR), QStringLiteral("extensions."), ZExtension_iid).size(), 1);
    QCOMPARE(set.load(work.path(), QStringLiteral("extensions."), ZExtension_iid).size(), 0);
    QCOMPARE(set.plugins().size(), 1);
    QCOMPARE(set.plugins().first().path, plugin(QStringLiteral("ZFwTestExtension")));
    QVERIFY(set.errors().last().startsWith(copy + QStringLiteral(": IID extensions.ZFwTestExtension is loaded already")));
}

void tst_ZFwPlugins::extensionsAreInitialisedAndShutDownOnce()
{
    auto *app = Application::instance();
    QVERIFY(app);
    app->loadExtensions(QStringLiteral(ZFW_TEST_EXTENSIONS_DIR));
    QCOMPARE(app->extensions().size(), 1);
    ZExtension *extension = app->extensions().first();
    QCOMPARE(extension->id(), QByteArray("zfwtest"));
    // Loading the folder again adds nothing.
    app->loadExtensions(QStringLiteral(ZFW_TEST_EXTENSIONS_DIR));
    QCOMPARE(app->extensions().size(), 1);

    const QString trace = qEnvironmentVariable("ZS_STARTUP_TRACE");
    app->shutdownExtensions();
    app->shutdownExtensions();
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QCOMPARE(text.count(QStringLiteral("test extension: registerMetatypes")), 1);
    QCOMPARE(text.count(QStringLiteral("test extension: initialize")), 1);
    QCOMPARE(text.count(QStringLiteral("test extension: shutdown")), 1);
    QVERIFY(text.indexOf(QStringLiteral("test extension: registerMetatypes"))
            < text.indexOf(QStringLiteral("test extension: initialize")));
}

// The installation's extensions folder copied into the user's data: the
// libraries whose metadata names an extension, written aside and renamed into
// place, identical ones left alone.
void tst_ZFwPlugins::onlyExtensionPluginsAreCopied()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString from = dir.filePath(QStringLiteral("install"));
    const QString to = dir.filePath(QStringLiteral("work/extensions"));
    QVERIFY(QDir().mkpath(from));
    for (const char *name :
         {"ZFwTestExtension", "ZFwTestNoInterface", "ZFwTestWrongIid", "ZFwTestUnresolved", "ZFwTestNotAPlugin"}) {
        const QString file = QString::fromLatin1(name);
        QVERIFY(QFile::copy(plugin(file), from + QLatin1Char('/') + file + QStringLiteral(".so")));
    }
    {
        QFile text(from + QStringLiteral("/readme.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library");
    }

    // Extension IIDs, whether or not the object turns out to be one (that
    // takes running the library); not another kind of plug-in, nor a library
    // without plug-in metadata.
    QCOMPARE(FSUtils::copyExtensions(from, to), 3);
    QStringList copied = QDir(to).entryList(QDir::Files | QDir::Hidden);
    copied.sort();
    QCOMPARE(copied, (QStringList{QStringLiteral("ZFwTestExtension.so"), QStringLiteral("ZFwTestNoInterface.so"),
                                  QStringLiteral("ZFwTestUnresolved.so")}));

    const auto inode = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const QString copy = to + QStringLiteral("/ZFwTestExtension.so");
    const ino_t before = inode(copy);
    QCOMPARE(FSUtils::copyExtensions(from, to), 0);
    QCOMPARE(inode(copy), before);

    // A changed plug-in of the same size (a byte of its compiler note) is
    // written aside and renamed over the old copy.
    QFile source(from + QStringLiteral("/ZFwTestExtension.so"));
    QVERIFY(source.open(QIODevice::ReadWrite));
    QByteArray bytes = source.readAll();
    const qsizetype note = bytes.indexOf("GCC: (");
    QVERIFY(note >= 0);
    bytes[note + 1] = 'g';
    QVERIFY(source.seek(0));
    QCOMPARE(source.write(bytes), bytes.size());
    source.close();
    QCOMPARE(FSUtils::copyExtensions(from, to), 1);
    QVERIFY(inode(copy) != before);
    QFile written(copy);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

int main(int argc, char **argv)
{
    // The application object's folders and the trace lie in a folder of the
    // test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("ZS_STARTUP_TRACE", (home.path() + QStringLiteral("/trace.txt")).toUtf8());
    int appArgc = 1;
    Application app(appArgc, argv);
    tst_ZFwPlugins test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zfw_plugins.moc"
