#include <ZAppWideConfiguration.h>
#include <ZPythonEnvironmentRegistry.h>
#include <ZPythonRequirementsDialog.h>
#include <ZSettingsFile.h>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Requirements reach pip only as plain package names, only for a venv and
// only after the user said yes. No package index is reachable here: pip is
// pointed at a folder of wheels the test builds.
class tst_Requirements : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ZAppWideConfiguration> m_config;
    int m_asked = 0;
    bool m_answer = true;

    struct Outcome
    {
        bool called = false;
        bool ok = false;
    };
    Outcome ensure(const ZPythonEnvironment &environment, const QStringList &requirements, int timeoutMs = 30000)
    {
        // Shared with the callback, which may still come after a timeout has made ensure return; a
        // local variable would be gone by then.
        auto outcome = std::make_shared<Outcome>();
        ZPythonRequirementsDialog::ensureInstalledAsync(environment, requirements, QStringLiteral("test script"),
                                                        nullptr, [outcome](bool ok) {
                                                            outcome->called = true;
                                                            outcome->ok = ok;
                                                        });
        // The answer comes through the event loop, never at once.
        const bool early = outcome->called;
        // A callback that came at once and one that did not come in time both give called ==
        // false, so a test that checks called rejects either. With called true, ok == false means
        // a proper refusal or failure.
        if (!QTest::qWaitFor([&] { return outcome->called; }, timeoutMs) || early)
            return Outcome{false, false};
        return *outcome;
    }

    // Counts the questions and answers them with m_answer.
    void respondAsTheUser()
    {
        ZPythonRequirementsDialog::setResponder([this](ZPythonRequirementsDialog *dialog) {
            if (dialog->state() != ZPythonRequirementsDialog::Asking)
                return true;
            ++m_asked;
            return m_answer;
        });
    }

    // A wheel of one module that says who it is; written as the zip file a wheel is.
    bool buildWheel(const QString &folder)
    {
        // Written by hand with the standard library, so no build tool is needed. RECORD lists each
        // file with its size and its SHA-256 digest in URL-safe base64 without padding, as the
        // wheel format asks, and lists itself with both fields empty.
        const QString script = QStringLiteral(R"PY(
import base64, hashlib, sys, zipfile
folder = sys.argv[1]
files = {
    "zsdemo/__init__.py": b"WHO = 'zsdemo from a local wheel'\n",
    "zsdemo-1.0.dist-info/METADATA": b"Metadata-Version: 2.1\nName: zsdemo\nVersion: 1.0\n",
    "zsdemo-1.0.dist-info/WHEEL": b"Wheel-Version: 1.0\nGenerator: test\nRoot-Is-Purelib: true\nTag: py3-none-any\n",
}
def digest(data):
    return "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
record = "".join("%s,%s,%d\n" % (n, digest(d), len(d)) for n, d in files.items())
record += "zsdemo-1.0.dist-info/RECORD,,\n"
with zipfile.ZipFile(folder + "/zsdemo-1.0-py3-none-any.whl", "w") as z:
    for n, d in files.items():
        z.writestr(n, d)
    z.writestr("zsdemo-1.0.dist-info/RECORD", record)
)PY");
        return QProcess::execute(QStringLiteral(ZS_PYTHON_EXECUTABLE), {QStringLiteral("-c"), script, folder}) == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        // The environments are kept in the settings.
        ZSettingsFile::open(m_dir.filePath(QStringLiteral("settings.ini")));
        m_config = std::make_unique<ZAppWideConfiguration>();
        m_config->setSettingsStore(ZAppWideConfiguration::SettingsStore(1));
        respondAsTheUser();
    }

    void cleanupTestCase()
    {
        ZPythonRequirementsDialog::setResponder({});
        m_config.reset();
        ZSettingsFile::close();
    }

    void refusedRequirementsNeverReachPip_data()
    {
        QTest::addColumn<QStringList>("requirements");
        QTest::newRow("editable") << QStringList{"-e", "."};
        QTest::newRow("index url") << QStringList{"numpy", "--index-url=http://evil.example/simple"};
        QTest::newRow("extra index") << QStringList{"--extra-index-url", "http://evil.example"};
        QTest::newRow("url") << QStringList{"https://evil.example/pkg.tar.gz"};
        QTest::newRow("direct reference") << QStringList{"pkg @ https://evil.example/pkg.whl"};
        QTest::newRow("vcs") << QStringList{"git+https://evil.example/repo.git"};
        QTest::newRow("relative path") << QStringList{"./pkg"};
        QTest::newRow("absolute path") << QStringList{"/tmp/pkg.whl"};
        QTest::newRow("requirements file") << QStringList{"-r", "reqs.txt"};
        QTest::newRow("one bad among good") << QStringList{"numpy", "scipy", "../pkg"};
        QTest::newRow("shell text") << QStringList{"numpy; rm -rf ~"};
    }
    void refusedRequirementsNeverReachPip()
    {
        QFETCH(QStringList, requirements);
        const int runs = ZPythonRequirementsDialog::pipRunCount();
        const int asked = m_asked;
        const Outcome outcome = ensure(ZPythonEnvironment::venv(QStringLiteral("v"), m_dir.filePath("v")), requirements);
        QVERIFY(outcome.called);
        QVERIFY(!outcome.ok);
        QCOMPARE(m_asked, asked); // not even asked
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs);
    }

    void theBundledEnvironmentIsNeverChanged()
    {
        const int runs = ZPythonRequirementsDialog::pipRunCount();
        const int asked = m_asked;
        const Outcome outcome = ensure(ZPythonEnvironment::bundled(), {QStringLiteral("zsnothere")});
        QVERIFY(outcome.called);
        QVERIFY(!outcome.ok);
        QCOMPARE(m_asked, asked);
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs);
    }

    // Debian's python3-numpy is what the bundled environment offers scripts.
    void whatTheBundledEnvironmentHasIsAccepted()
    {
        if (QProcess::execute(QStringLiteral(ZS_PYTHON_EXECUTABLE), {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
            QSKIP("Debian's python3-numpy is not installed");
        const int runs = ZPythonRequirementsDialog::pipRunCount();
        const int asked = m_asked;
        const Outcome outcome = ensure(ZPythonEnvironment::bundled(), {QStringLiteral("numpy>=1.20,<99")});
        QVERIFY(outcome.called);
        QVERIFY(outcome.ok);
        QCOMPARE(m_asked, asked);
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs);
        // One it does not have is still refused, and nothing is installed.
        QVERIFY(!ensure(ZPythonEnvironment::bundled(), {QStringLiteral("numpy"), QStringLiteral("zsnothere")}).ok);
        QVERIFY(!ensure(ZPythonEnvironment::bundled(), {QStringLiteral("numpy>=99")}).ok);
        QCOMPARE(m_asked, asked);
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs);
    }

    // A venv whose site-packages holds the metadata of two packages, as pip
    // leaves it; the packages themselves are never imported.
    void installedPackagesAreNotAskedFor_data()
    {
        QTest::addColumn<QStringList>("requirements");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("askedFor");
        QTest::newRow("plain name") << QStringList{"zsfake"} << true << QStringList{};
        QTest::newRow("range") << QStringList{"zsfake>=1.2,<2"} << true << QStringList{};
        QTest::newRow("both packages") << QStringList{"zsfake==1.4.*", "zs-other~=0.9"} << true << QStringList{};
        QTest::newRow("names spelt otherwise") << QStringList{"ZSFake>=1.4.2", "Zs__Other"} << true << QStringList{};
        QTest::newRow("too old") << QStringList{"zsfake>=2"} << false << QStringList{"zsfake>=2"};
        QTest::newRow("excluded version") << QStringList{"zsfake!=1.4.2"} << false << QStringList{"zsfake!=1.4.2"};
        QTest::newRow("only the missing one is asked for")
                << QStringList{"zsfake", "zsmissing>=1", "zs.other"} << false << QStringList{"zsmissing>=1"};
        QTest::newRow("extras are not checked") << QStringList{"zsfake[fast]"} << false << QStringList{"zsfake[fast]"};
    }
    void installedPackagesAreNotAskedFor()
    {
        QFETCH(QStringList, requirements);
        QFETCH(bool, ok);
        QFETCH(QStringList, askedFor);
        const QString root = m_dir.filePath(QStringLiteral("fakes"));
        if (!QFileInfo::exists(root + QLatin1String("/bin/python"))) {
            QCOMPARE(QProcess::execute(QStringLiteral(ZS_PYTHON_EXECUTABLE),
                                       {QStringLiteral("-m"), QStringLiteral("venv"), QStringLiteral("--without-pip"), root}),
                     0);
            const QString site = root + QLatin1String("/lib/python3.11/site-packages/");
            const QList<QPair<QString, QByteArray>> dists{{"zsfake-1.4.2.dist-info", "Name: zsfake\nVersion: 1.4.2\n"},
                                                         {"zs_other-0.9.1.dist-info", "Name: zs.other\nVersion: 0.9.1\n"}};
            for (const auto &dist : dists) {
                QVERIFY(QDir().mkpath(site + dist.first));
                QFile metadata(site + dist.first + QLatin1String("/METADATA"));
                QVERIFY(metadata.open(QIODevice::WriteOnly));
                metadata.write("Metadata-Version: 2.1\n" + dist.second);
            }
        }
        QStringList asked;
        ZPythonRequirementsDialog::setResponder([&asked](ZPythonRequirementsDialog *dialog) {
            if (dialog->state() == ZPythonRequirementsDialog::Asking)
                asked = dialog->requirements();
            return false;
        });
        const int runs = ZPythonRequirementsDialog::pipRunCount();
        const Outcome outcome = ensure(ZPythonEnvironment::venv(QStringLiteral("fakes"), root), requirements);
        respondAsTheUser();
        QVERIFY(outcome.called);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(asked, askedFor);
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs);
    }

    void pipCommandEndsOptions()
    {
        const ZPythonEnvironment venv = ZPythonEnvironment::venv(QStringLiteral("v"), QStringLiteral("/e/v"));
        QCOMPARE(ZPythonRequirementsDialog::pipCommand(venv, {QStringLiteral(" numpy>=1.20 ")}),
                 QStringList({"/e/v/bin/python", "-m", "pip", "install", "--no-input", "--", "numpy>=1.20"}));
    }

    void installsIntoAVenvFromLocalWheels()
    {
        const QString wheels = m_dir.filePath(QStringLiteral("wheels"));
        QVERIFY(QDir().mkpath(wheels));
        QVERIFY(buildWheel(wheels));
        qputenv("PIP_NO_INDEX", "1");
        qputenv("PIP_FIND_LINKS", wheels.toUtf8());
        qputenv("PIP_DISABLE_PIP_VERSION_CHECK", "1");

        ZPythonEnvironmentRegistry environments;
        QString error;
        QVERIFY2(environments.createVenv(QStringLiteral("work"), &error), qPrintable(error));
        const ZPythonEnvironment venv = environments.find(QStringLiteral("work"));
        QVERIFY(venv.isValid() && !venv.isBundled());

        // The user says no: nothing runs.
        m_answer = false;
        int runs = ZPythonRequirementsDialog::pipRunCount();
        Outcome outcome = ensure(venv, {QStringLiteral("zsdemo")});
        QVERIFY(outcome.called && !outcome.ok);
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs);

        m_answer = true;
        outcome = ensure(venv, {QStringLiteral("zsdemo==1.0")}, 240000);
        QVERIFY(outcome.called);
        QVERIFY(outcome.ok);
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), runs + 1);
        QProcess check;
        check.start(venv.pythonExecutable(), {QStringLiteral("-c"), QStringLiteral("import zsdemo; print(zsdemo.WHO)")});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.readAllStandardOutput().trimmed(), QByteArray("zsdemo from a local wheel"));

        // A package no local wheel has fails, and says so.
        outcome = ensure(venv, {QStringLiteral("zsnothere")}, 240000);
        QVERIFY(outcome.called);
        QVERIFY(!outcome.ok);
    }
};

QTEST_MAIN(tst_Requirements)
#include "tst_requirements.moc"
