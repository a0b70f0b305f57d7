// Saving: the output format by extension, which converters may run, and what
// happens to the converted file, driven through a fake soffice.

#include "DocxFixture.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <Converters.h>
#include <DocxMerger.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace folioknit;
using namespace folioknit::docx;
using fktest::DocxFixture;
using fktest::ScopedEnv;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The content type under which the chart part is registered in the package built by
// themeOnlyForTheConverter.
const char *chartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around each test function and each of its
// data rows. All tests load the same template and write into the same files folder, so target
// names matter: a later test may find what an earlier one saved. The private temporary folder must
// be empty after every row, which checks each save for leftovers, also the saves that fail.
class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void extensions_data();
    void extensions();
    void discovery();
    void pathSearch();
    void convertedFileIsPlaced_data();
    void convertedFileIsPlaced();
    void converterFailures_data();
    void converterFailures();
    void unwritableTargetFailsFirst_data();
    void unwritableTargetFailsFirst();
    void themeOnlyForTheConverter();

private:
    QString workTemp() const { return m_tmp.filePath("tmp"); }
    // Hidden entries count too, so a work folder whose name begins with a dot would not go
    // unnoticed.
    bool workTempEmpty() const { return QDir(workTemp()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir m_tmp;
    QTemporaryDir m_files;
    std::string m_template;
    // Held by pointer because the variable must outlive initTestCase, where it is set, and last
    // for the whole class.
    std::unique_ptr<ScopedEnv> m_tmpdir;
    // Set in init and released in cleanup, so each row starts with the probe as soffice whatever
    // the row before did.
    std::unique_ptr<ScopedEnv> m_soffice;
};

void TestSave::initTestCase()
{
    // The folder has to exist before TMPDIR names it.
    QVERIFY(QDir().mkdir(workTemp()));
    // The body is one paragraph with the placeholder {F} inside the bookmark B, the pair that
    // convertedFileIsPlaced fills in.
    m_template = DocxFixture::withBody(fktest::paragraph(fktest::bookmark(1, "B", fktest::run("{F}"))))
                     .writeTo(m_files.path().toStdString(), "template.docx");
    // Work folders go to a private temporary folder, so leftovers show.
    m_tmpdir = std::make_unique<ScopedEnv>("TMPDIR", workTemp().toLocal8Bit().constData());
}

void TestSave::init()
{
    // Tests that need another soffice put a ScopedEnv of their own on top of this one.
    m_soffice = std::make_unique<ScopedEnv>("FOLIOKNIT_SOFFICE", fktest::probeProgram().c_str());
}

void TestSave::cleanup()
{
    m_soffice.reset();
    // This runs after failed saves as well, so an error path that forgets its work folder shows up
    // here.
    QVERIFY2(workTempEmpty(), "a work folder was left behind");
}

void TestSave::extensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    // The comparison is case-sensitive: .PDF is refused although .pdf is known, and the message
    // repeats it as written.
    QTest::newRow("upper case") << "report.PDF" << ".PDF";
    QTest::newRow("none") << "report" << "";
    // A leading dot makes a hidden name and not an extension, so the message ends with nothing
    // after the colon.
    QTest::newRow("hidden file") << ".hidden" << "";
    QTest::newRow("other") << "report.txt" << ".txt";
    // Only the last path component counts; the dot in the folder name must not turn this into a
    // docx save.
    QTest::newRow("docx in folder name") << "x.docx/report" << "";
}

void TestSave::extensions()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    auto merger = make_docx_merger();
    merger->load(m_template);
    FK_EXPECT_ERROR(merger->save(m_files.filePath(name).toStdString()), ReportError::SaveFailed,
                    "unsupported extension: " + extension.toStdString());
}

void TestSave::discovery()
{
    auto merger = make_docx_merger();
    merger->load(m_template);
    const std::string pdf = m_files.filePath("d.pdf").toStdString();
    // These two lines close each list of reasons below and hold only for a build with both options
    // off.
    const std::string tail = "\n  - native PDF renderer: not built (FOLIOKNIT_ENABLE_NATIVE_PDF=OFF)"
                             "\n  - remote converter: not built (FOLIOKNIT_ENABLE_REMOTE_CONVERTER=OFF)";
    {
        ScopedEnv off("FOLIOKNIT_DISABLE_CONVERTERS", "1");
        FK_EXPECT_ERROR(merger->save(pdf), ReportError::NoConverter,
                        "No conversion tool available to produce .pdf:\n  - all converters: disabled by "
                        "FOLIOKNIT_DISABLE_CONVERTERS");
    }
    {
        // A variable set to nothing switches LibreOffice off. That differs from an unset one,
        // which starts the search further down.
        ScopedEnv empty("FOLIOKNIT_SOFFICE", "");
        FK_EXPECT_ERROR(merger->save(pdf), ReportError::NoConverter,
                        "No conversion tool available to produce .pdf:\n  - Microsoft Word: not installed"
                        "\n  - LibreOffice: disabled by empty FOLIOKNIT_SOFFICE" + tail);
    }
    // A configured soffice that is missing, or not a program, is not
    // replaced by one found elsewhere, and the message says what is wrong.
    const QString folder = m_files.path();
    const QString plainFile = QString::fromStdString(m_template);
    const std::pair<QString, QString> configurations[] = {
        {m_files.filePath("missing/soffice"), "FOLIOKNIT_SOFFICE points to a missing file"},
        {folder, "FOLIOKNIT_SOFFICE points to a folder, not to a program: " + folder},
        {plainFile, "FOLIOKNIT_SOFFICE points to a file that is not executable: " + plainFile},
        {"soffice", "FOLIOKNIT_SOFFICE names a program without its folder (soffice); give the full path of "
                    "soffice, for example /usr/bin/soffice"},
        {"soff\tice", "FOLIOKNIT_SOFFICE names a program without its folder (soff\\tice); give the full path of "
                      "soffice, for example /usr/bin/soffice"},
    };
    // The target is .htm here, and the message must name the extension that was asked for rather
    // than .html. The tab in the last entry has to appear as \t, since the configured text goes
    // into the message escaped.
    for (const auto &[configured, reason] : configurations) {
        ScopedEnv missing("FOLIOKNIT_SOFFICE", configured.toLocal8Bit().constData());
        FK_EXPECT_ERROR(merger->save(m_files.filePath("d.htm").toStdString()), ReportError::NoConverter,
                        "No conversion tool available to produce .htm:\n  - Microsoft Word: not installed"
                        "\n  - LibreOffice: " + reason.toStdString() + tail);
    }
    // None of the refused saves may have created the target.
    QVERIFY(!QFile::exists(QString::fromStdString(pdf)));

    // Nothing configured, nothing installed.
    ScopedEnv unset("FOLIOKNIT_SOFFICE", nullptr);
    // The search path is reduced to the files folder, which holds no soffice, so an installed one
    // on the test machine cannot change the result.
    ScopedEnv path("PATH", m_files.path().toLocal8Bit().constData());
    const auto lines = [](const ConverterSet &set) {
        QStringList out;
        for (const auto &entry : set.unavailable)
            out << QString::fromStdString(entry);
        return out;
    };
    const ConverterSet none = discover_converters(WordConversion::Default, {});
    QVERIFY(none.available.empty());
    QCOMPARE(lines(none), (QStringList{"Microsoft Word: not installed", "LibreOffice: not installed",
                                       "native PDF renderer: not built (FOLIOKNIT_ENABLE_NATIVE_PDF=OFF)",
                                       "remote converter: not built (FOLIOKNIT_ENABLE_REMOTE_CONVERTER=OFF)"}));
    QCOMPARE(lines(discover_converters(WordConversion::Disabled, {})).first(),
             QString("Microsoft Word: disabled by setWordConversion(Disabled)"));
    // The value is "0" on purpose: the variable switches Word off by being set, whatever it says.
    ScopedEnv noWord("FOLIOKNIT_NO_MSWORD", "0");
    QCOMPARE(lines(discover_converters(WordConversion::Default, {})).first(),
             QString("Microsoft Word: disabled by FOLIOKNIT_NO_MSWORD"));
    // The variable is still set here, yet the reason is no longer the variable: an explicit
    // Enabled overrides it, and the search goes on to find that Word is not installed.
    QCOMPARE(lines(discover_converters(WordConversion::Enabled, {})).first(), QString("Microsoft Word: not installed"));
    // A value outside the enumeration must still give a usable answer. It is handled like Enabled,
    // as the variable is passed over here too.
    QCOMPARE(lines(discover_converters(static_cast<WordConversion>(7), {})).first(),
             QString("Microsoft Word: not installed"));

    // A fixed location is taken before PATH.
    const ConverterSet fixed = discover_converters(WordConversion::Default, {fktest::probeProgram()});
    // Word is missing and both optional converters are not built, so the probe found at the fixed
    // location is the only entry.
    QCOMPARE(fixed.available.size(), std::size_t(1));
    QCOMPARE(fixed.available.front().program.string(), fktest::probeProgram());
}

void TestSave::pathSearch()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("plain")));
    QVERIFY(QDir().mkpath(dir.filePath("bin")));
    QVERIFY(QDir().mkpath(dir.filePath("rel")));
    // This file has the right name but no right to execute, so the search must not stop at it.
    QFile plain(dir.filePath("plain/soffice"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // QFile::copy takes over the permissions, so both copies can be executed like the probe
    // itself.
    QVERIFY(QFile::copy(QString::fromStdString(fktest::probeProgram()), dir.filePath("bin/soffice")));
    QVERIFY(QFile::copy(QString::fromStdString(fktest::probeProgram()), dir.filePath("rel/soffice")));
    // The relative entry "rel" now leads to a folder with a real program, so passing it over is a
    // decision of the search and not a mere miss.
    QVERIFY(QDir::setCurrent(dir.path()));
    // Relative entries (even one that holds a program) and files that are not
    // executable are passed over.
    const QByteArray path = "rel::" + dir.filePath("plain").toLocal8Bit() + ":" + dir.filePath("bin").toLocal8Bit();
    ScopedEnv env("PATH", path.constData());
    QCOMPARE(QString::fromStdString(find_on_path("soffice").string()), dir.filePath("bin/soffice"));
    QCOMPARE(find_on_path("nothing-like-this").string(), std::string());
    {
        // A configured program relative to the working folder is the one run.
        ScopedEnv configured("FOLIOKNIT_SOFFICE", "rel/soffice");
        // Unlike entries of PATH, a configured relative path is accepted, and it comes back as a
        // full path, so a later change of the working folder cannot alter its meaning.
        QCOMPARE(QString::fromStdString(find_soffice({}).string()), dir.filePath("rel/soffice"));
    }
    // The working folder is about to be deleted with dir, so the process moves to one that lasts
    // until the end of the class.
    QVERIFY(QDir::setCurrent(m_files.path()));
}

void TestSave::convertedFileIsPlaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("pdf") << "report.pdf";
    QTest::newRow("html") << "report.html";
    QTest::newRow("htm") << "report.htm";
}

void TestSave::convertedFileIsPlaced()
{
    QFETCH(QString, name);
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", "ok");
    auto merger = make_docx_merger();
    merger->load(m_template);
    merger->setClipboardValue("B", "{F}", "value");
    const QString target = m_files.filePath(name);
    // An older file is already at the target, so the test covers replacing and not only creating.
    // It is closed before the save so that its bytes are on disk.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous report");
    old.close();

    merger->save(target.toStdString());
    const QByteArray out = readBytes(target);
    if (name.endsWith(".pdf")) {
        // Exact equality shows that the fake's bytes arrive unchanged and nothing of the older
        // file remains.
        QCOMPARE(out, QByteArray("%PDF-1.4 fake\n"));
    } else {
        // The picture beside the page is now inside it.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16, 'p');
        // The picture lies in the work folder, which is deleted after the save, so a link to it
        // would break. Its bytes must be in the page as a data URL.
        QVERIFY2(out.contains("<img src=\"data:image/png;base64," + png.toBase64() + "\" alt=\"x\">"), out);
    }
    // Still loaded and usable.
    merger->save(m_files.filePath("after.docx").toStdString());
    FK_VERIFY_PACKAGE(m_files.filePath("after.docx").toStdString());
}

void TestSave::converterFailures_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message"); // %1: the target
    // An exit code of 0 is not enough: the converter must also have left a file, and by the next
    // row one that is not empty.
    QTest::newRow("no output") << QByteArray("nooutput") << "r.pdf"
                               << "LibreOffice: reported success but produced no output";
    QTest::newRow("empty output") << QByteArray("empty") << "r.pdf"
                                  << "LibreOffice: reported success but produced an empty file";
    // The reason from the soffice run is passed on with the converter's name in front.
    QTest::newRow("exit 3") << QByteArray("fail3") << "r.html" << "LibreOffice: soffice exited with code 3: msg";
}

void TestSave::converterFailures()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, target);
    QFETCH(QString, message);
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", mode.constData());
    auto merger = make_docx_merger();
    merger->load(m_template);
    target = m_files.filePath(target);
    if (!target.contains("no/such")) {
        // The stream lives only in this block. Leaving it closes the file and writes the text out
        // before the save looks at it.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous report");
    }
    if (message.contains("%1"))
        message = message.arg(target);
    FK_EXPECT_ERROR(merger->save(target.toStdString()), ReportError::SaveFailed, message.toStdString());
    // A failed save leaves the previous report alone.
    if (!target.contains("no/such"))
        QCOMPARE(readBytes(target), QByteArray("previous report"));
}

// A target that cannot be written fails at once, in plain words, before any
// converter runs; the previous file, if any, stays.
void TestSave::unwritableTargetFailsFirst_data()
{
    // The docx rows need no converter and yet expect the same wording as the pdf rows, so the
    // check of the target is common to both ways of saving.
    QTest::addColumn<QString>("target");  // below the files folder
    QTest::addColumn<QString>("problem"); // %1: the files folder
    QTest::newRow("pdf, missing folder") << "no/such/r.pdf" << "the folder %1/no/such does not exist";
    QTest::newRow("html, folder in the way") << "in-the-way.html" << "a folder of that name is in the way";
    // The template is an ordinary file used here as if it were a folder, which must be reported
    // differently from a folder that is missing.
    QTest::newRow("pdf, file for a folder") << "template.docx/r.pdf" << "%1/template.docx is not a folder";
    QTest::newRow("docx, missing folder") << "no/such/r.docx" << "the folder %1/no/such does not exist";
    QTest::newRow("pdf, read-only folder")
        << "read-only/r.pdf" << "the folder %1/read-only is read-only";
    QTest::newRow("docx, read-only folder")
        << "read-only/r.docx" << "the folder %1/read-only is read-only";
}

void TestSave::unwritableTargetFailsFirst()
{
    QFETCH(QString, target);
    QFETCH(QString, problem);
    // The counter file is kept apart from the files folder and from the work folder, so it can
    // disturb neither the target checks nor the check for leftovers.
    QTemporaryDir runs;
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", "ok");
    ScopedEnv counter("FOLIOKNIT_FAKE_COUNT", runs.filePath("count").toLocal8Bit().constData());
    // mkpath also succeeds if the folder exists, so every row can repeat this call.
    QVERIFY(QDir(m_files.path()).mkpath("in-the-way.html"));
    auto merger = make_docx_merger();
    merger->load(m_template);

    const QString path = m_files.filePath(target);
    if (problem.contains("%1"))
        problem = problem.arg(m_files.path());
    const std::string message = "cannot save " + path.toStdString() + ": " + problem.toStdString();
    if (target.startsWith("read-only/")) {
        QVERIFY(QDir(m_files.path()).mkpath("read-only"));
        // The guard must live until the save has been tried, so the expectation stands inside the
        // same block.
        fktest::ReadOnlyFolder readOnly(m_files.filePath("read-only").toStdString());
        // Permission bits do not stop a privileged process such as root, and the save would then
        // succeed, so the row is skipped.
        if (!readOnly.effective())
            QSKIP("cannot take the right to write from this process");
        FK_EXPECT_ERROR(merger->save(path.toStdString()), ReportError::SaveFailed, message);
    } else {
        FK_EXPECT_ERROR(merger->save(path.toStdString()), ReportError::SaveFailed, message);
    }
    // The fake records each start in this file, so its absence proves that the check came before
    // any conversion.
    QVERIFY2(!QFile::exists(runs.filePath("count")), "the converter ran");
    // Nothing may be created at the target; in one row the path exists, but as the folder that was
    // in the way.
    QVERIFY(!QFile::exists(path) || QFileInfo(path).isDir());
}

void TestSave::themeOnlyForTheConverter()
{
    // The package has a chart but no theme, the case in which a theme is added for the converter.
    // The chart needs its part, its content type and its relationship to be a proper piece of the
    // package.
    DocxFixture f = DocxFixture::withBody(fktest::paragraph(fktest::run("chart")));
    f.setPart("word/charts/chart1.xml", "<c:chartSpace xmlns:c=\"urn:c\"/>")
        .addOverride("word/charts/chart1.xml", chartType)
        .addDocumentRelationship("rId5", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart",
                                 "charts/chart1.xml");
    const std::string path = f.writeTo(m_files.path().toStdString(), "chart.docx");
    // The converter's input is deleted with the work folder, so the fake keeps a copy here for
    // inspection.
    const QString kept = m_files.filePath("converter-input.docx");
    ScopedEnv fake("FOLIOKNIT_FAKE_SOFFICE", "ok");
    ScopedEnv keep("FOLIOKNIT_FAKE_KEEP", kept.toLocal8Bit().constData());

    // The concrete class is used instead of make_docx_merger because the test looks into its
    // parts.
    DocxMerger merger;
    merger.load(path);
    // A copy and not a reference, as it is compared with the parts after the save.
    const PartMap before = merger.parts;
    merger.save(m_files.filePath("chart.pdf").toStdString());
    const fktest::Parts converted = fktest::readZip(kept.toStdString());
    // A theme takes effect only if all three are present: the part itself, the relationship from
    // the document, and the entry among the content types.
    QVERIFY(converted.count("word/theme/theme1.xml"));
    QVERIFY(converted.at("word/_rels/document.xml.rels").find("theme/theme1.xml") != std::string::npos);
    QVERIFY(converted.at("[Content_Types].xml").find("/word/theme/theme1.xml") != std::string::npos);
    FK_VERIFY_PACKAGE(kept.toStdString());
    // The merger's package is exactly as before, apart from the document
    // that every save stores.
    QCOMPARE(merger.parts.size(), before.size());
    for (const auto &[name, bytes] : before) {
        if (name != "word/document.xml")
            QVERIFY2(merger.parts.at(name) == bytes, name.c_str());
    }

    // A docx saved after the pdf must show no trace of the added theme, which confirms the same
    // thing through the written file.
    merger.save(m_files.filePath("chart.docx.out.docx").toStdString());
    QVERIFY(!fktest::readZip(m_files.filePath("chart.docx.out.docx").toStdString()).count("word/theme/theme1.xml"));
}

QTEST_GUILESS_MAIN(TestSave)
#include "tst_save.moc"
