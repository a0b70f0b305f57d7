#include <ZAbstractAppConfig.h>
#include <ZPythonPaths.h>
#include <ZPythonRequirement.h>
#include <ZPythonScriptEmbed.h>
#include <ZPythonScriptId.h>
#include <ZPythonScriptRegistry.h>
#include <ZSharedSegmentPool.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <sys/wait.h>
#include <unistd.h>

// Nothing here starts the interpreter: ids, installs, requirements, headers
// and shared segments are all handled without running a script.
class tst_ZPythonScripts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString scripts() const { return ZPythonPaths::scriptsDirPath(); }
    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Every file below root, relative to it.
    static QStringList filesUnder(const QString &root)
    {
        QStringList out;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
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
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(scripts());
    }

    void hostileIdsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("parent") << QByteArray("../x.py");
        QTest::newRow("deep parent") << QByteArray("a/../../x.py");
        QTest::newRow("absolute") << QByteArray("/tmp/x.py");
        QTest::newRow("home") << QByteArray("~/x.py");
        QTest::newRow("backslash") << QByteArray("a\\b.py");
        QTest::newRow("drive") << QByteArray("C:x.py");
        QTest::newRow("not python") << QByteArray("x.txt");
        QTest::newRow("bare suffix") << QByteArray(".py");
        QTest::newRow("empty part") << QByteArray("a//x.py");
        QTest::newRow("dot part") << QByteArray("./x.py");
        QTest::newRow("hidden") << QByteArray(".config/x.py");
        QTest::newRow("nul") << QByteArray("x\0.py", 5);
        QTest::newRow("newline") << QByteArray("x\n.py");
        QTest::newRow("bad utf-8") << QByteArray("\xff\xfe.py");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("through link") << QByteArray("linked/x.py");
    }
    void hostileIdsAreRefused()
    {
        QFETCH(QByteArray, id);
        const QString outside = m_home.filePath(QStringLiteral("outside"));
        QDir().mkpath(outside);
        QVERIFY(QFile::link(outside, scripts() + QStringLiteral("/linked")));
        const QStringList before = filesUnder(m_home.path());

        ZPythonScriptEmbed::EmbeddedScript s{id, "print('hi')\n", QByteArray()};
        QByteArray installed = "unchanged";
        QString error;
        QCOMPARE(ZPythonScriptEmbed::install(s, installed, error), ZPythonScriptEmbed::Failed);
        QVERIFY(installed.isEmpty());
        QVERIFY(!error.isEmpty());
        QCOMPARE(filesUnder(m_home.path()), before);
        QCOMPARE(filesUnder(outside), QStringList());
    }

    void installKeepsWhatIsThere()
    {
        ZPythonScriptEmbed::EmbeddedScript s{"tools/invert.py", "def process(img): pass\n", QByteArray()};
        s.sha256 = ZPythonScriptEmbed::writeEmbeds(QJsonDocument(), {s}).object()
                           .value(QStringLiteral("python_scripts")).toArray().at(0).toObject()
                           .value(QStringLiteral("sha256")).toString().toLatin1();
        QByteArray id;
        QString error;
        QCOMPARE(ZPythonScriptEmbed::install(s, id, error), ZPythonScriptEmbed::Installed);
        QCOMPARE(id, QByteArray("tools/invert.py"));
        QCOMPARE(ZPythonScriptEmbed::install(s, id, error), ZPythonScriptEmbed::AlreadyInstalled);

        // Other content under the same id stays; the new one is renamed.
        ZPythonScriptEmbed::EmbeddedScript other{"tools/invert.py", "def process(img): return None\n", QByteArray()};
        QCOMPARE(ZPythonScriptEmbed::install(other, id, error), ZPythonScriptEmbed::InstalledRenamed);
        QCOMPARE(id, QByteArray("tools/invert~2.py"));
        QCOMPARE(ZPythonScriptEmbed::install(other, id, error), ZPythonScriptEmbed::InstalledRenamed);
        QCOMPARE(id, QByteArray("tools/invert~2.py"));
        QFile f(scripts() + QStringLiteral("/tools/invert.py"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), s.source);

        ZPythonScriptEmbed::EmbeddedScript forged{"forged.py", "import os\n", QByteArray(64, 'a')};
        QCOMPARE(ZPythonScriptEmbed::install(forged, id, error), ZPythonScriptEmbed::Failed);
        QVERIFY(error.contains(QLatin1String("digest")));
        QVERIFY(!QFile::exists(scripts() + QStringLiteral("/forged.py")));
    }

    void embedsRoundTrip()
    {
        const QJsonDocument meta(QJsonObject{{QStringLiteral("title"), QStringLiteral("kept")}});
        const ZPythonScriptEmbed::EmbeddedScript a{"a.py", "x = 1\n", QByteArray()};
        const ZPythonScriptEmbed::EmbeddedScript b{"sub/b.py", QByteArray("y = '\xc3\xa9'\n"), QByteArray()};
        const QJsonDocument written = ZPythonScriptEmbed::writeEmbeds(meta, {a, b});
        QCOMPARE(written.object().value(QStringLiteral("title")).toString(), QStringLiteral("kept"));
        const QList<ZPythonScriptEmbed::EmbeddedScript> read = ZPythonScriptEmbed::readEmbeds(written);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(1).id, b.id);
        QCOMPARE(read.at(1).source, b.source);
        QCOMPARE(read.at(1).sha256.size(), 64);
        // Windows separators are read as folders.
        QJsonObject o = written.object();
        QJsonArray arr = o.value(QStringLiteral("python_scripts")).toArray();
        QJsonObject first = arr.at(1).toObject();
        first.insert(QStringLiteral("id"), QStringLiteral("sub\\b.py"));
        arr.replace(1, first);
        o.insert(QStringLiteral("python_scripts"), arr);
        QCOMPARE(ZPythonScriptEmbed::readEmbeds(QJsonDocument(o)).at(1).id, QByteArray("sub/b.py"));
        QVERIFY(!ZPythonScriptEmbed::writeEmbeds(written, {}).object().contains(QStringLiteral("python_scripts")));
    }

    void requirements_data()
    {
        QTest::addColumn<QString>("requirement");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("name") << QStringLiteral("numpy") << true;
        QTest::newRow("version") << QStringLiteral("scikit-image>=0.19") << true;
        QTest::newRow("range") << QStringLiteral("numpy >= 1.20, < 2") << true;
        QTest::newRow("extras") << QStringLiteral("requests[socks]==2.31.0") << true;
        QTest::newRow("editable") << QStringLiteral("-e .") << false;
        QTest::newRow("index") << QStringLiteral("--index-url=http://evil/simple") << false;
        QTest::newRow("url") << QStringLiteral("https://evil/pkg.tar.gz") << false;
        QTest::newRow("direct ref") << QStringLiteral("pkg @ https://evil/pkg.whl") << false;
        QTest::newRow("path") << QStringLiteral("./pkg") << false;
        QTest::newRow("abs path") << QStringLiteral("/tmp/pkg.whl") << false;
        QTest::newRow("file url") << QStringLiteral("file:///tmp/pkg") << false;
        QTest::newRow("marker") << QStringLiteral("numpy; python_version<'3'") << false;
        QTest::newRow("empty") << QStringLiteral(" ") << false;
    }
    void requirements()
    {
        QFETCH(QString, requirement);
        QFETCH(bool, accepted);
        QString why;
        QCOMPARE(ZPythonRequirement::isAcceptable(requirement, &why), accepted);
        QCOMPARE(why.isEmpty(), accepted);
    }

    void headersAreReadWithoutRunning()
    {
        const QString marker = m_home.filePath(QStringLiteral("ran"));
        write(scripts() + QStringLiteral("/invert.py"),
              "#!/usr/bin/env python3\n# zs.kind: filter\n# zs.name: Invert\n# zs.requires: numpy>=1.20, scipy\n"
              "open(" + QByteArray("'") + marker.toUtf8() + "', 'w')\n# zs.kind: analysis\n");
        write(scripts() + QStringLiteral("/stats/mean.py"), "# zs.kind: analysis\nx = 1\n");
        write(scripts() + QStringLiteral("/.hidden/h.py"), "# zs.kind: filter\n");
        write(scripts() + QStringLiteral("/notes.txt"), "# zs.kind: filter\n");

        ZPythonScriptRegistry registry(nullptr);
        QSignalSpy changed(&registry, &ZPythonScriptRegistry::scriptsChanged);
        registry.scanStatic();
        QCOMPARE(changed.count(), 1);
        const QList<ZScriptSpec> specs = registry.specs();
        QCOMPARE(specs.size(), 2);
        const ZScriptSpec *invert = registry.findSpec("invert.py");
        QVERIFY(invert);
        QCOMPARE(invert->kind, ZScriptSpec::Filter); // the header ends at the first line of code
        QCOMPARE(invert->name, QStringLiteral("Invert"));
        QCOMPARE(invert->requirements, (QStringList{QStringLiteral("numpy>=1.20"), QStringLiteral("scipy")}));
        QCOMPARE(registry.findSpec("stats/mean.py")->kind, ZScriptSpec::AnalysisNode);
        QCOMPARE(registry.findSpec("stats/mean.py")->name, QStringLiteral("mean"));
        QVERIFY(!QFile::exists(marker));
        registry.scanStatic();
        QCOMPARE(changed.count(), 1); // nothing changed, nothing said

        bool called = false;
        bool success = true;
        registry.ensureSpecAsync("../invert.py", this, [&](bool ok, const ZScriptSpec &) { called = true; success = ok; });
        QVERIFY(!called); // delivered through the event loop
        QTRY_VERIFY(called);
        QVERIFY(!success);
        called = false;
        QObject *context = new QObject;
        registry.ensureSpecAsync("invert.py", context, [&](bool, const ZScriptSpec &) { called = true; });
        delete context;
        QTest::qWait(20);
        QVERIFY(!called);
    }

    void orphanSegmentsOfThisUserOnly()
    {
        // A child makes a segment and ends; ours stays because we still run.
        const pid_t child = fork();
        if (child == 0) {
            const bool ok = !ZSharedSegmentPool::create(4096).isEmpty();
            _exit(ok ? 0 : 1);
        }
        // Ended but not reaped yet, the child still counts as running for
        // every clean-up, so its segment is there for sure.
        siginfo_t info{};
        QCOMPARE(waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
        QVERIFY(info.si_code == CLD_EXITED && info.si_status == 0);
        const QString dead = QStringLiteral("/dev/shm/zspool-%1-%2-1").arg(getuid()).arg(child);
        QVERIFY(QFile::exists(dead));
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        const QString mine = ZSharedSegmentPool::create(4096);
        QVERIFY(!mine.isEmpty());
        // Names that only look alike are not ours to remove.
        const QString foreign = QStringLiteral("/dev/shm/zspool-%1-%2-1").arg(getuid() + 1).arg(child);
        const QString other = QStringLiteral("/dev/shm/zspoolx-%1-%2-1").arg(getuid()).arg(child);
        write(foreign, "x");
        write(other, "x");

        // Every program with the Python extension cleans up at start, so
        // another test or run may take the child's orphan first: here only
        // what is left matters.
        ZSharedSegmentPool::cleanupOrphans(QString());
        QVERIFY(!QFile::exists(dead));
        QVERIFY(QFile::exists(QStringLiteral("/dev/shm/") + mine));
        QVERIFY(QFile::exists(foreign));
        QVERIFY(QFile::exists(other));
        QVERIFY(ZSharedSegmentPool::remove(mine));
        QFile::remove(foreign);
        QFile::remove(other);

        // Counted under a prefix that no one else cleans up: exactly the
        // dead process's segment goes, a running one's stays.
        const QString prefix = QStringLiteral("zspooltest%1-").arg(getpid());
        const QString orphan = QStringLiteral("/dev/shm/%1%2-%3-1").arg(prefix).arg(getuid()).arg(child);
        const QString running = QStringLiteral("/dev/shm/%1%2-%3-1").arg(prefix).arg(getuid()).arg(getpid());
        write(orphan, "x");
        write(running, "x");
        QCOMPARE(ZSharedSegmentPool::cleanupOrphans(prefix), 1);
        QVERIFY(!QFile::exists(orphan));
        QVERIFY(QFile::exists(running));
        QFile::remove(running);
    }

    void segmentsFillThePoolToItsCapAndNoFurther()
    {
        ZAbstractAppConfig config;
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("python/shm_pool_cap_mib"), 1));
        QCOMPARE(ZSharedSegmentPool::used(), qint64(0));
        QVERIFY(ZSharedSegmentPool::create(1048577).isEmpty());
        QCOMPARE(ZSharedSegmentPool::used(), qint64(0));
        const QString whole = ZSharedSegmentPool::create(1048576);
        QVERIFY(!whole.isEmpty());
        QCOMPARE(ZSharedSegmentPool::used(), qint64(1048576));
        QVERIFY(ZSharedSegmentPool::create(1).isEmpty());
        QVERIFY(ZSharedSegmentPool::remove(whole));
        QCOMPARE(ZSharedSegmentPool::used(), qint64(0));

        // Two segments that together make the cap; the next byte is refused.
        const QString most = ZSharedSegmentPool::create(1048575);
        const QString last = ZSharedSegmentPool::create(1);
        QVERIFY(!most.isEmpty());
        QVERIFY(!last.isEmpty());
        QVERIFY(ZSharedSegmentPool::create(1).isEmpty());
        QCOMPARE(ZSharedSegmentPool::used(), qint64(1048576));
        QVERIFY(ZSharedSegmentPool::remove(most));
        QVERIFY(ZSharedSegmentPool::remove(last));
        QCOMPARE(ZSharedSegmentPool::used(), qint64(0));
    }
};

QTEST_MAIN(tst_ZPythonScripts)
#include "tst_zpython_scripts.moc"
