// Pictures placed into a template: parts, relationships, content types,
// drawing ids, the paragraph's runs and the extents within the bounds.

#include "DocxMerger.h"
#include "ImagePlacement.h"
#include "ReportException.h"

#include "MediaFixtures.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <QtTest>

#include <fmt/format.h>

using namespace folioknit;
using namespace folioknit::docx;
using namespace mediafixtures;

// The bounds column of errors_data() holds ImageSize values, which QTest stores through Qt's meta
// types. The macro specialises a Qt template, so it has to stand at global scope and before the
// first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(folioknit::ImageSize)

namespace {

const char *kPngDefault = R"(<Default Extension="png" ContentType="image/png"/>)";

// Collects the descendants of root with this qualified name; root itself is not among them.
// pugixml does not resolve namespaces, so the prefix must match as written in the document. The
// nodes are handles into the document and own nothing: once set_image replaces the runs, handles
// to the old drawing are dead and the search has to be repeated.
std::vector<pugi::xml_node> elements(pugi::xml_node root, const char *name)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xpath_node &n : root.select_nodes((std::string(".//") + name).c_str()))
        found.push_back(n.node());
    return found;
}

int defaultsFor(const PartMap &parts, const char *extension)
{
    pugi::xml_document types = parsePart(parts, "[Content_Types].xml");
    int count = 0;
    // The comparison yields 0 or 1, which is added up. Case is ignored, so an entry for PNG and
    // one for png count as 2, the duplicate that the callers rule out by expecting exactly 1.
    for (pugi::xml_node d : types.child("Types").children("Default"))
        count += QString::fromUtf8(d.attribute("Extension").value()).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
    return count;
}

} // namespace

// Runs set_image against packages made by reportPackage() and then looks into the merger's parts
// map and document tree, or into the saved file. The tests share the two picture files that
// initTestCase() writes, and the drawing id counter, which belongs to the process and not to a
// merger. For that reason drawing ids are compared with a value taken from next_drawing_id()
// during the test and not with fixed numbers, so the tests do not depend on which of them ran
// before.
class TestImagePlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placesPicturesWithPartsRelationshipsAndIds_data();
    void placesPicturesWithPartsRelationshipsAndIds();
    void replacesTheParagraphRunsBetweenTheBookmarks();
    void mediaNamesAreFreeWhateverTheirCase();
    void extentsFollowTheBounds();
    void errors_data();
    void errors();
    void survivesSaveAndReload();
    void reusedReportKeepsDrawingIdsUnique_data();
    void reusedReportKeepsDrawingIdsUnique();
    void mergerInterfaceRunsSetImage();

private:
    // Lives as long as the test object, so the pictures stay on disk for all tests; the directory
    // is removed with the object.
    QTemporaryDir m_dir;
    QString m_png;
    QString m_jpeg;
};

// The pixel sizes are part of what later tests expect: 640 x 480 gives the extents in
// extentsFollowTheBounds(), and 64 x 32 is the size read back in survivesSaveAndReload(). A failed
// check here makes QTest skip all the tests.
void TestImagePlacement::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_png = writeFile(m_dir.path(), "picture.png", encodeImage(patternImage(640, 480), "PNG"));
    m_jpeg = writeFile(m_dir.path(), "photo.jpg", encodeImage(patternImage(64, 32), "JPEG", 90));
}

// Each row adds a different entry to the content types before loading, and the test expects one
// png default afterwards in each case: added by set_image in the first row, left as it was in the
// other two.
void TestImagePlacement::placesPicturesWithPartsRelationshipsAndIds_data()
{
    QTest::addColumn<QString>("extraDefault");
    QTest::newRow("no png default yet") << QString();
    QTest::newRow("png default present") << QString::fromLatin1(kPngDefault);
    // Extensions compare without case in packages: no second entry for png.
    QTest::newRow("PNG default in capitals") << QStringLiteral(R"(<Default Extension="PNG" ContentType="image/png"/>)");
}

void TestImagePlacement::placesPicturesWithPartsRelationshipsAndIds()
{
    QFETCH(QString, extraDefault);
    PartMap parts = reportPackage();
    std::string &types = parts["[Content_Types].xml"];
    // The entry goes in just before the closing tag. The fixture must contain that tag as written,
    // since insert throws std::out_of_range when find returns npos. The reference points into
    // parts, so the edit has to come before loadPackage().
    types.insert(types.find("</Types>"), extraDefault.toStdString());

    auto merger = loadPackage(m_dir, parts);
    set_image(*merger, "Picture", m_png.toStdString(), ImageSize{});
    // The call uses up the id it returns. If the first picture got 5, firstId is 6, the second
    // picture gets 7 (firstId + 1) and the one in the other merger further down gets 8 (firstId +
    // 2).
    const std::int32_t firstId = next_drawing_id(); // peek: the next one after the first picture
    set_image(*merger, "Picture", m_jpeg.toStdString(), ImageSize{});

    // A PNG source is stored byte for byte. The part is still there after the second call, as is
    // its relationship rId8 below: replacing a picture in the paragraph does not remove the media
    // of the earlier one.
    QVERIFY(merger->parts.at("word/media/image1.png") == read_file(m_png.toStdString()));
    // The JPEG source also ends up under a .png name, which is why the package needs a default for
    // png only.
    QVERIFY(merger->parts.count("word/media/image2.png"));
    QCOMPARE(defaultsFor(merger->parts, "png"), 1);

    pugi::xml_document rels = parsePart(merger->parts, "word/_rels/document.xml.rels");
    QCOMPARE(QString(rels.select_node("//Relationship[@Id='rId8']").node().attribute("Target").value()),
             QStringLiteral("media/image1.png"));
    QCOMPARE(QString(rels.select_node("//Relationship[@Id='rId9']").node().attribute("Target").value()),
             QStringLiteral("media/image2.png"));

    // The second picture replaced the first in the paragraph; its ids are
    // those of the counter, one step after the id taken between the calls.
    const auto docPr = elements(merger->document, "wp:docPr");
    QCOMPARE(int(docPr.size()), 1);
    QCOMPARE(docPr[0].attribute("id").as_int(), firstId + 1);
    QCOMPARE(QString(docPr[0].attribute("name").value()), QStringLiteral("Picture %1").arg(firstId + 1));
    QCOMPARE(elements(merger->document, "pic:cNvPr")[0].attribute("id").as_int(), firstId + 1);
    // The blip has to name the relationship of the second picture. With rId8 the paragraph would
    // still show the first one, although all the parts were in place.
    QCOMPARE(QString(elements(merger->document, "a:blip")[0].attribute("r:embed").value()), QStringLiteral("rId9"));

    // A second merger in the process continues the count.
    auto other = loadPackage(m_dir, reportPackage(), "other.docx");
    set_image(*other, "Picture", m_png.toStdString(), ImageSize{});
    QCOMPARE(elements(other->document, "wp:docPr")[0].attribute("id").as_int(), firstId + 2);
}

void TestImagePlacement::replacesTheParagraphRunsBetweenTheBookmarks()
{
    auto merger = loadPackage(m_dir, reportPackage());
    set_image(*merger, "Picture", m_png.toStdString(), ImageSize{});
    // The predicate picks the paragraph that has the bookmark start as a direct child, so the list
    // of children below is that of the paragraph itself.
    pugi::xml_node paragraph = merger->document.select_node("//w:p[w:bookmarkStart/@w:name='Picture']").node();
    QVERIFY(paragraph);
    QStringList children;
    for (pugi::xml_node child : paragraph.children())
        children << QString::fromUtf8(child.name());
    // The exact list shows three things at once: the paragraph properties stay in front, the runs
    // that were there are gone, and the single new run lies between the two bookmark marks.
    QCOMPARE(children, QStringList({"w:pPr", "w:bookmarkStart", "w:r", "w:bookmarkEnd"}));
    // In pugixml a missing child gives a null node, and asking that for a child gives null again,
    // so the chain needs no checks between its steps.
    QVERIFY(paragraph.child("w:r").child("w:drawing").child("wp:inline"));
    QVERIFY(elements(paragraph, "w:t").empty());
    // Other paragraphs keep their text.
    QCOMPARE(QString(merger->document.select_node("//w:t").node().text().get()), QStringLiteral("Measurement report"));
    // The bookmark has to outlive the replacement, or a second set_image on the same name, as in
    // the other tests, would fail with InvalidBookmark.
    QVERIFY(merger->hasBookmark("Picture"));
}

void TestImagePlacement::mediaNamesAreFreeWhateverTheirCase()
{
    // Part names compare without case in a package: Image1.PNG takes the
    // name image1.png.
    PartMap parts = reportPackage();
    parts["word/media/Image1.PNG"] = read_file(m_png.toStdString());
    auto merger = loadPackage(m_dir, parts);
    set_image(*merger, "Picture", m_png.toStdString(), ImageSize{});
    // The parts map looks names up by exact spelling, so a plain lookup of image1.png would call
    // it free although Image1.PNG is there. The number has to move on to 2.
    QVERIFY(merger->parts.count("word/media/image2.png"));
    QVERIFY(!merger->parts.count("word/media/image1.png"));
}

void TestImagePlacement::extentsFollowTheBounds()
{
    auto merger = loadPackage(m_dir, reportPackage());
    // 640 x 480 into at most 320 x 320: half size, aspect kept.
    set_image(*merger, "Picture", m_png.toStdString(), ImageSize{0, 0, 320, 320});
    const pugi::xml_node extent = elements(merger->document, "wp:extent")[0];
    const pugi::xml_node ext = elements(merger->document, "a:ext")[0];
    // Extents are in EMU, 9525 to a pixel at 96 dpi. The width bound halves 640 to 320 and the
    // height follows to 240: 320 * 9525 = 3048000 and 240 * 9525 = 2286000. The size is written
    // twice, in wp:extent and in a:ext, and both have to agree.
    QCOMPARE(extent.attribute("cx").as_llong(), 3048000LL);
    QCOMPARE(extent.attribute("cy").as_llong(), 2286000LL);
    QCOMPARE(ext.attribute("cx").as_llong(), 3048000LL);
    QCOMPARE(ext.attribute("cy").as_llong(), 2286000LL);
}

// Each row names the state, the arguments and the expected error. The message column holds only
// the beginning of the text, since the missing file message goes on with a path in the temporary
// directory that differs from run to run.
void TestImagePlacement::errors_data()
{
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("file");
    QTest::addColumn<ImageSize>("bounds");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString png = QStringLiteral("picture.png");
    QTest::newRow("not loaded") << false << "Picture" << png << ImageSize{} << int(ReportError::CantOpenTemplate)
                                << "setImage before load()";
    QTest::newRow("no such bookmark") << true << "Nothing" << png << ImageSize{} << int(ReportError::InvalidBookmark)
                                      << "bookmark not found: Nothing";
    QTest::newRow("bookmark between paragraphs")
        << true << "Loose" << png << ImageSize{} << int(ReportError::InvalidBookmark)
        << "bookmark 'Loose' is not inside a <w:p> paragraph — setImage requires a paragraph-scoped bookmark";
    QTest::newRow("missing file") << true << "Picture" << "missing.png" << ImageSize{}
                                  << int(ReportError::CantOpenTemplate) << "image file not found: ";
    // A width of at least 1280 and at most 1000 cannot be met by any picture, so the bounds are
    // refused as such, whatever the size of the file.
    QTest::newRow("bounds without room") << true << "Picture" << png << ImageSize{1280, 0, 1000, 0}
                                         << int(ReportError::InvalidField) << "ImageSize bounds have empty";
}

void TestImagePlacement::errors()
{
    QFETCH(bool, load);
    QFETCH(QString, bookmark);
    QFETCH(QString, file);
    QFETCH(ImageSize, bounds);
    QFETCH(int, code);
    QFETCH(QString, message);

    std::unique_ptr<DocxMerger> merger = load ? loadPackage(m_dir, reportPackage()) : std::make_unique<DocxMerger>();
    // The snapshot is taken as text because the document is changed in place; a copy of a node
    // handle would show the changes as well.
    const std::string before = load ? serialize_document_part(merger->document) : std::string();
    try {
        set_image(*merger, bookmark.toStdString(), m_dir.filePath(file).toStdString(), bounds);
        // QFAIL records the failure and returns from the test function. It is reached only if
        // set_image did not throw.
        QFAIL("accepted");
    } catch (const ReportException &error) {
        QCOMPARE(int(error.code()), code);
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
    }
    if (load) {
        // Nothing was placed: the document and the media folder are as before.
        QVERIFY(serialize_document_part(merger->document) == before);
        QVERIFY(!merger->parts.count("word/media/image1.png"));
    }
}

// A report that the merger filled before carries drawing ids of the counter
// of an earlier process; used again as a template, the new pictures must not
// repeat them. Ids are given relative to the counter's next value; "none"
// leaves the place without a drawing, "low" is an id far below the counter.
void TestImagePlacement::reusedReportKeepsDrawingIdsUnique_data()
{
    // The ids are strings because a row may hold a word instead of an offset.
    QTest::addColumn<QString>("bodyId");
    QTest::addColumn<QString>("headerId");
    QTest::addColumn<int>("expected"); // relative to the counter's next value
    QTest::newRow("body holds the counter's next id") << "0" << "none" << 1;
    QTest::newRow("body holds a higher id") << "500" << "none" << 501;
    // The highest id is in the header part and not in the document body, so the row passes only if
    // the other parts are searched too: with a next value of 40 the body holds 40, the header 43,
    // and the picture gets 44.
    QTest::newRow("header holds the highest id") << "0" << "3" << 4;
    QTest::newRow("ids below the counter") << "low" << "low" << 0;
}

void TestImagePlacement::reusedReportKeepsDrawingIdsUnique()
{
    QFETCH(QString, bodyId);
    QFETCH(QString, headerId);
    QFETCH(int, expected);
    // next_drawing_id() uses up the id it returns, so the value a new picture would get is one
    // higher: a return of 39 makes next 40. The rows are offsets from that number.
    const std::int64_t next = std::int64_t(next_drawing_id()) + 1;
    const auto idOf = [&](const QString &spec, std::int64_t low) { return spec == "low" ? low : next + spec.toLongLong(); };
    // The drawing is kept to the extent and wp:docPr and has no pic:cNvPr. The first pic:cNvPr
    // found in the document later on is therefore the one of the placed picture.
    const auto drawing = [](std::int64_t id) {
        return fmt::format(R"(<w:r><w:drawing><wp:inline><wp:extent cx="9525" cy="9525"/>)"
                           R"(<wp:docPr id="{}" name="Picture {}"/></wp:inline></w:drawing></w:r>)",
                           id, id);
    };

    PartMap parts = reportPackage();
    if (bodyId != "none") {
        std::string &document = parts["word/document.xml"];
        // The section properties have to stay the last child of the body, so the extra paragraph
        // goes in before them.
        document.insert(document.find("<w:sectPr"), "<w:p>" + drawing(idOf(bodyId, 7)) + "</w:p>");
    }
    if (headerId != "none") {
        // A header needs three entries to belong to the package: the part, the override for its
        // content type and the relationship from the document. The relationship id must not repeat
        // one already in that file.
        parts["word/header1.xml"] = std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr )")
            + kWordNamespaces + "><w:p>" + drawing(idOf(headerId, 8)) + "</w:p></w:hdr>";
        std::string &types = parts["[Content_Types].xml"];
        types.insert(types.find("</Types>"),
                     R"(<Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>)");
        std::string &rels = parts["word/_rels/document.xml.rels"];
        rels.insert(rels.find("</Relationships>"),
                    R"(<Relationship Id="rId20" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)");
    }

    auto merger = loadPackage(m_dir, parts, "reused.docx");
    set_image(*merger, "Picture", m_png.toStdString(), ImageSize{});
    // Searches only the bookmark's paragraph, since the body may hold the extra drawing with a
    // wp:docPr of its own. It is a function and not a stored result because the second set_image
    // replaces the nodes; first is kept as a number for the same reason.
    const auto placed = [&] {
        return elements(merger->document.select_node("//w:p[w:bookmarkStart/@w:name='Picture']").node(), "wp:docPr");
    };
    QCOMPARE(int(placed().size()), 1);
    const std::int64_t first = placed()[0].attribute("id").as_llong();
    QCOMPARE(first, next + expected);
    QCOMPARE(elements(merger->document, "pic:cNvPr")[0].attribute("id").as_llong(), first);

    // A second picture in the same package goes above the first, even where
    // the counter lags behind the ids of the package.
    set_image(*merger, "Picture", m_jpeg.toStdString(), ImageSize{});
    QVERIFY(placed()[0].attribute("id").as_llong() > first);
    const QString out = m_dir.filePath("reused-out.docx");
    merger->save(out.toStdString());
    FK_VERIFY_PACKAGE(out.toStdString());
}

// Uses the JPEG so that the conversion is tested across a save: the bytes under image1.png must
// decode as PNG after reloading, at the unchanged size of 64 x 32.
void TestImagePlacement::survivesSaveAndReload()
{
    auto merger = loadPackage(m_dir, reportPackage());
    set_image(*merger, "Picture", m_jpeg.toStdString(), ImageSize{});
    const QString out = m_dir.filePath("saved.docx");
    merger->save(out.toStdString());
    FK_VERIFY_PACKAGE(out.toStdString());

    DocxMerger reloaded;
    QVERIFY(reloaded.load(out.toStdString()));
    QImage picture;
    const std::string &png = reloaded.parts.at("word/media/image1.png");
    // The format is given explicitly, so JPEG data stored under the .png name would fail here.
    QVERIFY(picture.loadFromData(reinterpret_cast<const uchar *>(png.data()), int(png.size()), "PNG"));
    QCOMPARE(picture.size(), QSize(64, 32));
    QCOMPARE(defaultsFor(reloaded.parts, "png"), 1);
    QCOMPARE(int(elements(reloaded.document, "pic:pic").size()), 1);
}

// Takes the route of a caller who has only IReportMerger. The refused call before load() must
// leave the object usable, and the refused one for an unknown bookmark must not disturb the
// picture already placed, which is then looked for in the saved file.
void TestImagePlacement::mergerInterfaceRunsSetImage()
{
    const QString path = m_dir.filePath("interface.docx");
    write_package(reportPackage(), path.toStdString());
    std::unique_ptr<IReportMerger> merger = make_docx_merger();
    FK_EXPECT_ERROR(merger->setImage("Picture", m_png.toStdString(), ImageSize{}), ReportError::CantOpenTemplate,
                    "setImage before load()");
    QVERIFY(merger->load(path.toStdString()));
    merger->setImage("Picture", m_png.toStdString(), ImageSize{0, 0, 64, 0});
    FK_EXPECT_ERROR(merger->setImage("Nothing", m_png.toStdString(), ImageSize{}), ReportError::InvalidBookmark,
                    "bookmark not found: Nothing");
    const QString out = m_dir.filePath("interface-out.docx");
    merger->save(out.toStdString());
    FK_VERIFY_PACKAGE(out.toStdString());
    const fktest::Parts saved = fktest::readZip(out.toStdString());
    QVERIFY(saved.at("word/media/image1.png") == read_file(m_png.toStdString()));
    // Only the width is bounded here: 64 * 9525 = 609600.
    QVERIFY(saved.at("word/document.xml").find("cx=\"609600\"") != std::string::npos); // 64 px wide
}

// Starts the tests with a QCoreApplication, so no display is needed; QImage works without a GUI
// application. The moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestImagePlacement)
#include "tst_images_placement.moc"
