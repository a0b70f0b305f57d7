// The exported surface: error names, exceptions across the library boundary,
// the not-loaded state of every operation, encodings and the file helpers.

#include "DocxFixture.h"
#include "TestSupport.h"

#include <IReportMerger.h>
#include <TextUtil.h>

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

using namespace folioknit;

// Drives the merger through IReportMerger alone, as made by make_docx_merger(), and compares error
// codes and full message texts. Most tests turn on one piece of state, whether a template is
// loaded: a merger that never loaded one and a merger whose last load failed have to refuse an
// operation with the same error. The remaining tests cover the helpers for error names, files and
// message text. Each test makes its own mergers and, where it needs files, its own temporary
// directory, so they can run in any order.
class TestInterface : public QObject
{
    Q_OBJECT

private slots:
    void errorNames_data();
    void errorNames();
    void exceptionCrossesLibraryAndCopies();
    void setEncoding();
    void notLoaded_data();
    void notLoaded();
    void failedLoadForgetsPreviousTemplate();
    void fileHelpers();
    void messagesEscapeOutsideText_data();
    void messagesEscapeOutsideText();
};

void TestInterface::errorNames_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    // The position in the array is the value of the enumerator. A new ReportError value therefore
    // needs its name here, a higher loop limit and a new first unknown value in place of 8.
    const char *names[] = {"None", "CantOpenTemplate", "CantCopyDocxTemplate", "InvalidBookmark",
                           "InvalidField", "SaveFailed", "NoConverter", "NotImplemented"};
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%d", i) << i << names[i];
    QTest::newRow("8") << 8 << "Unknown";
    QTest::newRow("-1") << -1 << "Unknown";
}

void TestInterface::errorNames()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    // fromUtf8 gets only a pointer and reads up to a NUL, so to_string() has to return names that
    // are NUL-terminated, also for values outside the enumeration.
    QCOMPARE(QString::fromUtf8(to_string(static_cast<ReportError>(value)).data()), name);
}

void TestInterface::exceptionCrossesLibraryAndCopies()
{
    // Thrown inside the shared library, caught here by its exported type.
    auto merger = make_docx_merger();
    // Without this flag the test would pass if clearBookmark returned without throwing, since none
    // of the checks in the handler would run.
    bool caught = false;
    try {
        merger->clearBookmark("x");
    } catch (const ReportException &e) {
        caught = true;
        ReportException copy(e);
        ReportException moved(std::move(copy));
        QCOMPARE(int(moved.code()), int(ReportError::CantOpenTemplate));
        QCOMPARE(QString(moved.what()), QString("clearBookmark before load()"));
        // The move is a copy: the source keeps its text.
        QCOMPARE(QString(copy.what()), QString("clearBookmark before load()"));
        // The targets start with another code and another text, so the assignment has to carry
        // over both to pass.
        ReportException assigned(ReportError::None, "");
        assigned = moved;
        QCOMPARE(int(assigned.code()), int(ReportError::CantOpenTemplate));
        ReportException moveAssigned(ReportError::None, "");
        moveAssigned = std::move(assigned);
        QCOMPARE(QString(moveAssigned.what()), QString("clearBookmark before load()"));
    } catch (...) {
        // Reached when the exception arrives but its type does not match ReportException on this
        // side of the library boundary.
        QFAIL("the library's exception was not caught as ReportException");
    }
    QVERIFY(caught);
}

// The encoding can be set before a template is loaded. The name is compared with its case, so
// utf-8 is refused, and the refused name is quoted in the message with its line break escaped.
void TestInterface::setEncoding()
{
    auto merger = make_docx_merger();
    merger->setEncoding("UTF-8");
    FK_EXPECT_ERROR(merger->setEncoding("utf-8"), ReportError::NotImplemented,
                    "only UTF-8 is supported in v1 (got \"utf-8\")");
    FK_EXPECT_ERROR(merger->setEncoding("UTF\n8"), ReportError::NotImplemented,
                    "only UTF-8 is supported in v1 (got \"UTF\\n8\")");
}

using Operation = std::function<void(IReportMerger &)>;
// Lets QTest keep the operation itself in a column, so that one test function can run every row.
// It has to be at global scope and before the first addColumn<Operation>.
Q_DECLARE_METATYPE(Operation)

void TestInterface::notLoaded_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const int open = int(ReportError::CantOpenTemplate);
    // The one row with a different code: save reports SaveFailed where the others report
    // CantOpenTemplate.
    QTest::newRow("save") << Operation([](IReportMerger &m) { m.save("/nonexistent/x.docx"); })
                          << int(ReportError::SaveFailed) << "save() called before load()";
    QTest::newRow("setClipboardValue") << Operation([](IReportMerger &m) { m.setClipboardValue("b", "f", "v"); })
                                       << open << "setClipboardValue before load()";
    QTest::newRow("clearBookmark") << Operation([](IReportMerger &m) { m.clearBookmark("b"); }) << open
                                   << "clearBookmark before load()";
    // The load check comes before the argument check.
    QTest::newRow("setTableRow") << Operation([](IReportMerger &m) { m.setTableRow("b", {"a"}, {{}}); }) << open
                                 << "setTableRow before load()";
    // The picture does not exist either. A missing picture has the same error code, so only the
    // message shows that the load check came first.
    QTest::newRow("setImage") << Operation([](IReportMerger &m) { m.setImage("b", "/nonexistent.png", {}); })
                              << open << "setImage before load()";
    QTest::newRow("setChartValue") << Operation([](IReportMerger &m) { m.setChartValue("b", 0, "s", "c", 1.0); })
                                   << open << "setChartValue before load()";
    QTest::newRow("setChartSeriesName") << Operation([](IReportMerger &m) { m.setChartSeriesName("b", "a", "c"); })
                                        << open << "setChartSeriesName before load()";
    QTest::newRow("setChartTitle") << Operation([](IReportMerger &m) { m.setChartTitle("b", "t"); }) << open
                                   << "setChartTitle before load()";
    QTest::newRow("setChartAxisTitle")
        << Operation([](IReportMerger &m) { m.setChartAxisTitle("b", ChartAxis::Value, "t"); }) << open
        << "setChartAxisTitle before load()";
    QTest::newRow("setChartData") << Operation([](IReportMerger &m) { m.setChartData("b", {}, {}); }) << open
                                  << "setChartData before load()";
    QTest::newRow("paste") << Operation([](IReportMerger &m) { m.paste("b"); }) << open << "paste() before load()";
}

void TestInterface::notLoaded()
{
    QFETCH(Operation, operation);
    QFETCH(int, code);
    QFETCH(QString, message);

    auto fresh = make_docx_merger();
    // Asking for a bookmark is allowed in any state: without a template the answer is false and
    // not an exception.
    QVERIFY(!fresh->hasBookmark("b"));
    FK_EXPECT_ERROR(operation(*fresh), static_cast<ReportError>(code), message.toStdString());

    // Loaded once, then a failing load: the earlier template is gone.
    QTemporaryDir dir;
    // The good template does contain bookmark b with the text f. After the failed load an
    // operation on b can thus be refused only because the template is gone, not because its target
    // never existed.
    const auto good = fktest::DocxFixture::withBody(fktest::paragraph(fktest::bookmark(1, "b", fktest::run("f"))))
                          .writeTo(dir.path().toStdString(), "good.docx");
    fktest::writeFile(dir.filePath("bad.docx").toStdString(), "this is not a zip archive");
    auto merger = make_docx_merger();
    QVERIFY(merger->load(good));
    QVERIFY(merger->hasBookmark("b"));
    QVERIFY(fktest::catchReport([&] { merger->load(dir.filePath("bad.docx").toStdString()); }));
    QVERIFY(!merger->hasBookmark("b"));
    FK_EXPECT_ERROR(operation(*merger), static_cast<ReportError>(code), message.toStdString());
}

void TestInterface::failedLoadForgetsPreviousTemplate()
{
    QTemporaryDir dir;
    const auto good = fktest::DocxFixture::withBody(fktest::paragraph(fktest::bookmark(1, "b", fktest::run("f"))))
                          .writeTo(dir.path().toStdString(), "good.docx");
    auto merger = make_docx_merger();
    QVERIFY(merger->load(good));
    // Turns the text f into v. After the reload v must be unknown again; had the edit survived,
    // the next call would find v and succeed.
    merger->setClipboardValue("b", "f", "v");
    // A reload discards the edit; a failed load leaves nothing usable.
    QVERIFY(merger->load(good));
    FK_EXPECT_ERROR(merger->setClipboardValue("b", "v", "w"), ReportError::InvalidField,
                    "field 'v' not found in bookmark 'b'");
    QVERIFY(fktest::catchReport([&] { merger->load(dir.filePath("missing.docx").toStdString()); }));
    FK_EXPECT_ERROR(merger->setClipboardValue("b", "f", "v"), ReportError::CantOpenTemplate,
                    "setClipboardValue before load()");
    FK_EXPECT_ERROR(merger->save(dir.filePath("out.docx").toStdString()), ReportError::SaveFailed,
                    "save() called before load()");
}

void TestInterface::fileHelpers()
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("f.bin").toStdString();
    // The length is needed because of the NUL: from the literal alone the string would end after
    // the a. CR LF and the byte 0xFF would show a text mode or a conversion on the way to disk and
    // back.
    const std::string bytes("a\0b\r\n\xff", 6);
    fktest::writeFile(file, bytes);
    QCOMPARE(read_file(file), bytes);
    // A missing file reads as an empty string without an error, so a caller who must tell it from
    // an empty file has to ask file_exists(), which is false for directories too.
    QCOMPARE(read_file(dir.filePath("missing").toStdString()), std::string());
    QVERIFY(file_exists(file));
    QVERIFY(!file_exists(dir.path().toStdString()));
    QVERIFY(!file_exists(dir.filePath("missing").toStdString()));
}

// Names, values and paths from the caller reach the message as one line of
// valid UTF-8: control characters and broken UTF-8 are shown as escapes.
void TestInterface::messagesEscapeOutsideText_data()
{
    // Byte arrays and not QString, because QString could not hold the broken UTF-8 of the last
    // rows unchanged.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("Name 1") << QByteArray("Name 1");
    QTest::newRow("UTF-8 letters and symbols") << QByteArray("Größe × 2 — µm") << QByteArray("Größe × 2 — µm");
    QTest::newRow("line breaks and tab") << QByteArray("a\nb\r\tc") << QByteArray("a\\nb\\r\\tc");
    QTest::newRow("control bytes") << QByteArray("x\x01\x1B[0m\x7F") << QByteArray("x\\x01\\x1B[0m\\x7F");
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    // C2 85 is valid UTF-8 for the control character U+0085, so it is shown as one code point.
    // Broken input is shown byte by byte instead.
    QTest::newRow("C1 control") << QByteArray("\xC2\x85") << QByteArray("\\u0085");
    // C3 opens a two-byte sequence, but the bracket is no continuation byte. Only C3 is escaped
    // and the bracket stays as text, so one bad byte does not swallow the next character.
    QTest::newRow("broken UTF-8") << QByteArray("\xC3(\xFF") << QByteArray("\\xC3(\\xFF");
    // These bytes would encode U+D800, half of a surrogate pair, which UTF-8 does not allow; each
    // of the three is escaped on its own.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\\xED\\xA0\\x80");
}

void TestInterface::messagesEscapeOutsideText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    // Built with the size, so the row with a NUL reaches the merger with all three bytes.
    const std::string raw(text.constData(), std::size_t(text.size()));
    const std::string expected(shown.constData(), std::size_t(shown.size()));
    QCOMPARE(folioknit::docx::message_text(raw), expected);

    // Through the operations: a bookmark name and a template path.
    QTemporaryDir dir;
    const std::string path = fktest::DocxFixture::withBody(fktest::paragraph(fktest::run("x")))
                                 .writeTo(dir.path().toStdString(), "t.docx");
    auto merger = make_docx_merger();
    merger->load(path);
    // The template has no bookmarks, so every name is unknown. This check has to come before the
    // failing load below, which drops the template and would turn the error into the one for a
    // merger without a template.
    FK_EXPECT_ERROR(merger->clearBookmark(raw), ReportError::InvalidBookmark, "bookmark not found: " + expected);
    FK_EXPECT_ERROR(merger->load(dir.path().toStdString() + "/" + raw), ReportError::CantOpenTemplate,
                    "template not found: " + dir.path().toStdString() + "/" + expected);
}

QTEST_GUILESS_MAIN(TestInterface)
#include "tst_interface.moc"
