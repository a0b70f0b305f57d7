// File > Report over the sample template: the report read back (fields,
// the measurements' rows, the picture), the "reports/" settings, conversion
// to PDF by LibreOffice where Word is missing, and failures shown in words.

#include "HostTestSupport.h"

#include <Application.h>
#include <MainWindow.h>
#include <ZAbstractAppConfig.h>
#include <ZAppWideConfiguration.h>
#include <ZDocumentArea.h>
#include <ZDocumentScene.h>
#include <ZDocumentWindow.h>
#include <ZMeasureTools.h>
#include <ZReportAction.h>
#include <ZReportExporter.h>
#include <ZToolRegistry.h>

#include <SceneDriver.h>
#include <ZMViewSettings.h>
#include <ZMeasurement.h>
#include <ZMeasurementFactory.h>

#include <zip.h>

#include <iostream>
#include <string>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <functional>

namespace {

// The entries of a ZIP archive by name.
QMap<QString, QByteArray> readZip(const QString &path)
{
    // An archive that cannot be opened gives an empty map, and an entry that cannot be examined or
    // opened is left out. Callers therefore notice trouble as a missing part, for example an empty
    // word/document.xml.
    QMap<QString, QByteArray> entries;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            continue;
        // The buffer takes the uncompressed size from the entry's record, which is why the stat
        // call comes first.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        entries.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_close(archive);
    return entries;
}

void set(const char *key, const QVariant &value)
{
    ZAbstractAppConfig::setSetting(QString::fromLatin1(key), value);
}

// Answers the next modal dialog of the kind once it is open: the step gets
// it, and may itself wait for a further one (the confirmation that the file
// dialog opens from within its accept). A step that fails leaves the dialog
// open; it is closed then, and so is a dialog no step takes in time, so that
// a failure never hangs the test.
template <class Dialog>
void whenModal(std::function<void(Dialog *)> step, const char *name = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, name, ticks = 0]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (dialog && name && dialog->objectName() != QLatin1String(name))
            dialog = nullptr;
        if (!dialog) {
            // About 30 s: whatever is open then is not what was waited for.
            if (++ticks > 3000) {
                timer->deleteLater();
                timer->stop();
                if (modal)
                    modal->close();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        const QPointer<Dialog> guarded(dialog);
        step(dialog);
        if (guarded && guarded->isVisible() && QTest::currentTestFailed())
            guarded->close();
    });
    timer->start();
}

void whenFileDialog(std::function<void(QFileDialog *)> step)
{
    whenModal<QFileDialog>(std::move(step), "ReportFileDialog");
}

// Chooses path as a user does: goes to its folder and types its name into
// the name box. selectFile() would leave the box as it is once the box has
// the focus, which it gets when the dialog's window becomes active, sooner
// or later.
void chooseFile(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    const QFileInfo info(path);
    dialog->setDirectory(info.absolutePath());
    name->setText(info.fileName());
}

} // namespace

class tst_HostReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportReadBack();
    void reportValuesAndLegends();
    void settingsLeaveThingsOut();
    void pdfThroughLibreOffice();
    void failuresAreShown_data();
    void failuresAreShown();
    void exportsAtOnceKeepTheirFiles();
    void exportWhenTold();
    void dialogProposesTheSettings_data();
    void dialogProposesTheSettings();
    void dialogSavesWhereChosen();
    void dialogConfirmsReplacing();

private:
    // Its QVERIFYs return from the helper alone, so each caller has to check currentTestFailed()
    // and return as well.
    void placeTwo();
    QString templatePath() const { return QStringLiteral(ZS_SAMPLE_REPORT); }

    // One folder for all tests of the class, so reports pile up in it; tests compare names or
    // counts instead of expecting it to be empty.
    QTemporaryDir m_out;
    std::unique_ptr<MainWindow> m_window;
    QPointer<ZDocumentWindow> m_document;
};

void tst_HostReport::initTestCase()
{
    // When this fails QtTest runs none of the tests, which would have no output folder or template
    // to work with.
    QVERIFY(m_out.isValid());
    QVERIFY(QFileInfo(templatePath()).isFile());
}

void tst_HostReport::init()
{
    // Empties the settings that a test may have changed, so that none carries over. A test that
    // sets a further key should add it to this list. The export directory is set again below
    // because one of the failure cases redirects it.
    for (const char *key : {"reports/include/image", "reports/include/image_size", "reports/include/figures",
                            "reports/include/image_max_width", "reports/include/image_max_height",
                            "reports/export/format", "reports/export/convert_with_word", "reports/username"})
        set(key, QVariant());
    set("reports/export/directory", m_out.path());
    m_window = std::make_unique<MainWindow>();
    m_window->setup();
    m_document = HostTest::openSample(m_window.get());
    QVERIFY(m_document);
}

void tst_HostReport::cleanup()
{
    m_window.reset();
    SceneDriver::settle();
}

void tst_HostReport::placeTwo()
{
    ZDocumentScene *scene = m_document->scene();
    // Two different tools, so that the report needs two rows with different captions.
    for (const char *tool : {"ZMeasurementSegment", "ZMeasurementCircle2p"}) {
        m_window->measureTools()->choose(QString::fromLatin1(tool));
        QVERIFY(scene->placement());
        QVERIFY(HostTest::placeByClicks(scene, HostTest::standardPoints()) > 0);
        SceneDriver::settle();
    }
    // The last tool still waits with a new placement after its measurement is done; stopping it
    // leaves exactly the two finished ones.
    m_window->measureTools()->stop();
    QCOMPARE(scene->measurements().size(), 2);
}

void tst_HostReport::reportReadBack()
{
    placeTwo();
    if (QTest::currentTestFailed())
        return;
    set("reports/username", QStringLiteral("Dr. Rowan & <Lab>"));
    set("reports/include/image_max_width", 320);
    set("reports/include/image_max_height", 240);
    m_window->reportAction()->setTemplatePath(templatePath());
    QVERIFY(m_window->reportAction()->makeReport());
    const QString path = m_window->reportAction()->lastReport();
    QVERIFY(path.startsWith(m_out.path()));
    QVERIFY(path.endsWith(QStringLiteral(".docx")));
    QVERIFY(m_window->reportAction()->lastMessage().contains(QFileInfo(path).fileName()));

    const QMap<QString, QByteArray> parts = readZip(path);
    const QString xml = QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")));
    QVERIFY(!xml.isEmpty());
    QVERIFY(xml.contains(QStringLiteral("micrograph.png")));
    QVERIFY(xml.contains(QStringLiteral("Dr. Rowan &amp; &lt;Lab&gt;")));
    QVERIFY(!xml.contains(QStringLiteral("{User}")));
    QVERIFY(!xml.contains(QStringLiteral("{Kind}")));
    const QSize size = QImage(HostTest::sampleImage()).size();
    QVERIFY(xml.contains(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
    // One row per measurement: the tool in words, its caption and values.
    QVERIFY(xml.contains(QStringLiteral(">Segment by two points<")));
    QVERIFY(xml.contains(QStringLiteral(">Circle by two points<")));
    QVERIFY(xml.contains(QStringLiteral(">Segment<")));
    QVERIFY(xml.contains(QStringLiteral(">Circle<")));
    QVERIFY(!xml.contains(QStringLiteral(">Circle2p<")));
    const QList<ZReportExporter::Row> rows = ZReportExporter::rows(m_document->scene());
    QCOMPARE(rows.size(), 2);
    for (const ZReportExporter::Row &row : rows)
        QVERIFY2(!row.values.isEmpty() && xml.contains(row.values.toHtmlEscaped()), qPrintable(row.values));

    // The picture: the document with its measurements, within the bounds.
    QByteArray png;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QStringLiteral("word/media/")))
            png = it.value();
    }
    QVERIFY(!png.isEmpty());
    const QImage picture = QImage::fromData(png, "PNG");
    QCOMPARE(picture.size(), size);
    QVERIFY(xml.contains(QStringLiteral("<wp:extent cx=\"%1\"").arg(qRound64(320 * 9525.0))));
    // The segment's pixels differ from the bare image's along its line.
    const QImage bare = QImage(HostTest::sampleImage()).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = picture.convertToFormat(QImage::Format_RGB32);
    QVERIFY(bare.pixel(200, 105) != drawn.pixel(200, 105));

    // A second report does not overwrite the first.
    QVERIFY(m_window->reportAction()->makeReport());
    QVERIFY(m_window->reportAction()->lastReport() != path);
    QVERIFY(QFileInfo(path).isFile());
}

void tst_HostReport::reportValuesAndLegends()
{
    ZDocumentScene *scene = m_document->scene();
    const auto placeOne = [&](const char *tool, const QList<QPointF> &points) {
        m_window->measureTools()->choose(QString::fromLatin1(tool));
        const bool placed = HostTest::placeByClicks(scene, points) > 0;
        SceneDriver::settle();
        m_window->measureTools()->stop();
        SceneDriver::settle();
        return placed;
    };
    // A segment 200.25 long has no legend: its values are read from it.
    QVERIFY(placeOne("ZMeasurementSegment", {{100, 400}, {300.25, 400}}));
    // With a legend of one line, that line is the values.
    const QString segment = QStringLiteral("ZMeasurementSegment");
    ZMViewSettings *settings = ZToolRegistry::factory()->viewSettings(segment);
    QVERIFY(settings);
    const QString shipped = settings->macro();
    settings->setMacro(QStringLiteral("Length %length%"));
    const bool second = placeOne("ZMeasurementSegment", {{100, 500}, {300.25, 500}});
    settings->setMacro(shipped);
    QVERIFY(second);
    // A circle near the top edge, radius 50: its two-line legend loses the
    // caption line, and stands below and to the right (216, 166).
    QVERIFY(placeOne("ZMeasurementCircle2p", {{100, 100}, {200, 100}}));
    QCOMPARE(scene->measurements().size(), 3);

    const ZReportExporter::Result result = ZReportExporter::exportReport(scene, templatePath());
    QVERIFY2(result.ok, qPrintable(result.error));
    const QMap<QString, QByteArray> parts = readZip(result.path);
    const QString xml = QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")));
    for (const char *value : {">length: 200.25<", ">Length 200.25<", ">Radius:50.00<"})
        QVERIFY2(xml.contains(QLatin1String(value)), value);
    QVERIFY(!xml.contains(QStringLiteral("Circle; ")));

    // The picture shows the circle's legend where it stands in the scene,
    // inside the image.
    QByteArray png;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QStringLiteral("word/media/")))
            png = it.value();
    }
    const QImage picture = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage bare = QImage(HostTest::sampleImage()).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), bare.size());
    int changed = 0;
    for (const QPoint p : {QPoint(220, 170), QPoint(226, 176), QPoint(232, 182), QPoint(240, 190)})
        changed += picture.pixel(p) != bare.pixel(p) ? 1 : 0;
    QCOMPARE(changed, 4);
}

void tst_HostReport::settingsLeaveThingsOut()
{
    placeTwo();
    if (QTest::currentTestFailed())
        return;
    set("reports/include/image", false);
    set("reports/include/figures", false);
    set("reports/include/image_size", false);
    const ZReportExporter::Result result = ZReportExporter::exportReport(m_document->scene(), templatePath());
    QVERIFY2(result.ok, qPrintable(result.error));
    const QMap<QString, QByteArray> parts = readZip(result.path);
    const QString xml = QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")));
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        QVERIFY2(!it.key().startsWith(QStringLiteral("word/media/")), qPrintable(it.key()));
    QVERIFY(!xml.contains(QStringLiteral(">Segment<")));
    QVERIFY(!xml.contains(QStringLiteral(">Segment by two points<")));
    QVERIFY(!xml.contains(QStringLiteral("{Kind}")));
    QVERIFY(!xml.contains(QStringLiteral("[image]")));
    QVERIFY(!xml.contains(QStringLiteral("{ImageSize}")));
}

void tst_HostReport::pdfThroughLibreOffice()
{
    placeTwo();
    if (QTest::currentTestFailed())
        return;
    set("reports/export/format", QStringLiteral("pdf"));
    set("reports/export/convert_with_word", true);
    const ZReportExporter::Result result = ZReportExporter::exportReport(m_document->scene(), templatePath());
    // A failed conversion fails the test; it is not skipped on a machine without a converter.
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(result.path.endsWith(QStringLiteral(".pdf")));
    QFile pdf(result.path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // PDF files begin with these five bytes, so a DOCX merely renamed to .pdf would not pass.
    QVERIFY(pdf.read(5) == "%PDF-");
#ifndef Q_OS_WIN
    // Outside Windows there is no Word to use even though the setting asks for it, so the notes
    // must name LibreOffice. On Windows either program may have done the work.
    QVERIFY(result.notes.join(QLatin1Char(' ')).contains(QStringLiteral("LibreOffice")));
#endif
}

void tst_HostReport::failuresAreShown_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no template") << "template";
    QTest::newRow("a template that is no DOCX") << "garbage";
    QTest::newRow("a folder that cannot be made") << "folder";
    QTest::newRow("no document") << "document";
}

void tst_HostReport::failuresAreShown()
{
    QFETCH(QString, failure);
    QString templateFile = templatePath();
    ZDocumentScene *scene = m_document->scene();
    QTemporaryDir dir;
    if (failure == QLatin1String("template")) {
        // A path inside a fresh temporary folder, so the file certainly does not exist.
        templateFile = dir.filePath(QStringLiteral("missing.docx"));
    } else if (failure == QLatin1String("garbage")) {
        templateFile = dir.filePath(QStringLiteral("garbage.docx"));
        QFile file(templateFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first four bytes are the signature of a ZIP entry, so looking at the start of the
        // file is not enough to turn it down; the archive has to be opened.
        file.write("PK\x03\x04 not really");
    } else if (failure == QLatin1String("folder")) {
        // A plain file stands where the parent folder should be, so file/Reports cannot be
        // created, whatever rights the user has.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        set("reports/export/directory", dir.filePath(QStringLiteral("file/Reports")));
    } else {
        scene = nullptr;
    }
    // Counted before the export, since earlier tests may have left reports here. An equal count
    // afterwards shows that the failure left no partial file behind.
    const int reports = int(QDir(m_out.path()).entryList(QDir::Files).size());
    const ZReportExporter::Result result = ZReportExporter::exportReport(scene, templateFile);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(result.path.isEmpty());
    QCOMPARE(int(QDir(m_out.path()).entryList(QDir::Files).size()), reports);
    // Through the menu's action, the reason is what the user reads.
    if (failure == QLatin1String("template")) {
        // The same failure once more through the action: makeReport() returns false and the
        // message names the missing file.
        m_window->reportAction()->setTemplatePath(templateFile);
        QVERIFY(!m_window->reportAction()->makeReport());
        QVERIFY(m_window->reportAction()->lastMessage().contains(QStringLiteral("missing.docx")));
    }
}

// Two programs report on the same image into one folder at the same moment:
// each keeps a report of its own and names the file it really wrote.
void tst_HostReport::exportsAtOnceKeepTheirFiles()
{
    QTemporaryDir folder;
    QTemporaryDir lists;
    QVERIFY(folder.isValid() && lists.isValid());
    const int programs = 2;
    const int reportsEach = 3;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < programs; ++i) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZS_RACE_FOLDER"), folder.path());
        env.insert(QStringLiteral("ZS_RACE_LIST"), lists.filePath(QStringLiteral("%1.txt").arg(i)));
        env.insert(QStringLiteral("ZS_RACE_COUNT"), QString::number(reportsEach));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("exportWhenTold")});
        QVERIFY2(process->waitForStarted(), qPrintable(process->errorString()));
        processes.push_back(std::move(process));
    }
    // Both are ready, then both are told at once.
    const auto ready = [&] {
        for (int i = 0; i < programs; ++i) {
            if (!QFileInfo::exists(lists.filePath(QStringLiteral("%1.ready").arg(i))))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ready(), 300000);
    for (const auto &process : processes)
        process->write("go\n");
    // Written out now, not when each one is waited for.
    for (const auto &process : processes)
        QVERIFY(process->waitForBytesWritten());
    QSet<QString> reported;
    for (int i = 0; i < programs; ++i) {
        QProcess &process = *processes[size_t(i)];
        QVERIFY(process.waitForFinished(300000));
        const QByteArray output = process.readAllStandardOutput();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
        QFile list(lists.filePath(QStringLiteral("%1.txt").arg(i)));
        QVERIFY2(list.open(QIODevice::ReadOnly), output.constData());
        const QStringList paths = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(paths.size(), reportsEach);
        for (const QString &path : paths) {
            QVERIFY2(!reported.contains(path), qPrintable(path + QStringLiteral(" was reported twice")));
            reported.insert(path);
        }
    }
    // Every reported file is there and is the whole report; nothing else is.
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(files.size(), programs * reportsEach);
    for (const QString &path : std::as_const(reported)) {
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        const QString xml = QString::fromUtf8(readZip(path).value(QStringLiteral("word/document.xml")));
        QVERIFY2(xml.contains(QStringLiteral("micrograph.png")), qPrintable(path));
    }
}

// One side of exportsAtOnceKeepTheirFiles, in a process of its own: exports
// when a line arrives on its standard input.
void tst_HostReport::exportWhenTold()
{
    const QString folder = qEnvironmentVariable("ZS_RACE_FOLDER");
    const QString listPath = qEnvironmentVariable("ZS_RACE_LIST");
    if (folder.isEmpty() || listPath.isEmpty())
        QSKIP("run by exportsAtOnceKeepTheirFiles");
    set("reports/export/directory", folder);
    const int count = qEnvironmentVariableIntValue("ZS_RACE_COUNT");
    {
        QFile ready(QFileInfo(listPath).path() + QLatin1Char('/') + QFileInfo(listPath).completeBaseName()
                    + QStringLiteral(".ready"));
        QVERIFY(ready.open(QIODevice::WriteOnly));
    }
    std::string line;
    std::getline(std::cin, line);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const ZReportExporter::Result result = ZReportExporter::exportReport(m_document->scene(), templatePath());
        QVERIFY2(result.ok, qPrintable(result.error));
        paths.append(result.path);
    }
    QFile list(listPath);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(paths.join(QLatin1Char('\n')).toUtf8());
}

void tst_HostReport::dialogProposesTheSettings_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filter");
    QTest::newRow("docx") << "docx" << "micrograph report.docx" << "Word document (*.docx)";
    QTest::newRow("pdf") << "PDF" << "micrograph report.pdf" << "PDF document (*.pdf)";
    QTest::newRow("html") << "html" << "micrograph report.html" << "Web page (*.html)";
    QTest::newRow("unknown") << "odt" << "micrograph report.docx" << "Word document (*.docx)";
}

void tst_HostReport::dialogProposesTheSettings()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, filter);
    QVERIFY(Application::instance()->asksQuestions());
    set("reports/export/format", format);
    const QString folder = m_out.filePath(QStringLiteral("proposed"));
    set("reports/export/directory", folder);
    QString seenFolder, seenFile, seenFilter;
    whenFileDialog([&](QFileDialog *dialog) {
        seenFolder = dialog->directory().absolutePath();
        seenFile = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        seenFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    m_window->reportAction()->trigger();
    QCOMPARE(seenFolder, QDir(folder).absolutePath());
    QCOMPARE(seenFile, file);
    QCOMPARE(seenFilter, filter);
    // Cancelled: no report, no file.
    QVERIFY(m_window->reportAction()->lastReport().isEmpty());
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
}

void tst_HostReport::dialogSavesWhereChosen()
{
    placeTwo();
    if (QTest::currentTestFailed())
        return;
    m_window->reportAction()->setTemplatePath(templatePath());
    // The settings' format is PDF, but the chosen file type decides. (A
    // folder of its own: the dialog would select an existing report of the
    // proposed name, replacing the typed one.)
    set("reports/export/format", QStringLiteral("pdf"));
    const QString settingsFolder = m_out.filePath(QStringLiteral("saves"));
    set("reports/export/directory", settingsFolder);
    const QString chosen = m_out.filePath(QStringLiteral("elsewhere/chosen name.docx"));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    whenFileDialog([&](QFileDialog *dialog) {
        chooseFile(dialog, chosen);
        static_cast<QDialog *>(dialog)->accept();
    });
    m_window->reportAction()->trigger();
    QVERIFY2(m_window->reportAction()->lastReport() == chosen, qPrintable(m_window->reportAction()->lastMessage()));
    QVERIFY(QFileInfo(chosen).isFile());
    const QString xml = QString::fromUtf8(readZip(chosen).value(QStringLiteral("word/document.xml")));
    QVERIFY(xml.contains(QStringLiteral(">Segment by two points<")));
    // Nothing else was left in that folder or the settings' one.
    QCOMPARE(QDir(QFileInfo(chosen).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("chosen name.docx")});
    QVERIFY(QDir(settingsFolder).entryList(QDir::Files).isEmpty());

    // A name without a suffix takes the chosen type's.
    const QString bare = m_out.filePath(QStringLiteral("elsewhere/no suffix"));
    whenFileDialog([&](QFileDialog *dialog) {
        // As the user picks the type in the dialog's list.
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        const int word = types->findText(QStringLiteral("Word document (*.docx)"));
        QVERIFY(word >= 0);
        types->setCurrentIndex(word);
        Q_EMIT types->activated(word);
        Q_EMIT types->textActivated(types->itemText(word));
        chooseFile(dialog, bare);
        static_cast<QDialog *>(dialog)->accept();
    });
    m_window->reportAction()->trigger();
    QCOMPARE(m_window->reportAction()->lastReport(), bare + QStringLiteral(".docx"));
    QVERIFY(QFileInfo(bare + QStringLiteral(".docx")).isFile());
}

void tst_HostReport::dialogConfirmsReplacing()
{
    placeTwo();
    if (QTest::currentTestFailed())
        return;
    m_window->reportAction()->setTemplatePath(templatePath());
    const QString chosen = m_out.filePath(QStringLiteral("replaced/existing.docx"));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    set("reports/export/directory", QFileInfo(chosen).absolutePath());
    {
        QFile old(chosen);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the report of before");
    }
    const auto replace = [&](QMessageBox::StandardButton answer, bool *asked) {
        whenFileDialog([&, answer, asked](QFileDialog *dialog) {
            chooseFile(dialog, chosen);
            // The confirmation comes from within the accept.
            whenModal<QMessageBox>([answer, asked, dialog = QPointer<QFileDialog>(dialog)](QMessageBox *box) {
                *asked = true;
                if (box->button(answer))
                    box->button(answer)->click();
                else
                    box->close();
                // Not replacing: the file dialog stays open for another name.
                if (answer != QMessageBox::Yes && dialog)
                    QTimer::singleShot(50, dialog, &QDialog::reject);
            });
            static_cast<QDialog *>(dialog)->accept();
        });
        m_window->reportAction()->trigger();
    };
    bool asked = false;
    replace(QMessageBox::No, &asked);
    QVERIFY(asked);
    QFile old(chosen);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the report of before"));
    old.close();

    asked = false;
    replace(QMessageBox::Yes, &asked);
    QVERIFY(asked);
    QCOMPARE(m_window->reportAction()->lastReport(), chosen);
    QVERIFY(readZip(chosen).contains(QStringLiteral("word/document.xml")));
    QCOMPARE(QDir(QFileInfo(chosen).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("existing.docx")});
}

ZS_HOST_TEST_MAIN(tst_HostReport)
#include "tst_host_report.moc"
