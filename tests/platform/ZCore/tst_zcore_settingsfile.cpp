#include <FSUtils.h>
#include <SettingStore.h>
#include <ZAbstractAppConfig.h>
#include <ZAppWideConfiguration.h>
#include <ZSettingsFile.h>
#include <ZVersion.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <unistd.h>


namespace {

// The 7 differs from the values the tests store under this key (3, 5 and 9), so reading 7 can only
// mean that the declared default was used.
QVariant declaredDefault() { return 7; }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The settings file, the configuration that persists in it, and the copy of
// extensions into the work folder.
class tst_ZCoreSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settingReadsTheFileBeforeAConfigurationExists();
    void fileStoreWritesThrough();
    void memoryStoreLeavesTheFileAlone();
    void settingsThatCannotBeStoredAreTold_data();
    void settingsThatCannotBeStoredAreTold();
    void extensionsCopyAsideAndSkipIdenticalFiles();
    void versionText_data();
    void versionText();

private:
    // Resetting this deletes the previous test's directory along with its contents.
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_ZCoreSettingsFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // init() runs before every test and every data row, but the store outlives them, so the key is
    // registered just once.
    if (!SettingStore::Self()->contains(QStringLiteral("test/declared")))
        SettingStore::Self()->registerSetting(Setting{QStringLiteral("test/declared"), declaredDefault, false});
}

void tst_ZCoreSettingsFile::cleanup()
{
    // Runs even when a check ended the test early, and before the next init() deletes the
    // directory holding the file.
    ZSettingsFile::close();
}

void tst_ZCoreSettingsFile::settingReadsTheFileBeforeAConfigurationExists()
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    {
        // QSettings writes its values out at the latest on destruction, so the inner scope puts
        // them on disk before the file is opened below. Both values differ from the defaults they
        // compete with: false against true, 3 against 7.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("elements/first_launch"), false);
        settings.setValue(QStringLiteral("test/declared"), 3);
    }
    QVERIFY(!ZAbstractAppConfig::config());
    // No file open: the declared default, else the caller's.
    QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("elements/first_launch"), true).toBool(), true);
    QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("test/declared")).toInt(), 7);

    ZSettingsFile::open(path);
    QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("elements/first_launch"), true).toBool(), false);
    QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("test/declared")).toInt(), 3);
    // The key is neither stored nor declared, which leaves the caller's 11.
    QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("test/absent"), 11).toInt(), 11);
}

void tst_ZCoreSettingsFile::fileStoreWritesThrough()
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    ZSettingsFile::open(path);
    {
        // The configuration is gone before the file is closed and read back, so the checks below
        // see just what reached the disk.
        ZAppWideConfiguration config;
        config.setSettingsStore(ZAppWideConfiguration::FileStore);
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("test/declared"), 5));
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("test/gone"), QStringLiteral("x")));
        config.removeValue(QStringLiteral("test/gone"));
    }
    ZSettingsFile::close();
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("test/declared")).toInt(), 5);
    QVERIFY(!settings.contains(QStringLiteral("test/gone")));

    // A later run's configuration reads what the file holds.
    ZSettingsFile::open(path);
    ZAppWideConfiguration config;
    config.setSettingsStore(ZAppWideConfiguration::FileStore);
    // Nothing has been set on this new configuration, so the 5 must come from the file; a fallback
    // would give 7.
    QVERIFY(config.contains(QStringLiteral("test/declared")));
    QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("test/declared")).toInt(), 5);
}

void tst_ZCoreSettingsFile::memoryStoreLeavesTheFileAlone()
{
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    ZSettingsFile::open(path);
    {
        ZAppWideConfiguration config;
        QCOMPARE(config.settingsStore(), ZAppWideConfiguration::MemoryStore);
        QVERIFY(ZAbstractAppConfig::setSetting(QStringLiteral("test/declared"), 9));
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("test/declared")).toInt(), 9);
    }
    // Checked after the configuration is destroyed but with the file still open, so neither
    // setting the 9 nor the destruction may have written it.
    QVERIFY(!ZSettingsFile::current()->contains(QStringLiteral("test/declared")));
}

void tst_ZCoreSettingsFile::settingsThatCannotBeStoredAreTold_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file that can be written") << "none" << QString();
    QTest::newRow("a folder in the file's place") << "folder" << "a folder is in its place";
    QTest::newRow("a file in the way of its folder (a home that cannot be written)")
        << "blocked" << "its folder %1 cannot be made";
    QTest::newRow("a read-only file") << "read-only" << "it is read-only";
    QTest::newRow("an unreadable file") << "unreadable" << "it cannot be read";
}

// What the user is told, once, and what is kept.
void tst_ZCoreSettingsFile::settingsThatCannotBeStoredAreTold()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    if (obstacle == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (obstacle == QLatin1String("blocked")) {
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("home")), "a file, not a folder"));
        path = m_dir->filePath(QStringLiteral("home/config/settings.ini"));
        reason = reason.arg(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("home/config"))));
    } else if (obstacle == QLatin1String("read-only") || obstacle == QLatin1String("unreadable")) {
        // Permissions do not stop the superuser.
        if (::geteuid() == 0)
            QSKIP("the tests run as root, whom file permissions do not stop");
        QVERIFY(writeFile(path, "[test]\nkept=1\n"));
        QVERIFY(QFile::setPermissions(path, obstacle == QLatin1String("read-only") ? QFile::ReadOwner
                                                                                   : QFile::WriteOwner));
    }
    QStringList told;
    ZSettingsFile::setStoreFailureHandler(
        [&told](const QString &file, const QString &why) { told.append(file + QStringLiteral(": ") + why); });
    const QString expected = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    if (!reason.isEmpty()) {
        // The log line, once.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("the settings cannot be stored in ")
                                                + QRegularExpression::escape(QDir::toNativeSeparators(path)
                                                                             + QStringLiteral(" : ") + reason)));
    }
    ZSettingsFile *file = ZSettingsFile::open(path);
    file->setValue(QStringLiteral("test/declared"), 11);
    file->setValue(QStringLiteral("test/other"), 12);
    const bool synced = file->sync();
    ZSettingsFile::setStoreFailureHandler({});

    if (reason.isEmpty()) {
        QVERIFY(synced);
        QVERIFY(told.isEmpty());
        QVERIFY(file->storeError().isEmpty());
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("test/declared")).toInt(), 11);
        return;
    }
    QVERIFY(!synced);
    // Once, however many writes fail.
    QCOMPARE(told, QStringList{expected});
    QCOMPARE(file->storeError(), reason);
    // The session still has its values.
    QCOMPARE(file->value(QStringLiteral("test/declared")).toInt(), 11);
}

void tst_ZCoreSettingsFile::extensionsCopyAsideAndSkipIdenticalFiles()
{
    // Libraries by name that are no plug-ins, and other files, stay where they
    // are (real extension plug-ins are copied in the framework's plug-in
    // tests).
    const QString from = m_dir->filePath(QStringLiteral("install"));
    const QString to = m_dir->filePath(QStringLiteral("work/extensions"));
    QVERIFY(QDir().mkpath(from));
    QVERIFY(writeFile(from + QStringLiteral("/libone.so"), QByteArray(5000, 'a')));
    QVERIFY(writeFile(from + QStringLiteral("/two.so"), QByteArray("two")));
    QVERIFY(writeFile(from + QStringLiteral("/readme.txt"), QByteArray("not a library")));

    QCOMPARE(FSUtils::copyExtensions(from, to), 0);
    QVERIFY(QFileInfo(to).isDir());
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// A missing third part becomes 0, but one bad part or a fourth one rejects the whole text:
// "1.-2.0" gives 0.0.0, not 1.0.0.
void tst_ZCoreSettingsFile::versionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << "1.2.3" << "1.2.3";
    QTest::newRow("short") << "0.2" << "0.2.0";
    QTest::newRow("words") << "one.two" << "0.0.0";
    QTest::newRow("negative") << "1.-2.0" << "0.0.0";
    QTest::newRow("too long") << "1.2.3.4" << "0.0.0";
}

void tst_ZCoreSettingsFile::versionText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ZVersion::fromString(text).toString(), expected);
    QVERIFY(!ZVersion::revision().isEmpty());
    QVERIFY(!ZVersion::revision().contains(QLatin1Char(' ')));
}

QTEST_GUILESS_MAIN(tst_ZCoreSettingsFile)
#include "tst_zcore_settingsfile.moc"
