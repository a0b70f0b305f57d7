#include <Application.h>
#include <FSUtils.h>
#include <MainWindow.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZSettingsFile.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>

class tst_ZFwApplication : public QObject
{
    Q_OBJECT

private slots:
    void namesComeFromTheBrand();
    void initCreatesTheWorkFolders();
    void initFailsWhenAFolderCannotBeMade();
    void filesHandedOverWhileStartingAreHeld();
    void laterFilesReachTheMainWindow();
    void settingsThatCannotBeStoredAreToldOnce();
};

void tst_ZFwApplication::namesComeFromTheBrand()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Zorvan"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Zorvan Studio"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.1.0"));
    QVERIFY(FSUtils::dataDirPath().endsWith(QStringLiteral("/data/Zorvan/Zorvan Studio")));
}

void tst_ZFwApplication::initCreatesTheWorkFolders()
{
    QVERIFY(Application::instance()->init());
    for (const QString &folder : {FSUtils::backtraceDirPath(), FSUtils::logDirPath(), FSUtils::extensionsWorkPath()})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
}

void tst_ZFwApplication::initFailsWhenAFolderCannotBeMade()
{
    QTemporaryDir dir;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A file where the data folder's parent should be.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_DATA_HOME", blocker.toUtf8());
    const bool initialised = Application::instance()->init();
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    QVERIFY(!initialised);
}

void tst_ZFwApplication::filesHandedOverWhileStartingAreHeld()
{
    Application *app = Application::instance();
    QSignalSpy asked(app, &Application::needOpenFiles);
    QVERIFY(app->isDelayedFileLoadEnabled());
    QCoreApplication::postEvent(app, new QFileOpenEvent(QStringLiteral("/tmp/first.png")));
    QCoreApplication::processEvents();
    QCOMPARE(app->filesForDelayedLoad(), QList<QString>{QStringLiteral("/tmp/first.png")});
    QCOMPARE(asked.size(), 0);

    app->enableDelayedFileLoad(false);
    QCoreApplication::postEvent(app, new QFileOpenEvent(QStringLiteral("/tmp/second.png")));
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().value<QList<QString>>(), QList<QString>{QStringLiteral("/tmp/second.png")});
    QVERIFY(app->filesForDelayedLoad().isEmpty());
}

void tst_ZFwApplication::laterFilesReachTheMainWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.png"));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path, "PNG"));

    Application *app = Application::instance();
    app->enableDelayedFileLoad(false);
    MainWindow window;
    window.setup();
    // As the program connects them: through the framework's virtual slot.
    connect(app, &Application::needOpenFiles, &window, &ZMainWindow::openFiles);
    window.show();
    QCoreApplication::postEvent(app, new QFileOpenEvent(path));
    QTRY_COMPARE(window.documentArea()->documentWindows().size(), 1);
    QCOMPARE(window.documentArea()->documentWindows().first()->document()->filePath(), path);
}

// A folder where the settings file should be: one message that does not
// stop anyone, with the path, however often the settings change.
void tst_ZFwApplication::settingsThatCannotBeStoredAreToldOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QVERIFY(QDir().mkpath(path));
    const auto boxes = [] {
        QList<QMessageBox *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->objectName() == QLatin1String("SettingsStoreMessage") && box->isVisible())
                found.append(box);
        }
        return found;
    };
    QVERIFY(boxes().isEmpty());
    ZSettingsFile *file = ZSettingsFile::open(path);
    QTRY_COMPARE(boxes().size(), 1);
    QMessageBox *box = boxes().first();
    QCOMPARE(box->text(), QStringLiteral("The settings cannot be stored."));
    QVERIFY2(box->informativeText().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": a folder is in its place")),
             qPrintable(box->informativeText()));
    QVERIFY(!box->isModal());
    for (int i = 0; i < 3; ++i)
        file->setValue(QStringLiteral("test/value"), i);
    QVERIFY(!file->sync());
    QTest::qWait(50);
    QCOMPARE(boxes().size(), 1);
    box->close();
    ZSettingsFile::open();
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    int appArgc = 1;
    Application app(appArgc, argv);
    tst_ZFwApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zfw_application.moc"
