// Real conversions through LibreOffice: a template saved by LibreOffice is
// filled and saved as PDF and HTML; two conversions at once; a time-out that
// must not leave LibreOffice processes behind.

#include "DocxFixture.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <Converters.h>
#include <IReportMerger.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <thread>

using namespace folioknit;
using fktest::ScopedEnv;

namespace {

// Goes through the pdftotext tool. Its -layout option keeps the cells of a table row on one line,
// and simplified() then turns each run of blanks into one space, so a row can be searched for as
// "Segment 12.5 µm".
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // waitForFinished() is also false when the tool could not be started. The empty text returned
    // then makes the callers' searches for expected words fail.
    if (!p.waitForFinished(120000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A file that cannot be opened reads as empty. processesMentioning() needs this, because a process
// may end between the listing of /proc and the reading of its cmdline.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Processes whose command line mentions the text (zombies have none).
QStringList processesMentioning(const QString &text)
{
    QStringList found;
    QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool isPid = false;
        // /proc also holds folders such as "self" and "sys"; only names that are whole numbers
        // stand for processes.
        QFileInfo(dir).fileName().toInt(&isPid);
        if (!isPid)
            continue;
        const QByteArray cmdline = readBytes(dir + "/cmdline");
        // The kernel separates the arguments in cmdline with NUL bytes. The search works on the
        // raw bytes, and the NULs become spaces only in the text that is returned.
        if (cmdline.contains(text.toLocal8Bit()))
            found << QFileInfo(dir).fileName() + ": " + QString::fromLocal8Bit(cmdline).replace(QChar('\0'), ' ');
    }
    return found;
}

// Gives the template the values that pdf() later looks for. Two placeholders, {Sample} and {Date},
// are filled in the one bookmark "Sample", and the three rows must keep their order, which pdf()
// checks. The bytes c2 b5 are the UTF-8 form of the micro sign.
void fill(IReportMerger &merger, const std::string &operatorName)
{
    merger.setClipboardValue("Operator", "{Operator}", operatorName);
    merger.setClipboardValue("Sample", "{Sample}", "S-17");
    merger.setClipboardValue("Sample", "{Date}", "2026-12-21");
    merger.setTableRow("Rows", {"{Item}", "{Length}", "{Unit}"},
                       {{"Segment", "12.5", "\xc2\xb5m"}, {"Circle", "3.25", "mm"}, {"Angle", "45", "deg"}});
    merger.setClipboardValue("_Header", "{Site}", "Lab North");
    merger.setClipboardValue("_Footer", "{Site}", "Lab North");
    merger.clearBookmark("Notes");
}

} // namespace

// Qt Test calls initTestCase() before the other slots, and a skip there skips them all. The tests
// share the template path and one output folder, so each writes under file names of its own.
class TestLibreOfficeConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void templateFromLibreOffice();
    void pdf();
    void html();
    void twoConversionsAtOnce();
    void timeOutLeavesNothingRunning();

private:
    // Set once in initTestCase() and only read afterwards, which lets the two threads of
    // twoConversionsAtOnce() use it without a lock.
    std::string m_template;
    // Lives as long as the test object and is removed with it. html() looks for stray pictures
    // here, so no test may leave a png, jpg or gif in it.
    QTemporaryDir m_dir;
};

void TestLibreOfficeConvert::initTestCase()
{
    if (docx::find_soffice(docx::default_soffice_locations()).empty())
        QSKIP("LibreOffice is not installed");
    m_template = fktest::dataFolder() + "/report-template.docx";
    QVERIFY(QFile::exists(QString::fromStdString(m_template)));
}

void TestLibreOfficeConvert::templateFromLibreOffice()
{
    // A template as LibreOffice writes it (one field split over runs by a
    // bold part) comes back as a valid package, unchanged where not filled.
    auto merger = make_docx_merger();
    QVERIFY(merger->load(m_template));
    const std::string same = m_dir.filePath("same.docx").toStdString();
    // Saved before anything is filled, so any difference in the parts compared below comes from
    // loading and saving alone.
    merger->save(same);
    FK_VERIFY_PACKAGE(same);
    const auto in = fktest::readZip(m_template);
    const auto out = fktest::readZip(same);
    QCOMPARE(out.size(), in.size());
    for (const auto &[name, bytes] : in) {
        if (name != "word/document.xml")
            QCOMPARE(out.at(name), bytes);
    }

    // The merger that has already saved once is filled and saved again: a save must leave the
    // loaded template usable.
    fill(*merger, "Ada");
    const std::string filled = m_dir.filePath("filled.docx").toStdString();
    merger->save(filled);
    FK_VERIFY_PACKAGE(filled);
}

void TestLibreOfficeConvert::pdf()
{
    auto merger = make_docx_merger();
    merger->load(m_template);
    fill(*merger, "Ada Lovelace");
    const QString pdf = m_dir.filePath("report.pdf");
    merger->save(pdf.toStdString());
    // The signature at the start shows that a real PDF was written, not a docx package under a
    // .pdf name.
    QVERIFY(readBytes(pdf).startsWith("%PDF"));
    const QString text = pdfText(pdf);
    for (const char *expected : {"Operator: Ada Lovelace", "Sample: S-17 taken on 2026-12-21", "Segment 12.5 \xc2\xb5m",
                                 "Circle 3.25 mm", "Angle 45 deg", "Sample Lab North header", "Footer Lab North"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " not in: " + text));
    }
    QVERIFY(!text.contains("{Item}"));
    QVERIFY(!text.contains("none"));
    // indexOf() gives -1 for missing text, which would count as "before". The loop above has
    // already shown that the three words are present, so this compares real positions.
    QVERIFY(text.indexOf("Segment") < text.indexOf("Circle") && text.indexOf("Circle") < text.indexOf("Angle"));
}

void TestLibreOfficeConvert::html()
{
    auto merger = make_docx_merger();
    merger->load(m_template);
    fill(*merger, "Grace");
    const QString html = m_dir.filePath("report.htm");
    merger->save(html.toStdString());
    const QString page = QString::fromUtf8(readBytes(html));
    QVERIFY(page.contains("Grace"));
    QVERIFY(page.contains("data:image/png;base64,"));
    // Every picture reference is now inside the page.
    const QRegularExpression src("\\ssrc\\s*=\\s*[\"']?([^\"'\\s>]*)", QRegularExpression::CaseInsensitiveOption);
    // The pattern takes the value after src= with double quotes, single quotes or none, and stops
    // at the next quote, blank or ">".
    auto matches = src.globalMatch(page);
    int count = 0;
    while (matches.hasNext()) {
        const QString value = matches.next().captured(1);
        // Only the first 80 characters go into the message, since an embedded picture can be very
        // long.
        QVERIFY2(value.startsWith("data:"), qPrintable(value.left(80)));
        ++count;
    }
    // Without this check, a page with no src attribute at all would pass the loop unnoticed.
    QVERIFY(count >= 1);
    // Nothing else was left beside the report.
    QCOMPARE(QDir(m_dir.path()).entryList({"*.png", "*.jpg", "*.gif"}, QDir::Files), QStringList());
}

void TestLibreOfficeConvert::twoConversionsAtOnce()
{
    // Each conversion has its own profile, so neither takes the other's
    // request or lock.
    std::string errors[2];
    const QString targets[2] = {m_dir.filePath("first.pdf"), m_dir.filePath("second.pdf")};
    const std::string names[2] = {"First Person", "Second Person"};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop goes on changing i while the thread
        // runs; the arrays are captured by reference and outlive the threads.
        threads[i] = std::thread([&, i] {
            try {
                auto merger = make_docx_merger();
                merger->load(m_template);
                fill(*merger, names[i]);
                merger->save(targets[i].toStdString());
            } catch (const std::exception &e) {
                // An exception that left the thread function would end the whole program. Each
                // thread writes only its own slot, so no lock is needed.
                errors[i] = e.what();
            }
        });
    }
    // Both threads are joined before the first check, because a failing QVERIFY2 returns at once
    // and destroying a thread still joinable ends the program.
    for (auto &t : threads)
        t.join();
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(errors[i].empty(), errors[i].c_str());
        QVERIFY(pdfText(targets[i]).contains(QString::fromStdString("Operator: " + names[i])));
    }
}

void TestLibreOfficeConvert::timeOutLeavesNothingRunning()
{
    QTemporaryDir tmp;
    // With a temporary folder of its own, this conversion can be recognised by the path in its
    // processes' command lines, and whatever it leaves behind can be listed.
    ScopedEnv tmpdir("TMPDIR", tmp.path().toLocal8Bit().constData());
    ScopedEnv timeout("FOLIOKNIT_SOFFICE_TIMEOUT", "1");
    auto merger = make_docx_merger();
    merger->load(m_template);
    const auto error = fktest::catchReport([&] { merger->save(m_dir.filePath("late.pdf").toStdString()); });
    // A fast machine may finish within the second; then there was no time-out to examine and the
    // test is skipped, not failed.
    if (!error)
        QSKIP("LibreOffice converted within one second; nothing to stop");
    QCOMPARE(QString(error->what()),
             QString("LibreOffice: soffice did not finish within 1 s (FOLIOKNIT_SOFFICE_TIMEOUT) and was stopped"));
    // The whole process tree went, not only the script that started it.
    QTRY_VERIFY_WITH_TIMEOUT(processesMentioning(tmp.path()).isEmpty(), 30000);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Makes a main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLibreOfficeConvert)
#include "tst_libreoffice_convert.moc"
