// The package layer: loading and writing archives, the bounds on what an
// archive may hold, content types, relationships and the theme part.

#include "DocxFixture.h"
#include "PackageChecker.h"
#include "TestSupport.h"

#include <DocxMerger.h>
#include <DocxPackage.h>
#include <IReportMerger.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <zip.h>
#include <zlib.h>

#include <filesystem>

using namespace folioknit;
using namespace folioknit::docx;
using fktest::DocxFixture;

namespace {

// The smallest template the tests start from: one paragraph whose bookmark "Name" encloses the
// text {Name}.
DocxFixture simpleFixture()
{
    return DocxFixture::withBody(fktest::paragraph(fktest::bookmark(1, "Name", fktest::run("{Name}"))));
}

// Turns the parts, which are keyed by name, into a plain list. A list can hold what the keyed form
// cannot: the same name twice, or an entry with a false CRC or size.
std::vector<fktest::RawEntry> rawEntries(const fktest::Parts &parts)
{
    std::vector<fktest::RawEntry> entries;
    for (const auto &[name, data] : parts)
        entries.push_back({name, data});
    return entries;
}

// Raw deflate data (no zlib header), as a zip entry holds it.
std::string rawDeflate(const std::string &data)
{
    // The negative window size, -15, tells zlib to leave out its own header and checksum.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest size the result can have, so the single deflate() call with
    // Z_FINISH has room to complete; the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

// Keeps no state between tests: each one builds its own fixture and, where it needs files, its own
// temporary folder. Slots ending in _data supply the rows for the slot of the same name.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryPart();
    void loadErrors_data();
    void loadErrors();
    void totalSizeIsBounded();
    void inMemoryArchives();
    void writeNeverDestroysThePreviousFile();
    void writeFailuresSayWhy();
    void picturesAreStoredAsTheyAre();
    void contentTypes();
    void relationships_data();
    void relationships();
    void relationshipIds();
    void themePart();
    void workFolders();
    void entitiesAreNeverExpanded();
};

void TestPackage::roundTripKeepsEveryPart()
{
    QTemporaryDir dir;
    DocxFixture f = simpleFixture();
    // Comments and a declaration of another form go; everything else stays.
    f.setPart("word/document.xml",
              std::string("<?xml version='1.0' encoding='utf-8'?><!-- made by hand --><w:document ")
                  + fktest::wordNamespaces + "><w:body><w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>"
                  + "</w:body></w:document>");
    f.addHeaderFooter("header", "header1.xml", fktest::paragraph(fktest::run("Head")));
    f.setPart("customXml/item1.xml", "<?xml version=\"1.0\"?><!-- keep me --><a>first</a>");
    std::vector<fktest::RawEntry> entries = rawEntries(f.parts);
    // A folder entry and a second copy of customXml/item1.xml go in as well. Neither may appear in
    // the output, which is why the number of written parts is compared with f.parts and not with
    // entries.
    entries.push_back({"word/media/", ""});
    entries.push_back({"customXml/item1.xml", "<a>second</a>"});
    const std::string in = dir.filePath("in.docx").toStdString();
    fktest::writeFile(in, fktest::craftZip(entries));

    auto merger = make_docx_merger();
    QVERIFY(merger->load(in));
    const std::string out = dir.filePath("out.docx").toStdString();
    merger->save(out);

    const fktest::Parts written = fktest::readZip(out);
    QCOMPARE(written.size(), f.parts.size());
    for (const auto &[name, bytes] : f.parts) {
        QVERIFY2(written.count(name), name.c_str());
        // The main document is parsed and written anew, so its bytes may differ; it is examined
        // separately below.
        if (name != "word/document.xml")
            QCOMPARE(written.at(name), bytes);
    }
    const std::string document = written.at("word/document.xml");
    // The declaration is 55 characters long, so this compares the whole of it and shows that the
    // form with single quotes was replaced.
    QCOMPARE(document.substr(0, 55), std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
    QVERIFY(document.find("made by hand") == std::string::npos);
    // A run holding a single space is real text in Word; a parser that drops text made only of
    // blanks would join the words around it.
    QVERIFY(document.find("<w:t xml:space=\"preserve\"> </w:t>") != std::string::npos);
    // Of two entries with one name the first is kept, and its comment survives because this part
    // is copied, not parsed and rewritten.
    QCOMPARE(written.at("customXml/item1.xml"), std::string("<?xml version=\"1.0\"?><!-- keep me --><a>first</a>"));
    FK_VERIFY_PACKAGE(out);
}

// Each row is a damaged archive with the error code and message that loading it must give. The
// rows start from the same good fixture and spoil one thing, so the message can be traced to that
// one cause.
void TestPackage::loadErrors_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file; "DIR": a folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");  // exact, or a part when it ends with "…"

    const int open = int(ReportError::CantOpenTemplate);
    const int copy = int(ReportError::CantCopyDocxTemplate);
    // The length is passed explicitly because zip data contains NUL bytes, at which a plain C
    // string would end.
    const auto bytes = [](const std::string &s) { return QByteArray(s.data(), int(s.size())); };
    const fktest::Parts good = simpleFixture().parts;
    const std::string goodZip = simpleFixture().toZip();

    QTest::newRow("missing") << QByteArray() << open << "template not found: %1";
    QTest::newRow("directory") << QByteArray("DIR") << open << "zip_open failed: …";
    QTest::newRow("text file") << QByteArray("just text") << open << "zip_open failed: Not a zip archive";
    // A zip file keeps its directory at the end, so the first half alone has entries but nothing
    // that lists them.
    QTest::newRow("truncated zip") << bytes(goodZip.substr(0, goodZip.size() / 2)) << open << "zip_open failed: …";

    fktest::Parts noDocument = good;
    noDocument.erase("word/document.xml");
    QTest::newRow("no document") << bytes(fktest::craftZip(rawEntries(noDocument))) << copy
                                 << "missing required part: word/document.xml";
    // The archive itself is sound here; only the XML inside is cut short, so the error must come
    // from the parser and not from libzip.
    fktest::Parts badXml = good;
    badXml["word/document.xml"] = "<w:document><w:body>";
    QTest::newRow("bad xml") << bytes(fktest::craftZip(rawEntries(badXml))) << copy << "pugixml parse error: …";

    auto entries = rawEntries(good);
    for (auto &e : entries) {
        if (e.name == "word/document.xml")
            e.crc = 0x12345678;
    }
    QTest::newRow("crc mismatch") << bytes(fktest::craftZip(entries)) << copy
                                  << "zip entry word/document.xml is corrupt: CRC error";

    // A damaged entry is reported as corrupt, not as a short read: deflate
    // data that does not inflate, and deflate data whose CRC is wrong.
    entries = rawEntries(good);
    for (auto &e : entries) {
        if (e.name == "word/document.xml") {
            const auto size = static_cast<std::uint32_t>(e.data.size());
            // Method 8 is deflate, but the first byte, 0xFF, announces a block type that deflate
            // reserves, so unpacking fails at once. The declared sizes, 40 bytes packed and the
            // true length unpacked, give no other reason to refuse the entry.
            e = fktest::RawEntry(e.name, std::string(40, '\xFF'), 8, std::nullopt, 40, size);
        }
    }
    QTest::newRow("inflate error") << bytes(fktest::craftZip(entries)) << copy
                                   << "zip entry word/document.xml is corrupt: …";
    entries = rawEntries(good);
    for (auto &e : entries) {
        if (e.name == "word/document.xml") {
            const auto size = static_cast<std::uint32_t>(e.data.size());
            const std::string packed = rawDeflate(e.data);
            // The data inflates correctly to the declared size, so only the comparison of the
            // checksum at the end can find the damage.
            e = fktest::RawEntry(e.name, packed, 8, 0x12345678u, static_cast<std::uint32_t>(packed.size()), size);
        }
    }
    QTest::newRow("crc mismatch, deflated") << bytes(fktest::craftZip(entries)) << copy
                                            << "zip entry word/document.xml is corrupt: CRC error";

    entries = rawEntries(good);
    for (auto &e : entries) {
        if (e.name == "word/document.xml")
            e.compressedSize = e.uncompressedSize = static_cast<std::uint32_t>(e.data.size() + 5000);
    }
    // With the "…" taken off, the expected text is empty, so this row fixes the error code and
    // leaves the wording open.
    QTest::newRow("declared size beyond the data") << bytes(fktest::craftZip(entries)) << copy << "…";

    entries = rawEntries(good);
    // 1000 packed bytes claim to become 209715200, about 209715 times as many. That is still under
    // the 268435456 bytes allowed for one entry, so the limit on expansion is the one that
    // answers.
    entries.push_back({"word/bomb.xml", std::string(1000, 'x'), 8, std::nullopt, 1000, 200u << 20});
    QTest::newRow("zip bomb") << bytes(fktest::craftZip(entries)) << copy
                              << "zip entry word/bomb.xml expands more than 1000 times — refusing a likely zip bomb";

    entries = rawEntries(good);
    // Both sizes are 0xFFFFFFF0, or 4294967280, so the expansion is 1 to 1 and only the size limit
    // applies. The entry really holds four bytes: the refusal must rest on the declared size.
    entries.push_back({"word/huge.bin", "tiny", 0, std::nullopt, 0xFFFFFFF0u, 0xFFFFFFF0u});
    QTest::newRow("huge declared size") << bytes(fktest::craftZip(entries)) << copy
                                        << "zip entry word/huge.bin is too large (4294967280 bytes; at most "
                                           "268435456 are accepted)";

    entries = rawEntries(good);
    // 20001 empty entries and the fixture's four parts make the 20005 in the message.
    for (int i = 0; i < 20001; ++i)
        entries.push_back({"x/" + std::to_string(i), ""});
    QTest::newRow("too many entries") << bytes(fktest::craftZip(entries)) << copy
                                      << "archive has too many entries (20005; at most 20000 are accepted)";

    // One name for each refused form: a step to the parent folder, a leading slash, a backslash, a
    // "." segment and an empty segment.
    for (const char *name : {"../evil.xml", "/abs.xml", "word\\x.xml", "word/./x.xml", "word//x.xml"}) {
        entries = rawEntries(good);
        entries.push_back({name, "<a/>"});
        // The message shows a backslash doubled, so the name word\x.xml is expected there as
        // word\\x.xml.
        QTest::addRow("name %s", name) << bytes(fktest::craftZip(entries)) << copy
                                       << QString("zip entry name is not a safe part name: \"%1\"")
                                              .arg(QString(name).replace("\\", "\\\\"));
    }
}

// Writes one row's bytes to a file and loads it. Empty bytes mean that no file is made, and the
// bytes "DIR" make a folder in its place.
void TestPackage::loadErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    if (bytes == "DIR")
        QVERIFY(QDir().mkdir(path));
    else if (!bytes.isEmpty())
        fktest::writeFile(path.toStdString(), bytes.toStdString());
    // The path is known only now, since the temporary folder is new for each row. Rows without %1
    // are left alone, because arg() warns when it finds no place marker.
    if (message.contains("%1"))
        message = message.arg(path);

    auto merger = make_docx_merger();
    // 0x2026 is the character "…". It marks an expected text that need only be part of the
    // message, and chopped(1) removes it before the comparison.
    if (message.endsWith(QChar(0x2026))) {
        FK_EXPECT_ERROR_CONTAINS(merger->load(path.toStdString()), static_cast<ReportError>(code),
                                 message.chopped(1).toStdString());
    } else {
        FK_EXPECT_ERROR(merger->load(path.toStdString()), static_cast<ReportError>(code), message.toStdString());
    }
    // The good fixture has this bookmark, so finding it here would mean that a refused template
    // had been loaded in part.
    QVERIFY(!merger->hasBookmark("Name"));
}

void TestPackage::totalSizeIsBounded()
{
    std::vector<fktest::RawEntry> entries{{"a", std::string(60, 'a')}, {"b", std::string(60, 'b')}};
    // Each entry is well within the limits for a single entry; only their sum of 120 bytes can
    // exceed the total set below.
    const std::string zip = fktest::craftZip(entries);
    PartMap parts;
    ArchiveLimits limits;
    limits.maxTotalSize = 100;
    FK_EXPECT_ERROR(read_package_bytes(zip, parts, limits), ReportError::CantCopyDocxTemplate,
                    "archive is too large when unpacked (more than 100 bytes)");
    // A total equal to the limit is accepted: 60 + 60 = 120 passes, while 100 was refused above.
    limits.maxTotalSize = 120;
    QVERIFY(read_package_bytes(zip, parts, limits));
    QCOMPARE(parts.size(), std::size_t(2));
}

void TestPackage::inMemoryArchives()
{
    // The package layer does not depend on Word's part names: a workbook part and an empty part
    // must come back exactly as they went in.
    PartMap parts{{"xl/workbook.xml", "<workbook/>"}, {"[Content_Types].xml", "<Types/>"}, {"empty", ""}};
    const std::string bytes = write_package_bytes(parts);
    PartMap back;
    QVERIFY(read_package_bytes(bytes, back));
    QVERIFY(back == parts);
    PartMap untouched{{"keep", "me"}};
    // Bytes that are not a zip give false and no exception, and the caller's map keeps what it
    // held.
    QVERIFY(!read_package_bytes("not a zip", untouched));
    QCOMPARE(untouched.at("keep"), std::string("me"));
}

void TestPackage::writeNeverDestroysThePreviousFile()
{
    QTemporaryDir dir;
    const std::string in = simpleFixture().writeTo(dir.path().toStdString(), "in.docx");
    auto merger = make_docx_merger();
    QVERIFY(merger->load(in));

    // A folder at the target, empty or not, stays a folder.
    for (const bool withContent : {false, true}) {
        // The folders carry .docx names, so only a look at the file system can tell that the
        // target is not an ordinary file.
        const QString target = dir.filePath(withContent ? "full.docx" : "empty.docx");
        QVERIFY(QDir().mkdir(target));
        if (withContent)
            fktest::writeFile((target + "/inside").toStdString(), "x");
        FK_EXPECT_ERROR(merger->save(target.toStdString()), ReportError::SaveFailed,
                        "cannot save " + target.toStdString() + ": a folder of that name is in the way");
        QVERIFY(QFileInfo(target).isDir());
        // The file inside must still exist in the full folder, and none may have appeared in the
        // empty one.
        QCOMPARE(QFileInfo::exists(target + "/inside"), withContent);
    }
    // A missing folder fails and leaves nothing behind.
    FK_EXPECT_ERROR(merger->save(dir.filePath("no/such/out.docx").toStdString()), ReportError::SaveFailed,
                    "cannot save " + dir.filePath("no/such/out.docx").toStdString() + ": the folder "
                        + dir.filePath("no/such").toStdString() + " does not exist");
    // The save must not create the missing folders, not even the first of them.
    QVERIFY(!QFileInfo::exists(dir.filePath("no")));

    // An existing report is replaced as a whole.
    const std::string target = dir.filePath("report.docx").toStdString();
    fktest::writeFile(target, "old report");
    merger->setClipboardValue("Name", "{Name}", "New");
    merger->save(target);
    QVERIFY(fktest::readZip(target).at("word/document.xml").find("New") != std::string::npos);
    // Hidden files are counted too, so a temporary file left by a failed or finished save would
    // show. The two folders made above are not files and do not count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // in.docx, report.docx
}

// The package writer names the file, says what stands in the way and keeps
// libzip's own text for the details.
void TestPackage::writeFailuresSayWhy()
{
    QTemporaryDir dir;
    const PartMap parts = {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w:document/>"}};
    // Calls write_package() directly and checks the message in pieces: the path, the problem in
    // plain words, then in brackets the libzip call and its text. A failed check inside the lambda
    // returns from the lambda only, so the later cases still run.
    const auto expectFailure = [&](const std::string &path, const std::string &problem) {
        const auto error = fktest::catchReport([&] { write_package(parts, path); });
        QVERIFY2(error.has_value(), path.c_str());
        QCOMPARE(int(error->code()), int(ReportError::SaveFailed));
        const std::string message = error->what();
        const std::string head = "cannot save " + path + ": " + problem + " (zip_";
        QVERIFY2(message.rfind(head, 0) == 0, message.c_str());
        QVERIFY2(message.find(" failed: ") != std::string::npos && message.back() == ')', message.c_str());
    };
    expectFailure(dir.filePath("no/out.docx").toStdString(),
                  "the folder " + dir.filePath("no").toStdString() + " does not exist");
    QVERIFY(QDir(dir.path()).mkpath("locked"));
    {
        fktest::ReadOnlyFolder readOnly(dir.filePath("locked").toStdString());
        // Some processes, such as those run by root, may write to a folder whatever its
        // permissions say; then the case cannot be set up and the test is skipped.
        if (!readOnly.effective())
            QSKIP("cannot take the right to write from this process");
        expectFailure(dir.filePath("locked/out.docx").toStdString(),
                      "the folder " + dir.filePath("locked").toStdString() + " is read-only");
    }
    // The refused write must leave nothing in the folder, not even a partial or temporary file.
    QVERIFY(QDir(dir.filePath("locked")).isEmpty());
    // User words only where they are known; otherwise libzip's text alone.
    QCOMPARE(save_target_problem(dir.filePath("fine.docx").toStdString()), std::string());
}

// Writes the same four parts to a file and to memory, then asks libzip how each entry is stored.
// Both writers must make the same choice.
void TestPackage::picturesAreStoredAsTheyAre()
{
    // PNG and JPEG data are not deflated a second time; everything else is,
    // and every part reads back byte for byte.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(4000, 'p');
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(4000, 'j');
    const std::string text(4000, 't');
    // The name ends in .png but only four of the eight signature bytes are there. Such a part must
    // be deflated, which shows that the content decides and not the extension.
    const std::string pngLike = std::string("\x89PNG", 4) + std::string(4000, 'q'); // no full signature
    const PartMap parts{{"word/media/image1.png", png}, {"word/media/photo.jpeg", jpeg},
                        {"word/document.xml", text}, {"word/media/image2.png", pngLike}};
    const std::map<std::string, zip_uint16_t> expected{{"word/media/image1.png", ZIP_CM_STORE},
                                                       {"word/media/photo.jpeg", ZIP_CM_STORE},
                                                       {"word/document.xml", ZIP_CM_DEFLATE},
                                                       {"word/media/image2.png", ZIP_CM_DEFLATE}};
    QTemporaryDir dir;
    const std::string file = dir.filePath("pictures.docx").toStdString();
    const std::string inMemory = write_package_bytes(parts);
    write_package(parts, file);
    fktest::writeFile(dir.filePath("memory.docx").toStdString(), inMemory);
    for (const std::string &path : {file, dir.filePath("memory.docx").toStdString()}) {
        int code = 0;
        // ZIP_CHECKCONS asks libzip for stricter consistency checks when it opens the archive, so
        // a faulty header fails here.
        zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        QVERIFY(archive);
        for (const auto &[name, method] : expected) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            QCOMPARE(zip_stat(archive, name.c_str(), 0, &stat), 0);
            QVERIFY2(stat.comp_method == method, name.c_str());
        }
        // Closes the archive without writing; it was opened only to be read.
        zip_discard(archive);
        PartMap back;
        QVERIFY(read_package_bytes(read_file(path), back));
        QVERIFY(back == parts);
    }
}

void TestPackage::contentTypes()
{
    // The fixture's parts and the package layer's PartMap are different types, so the entries are
    // copied one by one.
    PartMap parts = [] {
        PartMap p;
        for (const auto &[k, v] : simpleFixture().parts)
            p[k] = v;
        return p;
    }();
    // The new element goes in just before the closing tag and has its extension in capitals, so
    // that the "png" asked for next differs from it only in case.
    parts["[Content_Types].xml"].insert(parts["[Content_Types].xml"].find("</Types>"),
                                        "<Default Extension=\"PNG\" ContentType=\"image/png\"/>");
    const std::string before = parts["[Content_Types].xml"];
    // Extensions compare without regard to case: no second Default.
    ensure_default_content_type(parts, "png", "image/png");
    QCOMPARE(parts["[Content_Types].xml"], before);
    // The first call adds the entry and the second, in capitals, must find it and add nothing.
    ensure_default_content_type(parts, "jpeg", "image/jpeg");
    ensure_default_content_type(parts, "JPEG", "image/jpeg");
    const std::string &types = parts["[Content_Types].xml"];
    // Both spellings of an empty element, with and without a space before the slash, are the same
    // XML, so either is accepted.
    QVERIFY(types.find("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\" />") != std::string::npos
            || types.find("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>") != std::string::npos);
    QCOMPARE(types.find("Extension=\"JPEG\""), std::string::npos);
    // The 21 characters are the part's own declaration. Adding a type edits the part and keeps its
    // declaration, unlike the main document, which gets a new one when it is saved.
    QCOMPARE(types.substr(0, 21), std::string("<?xml version=\"1.0\"?>"));

    ensure_override_content_type(parts, "word/charts/chart1.xml", "application/chart");
    // Part names also compare without regard to case, so this call must not add a second Override.
    // The names are given without the leading slash that PartName carries in the file.
    ensure_override_content_type(parts, "WORD/charts/chart1.xml", "application/chart");
    QCOMPARE(parts["[Content_Types].xml"].find("/WORD/"), std::string::npos);
    QVERIFY(parts["[Content_Types].xml"].find("PartName=\"/word/charts/chart1.xml\"") != std::string::npos);

    // Broken content types: refused, part unchanged.
    PartMap none;
    FK_EXPECT_ERROR(ensure_default_content_type(none, "png", "image/png"), ReportError::CantCopyDocxTemplate,
                    "[Content_Types].xml is missing from the archive");
    PartMap broken{{"[Content_Types].xml", "<Types"}};
    FK_EXPECT_ERROR(ensure_default_content_type(broken, "png", "image/png"), ReportError::CantCopyDocxTemplate,
                    "[Content_Types].xml is not valid XML");
    PartMap rootless{{"[Content_Types].xml", "<Other/>"}};
    FK_EXPECT_ERROR(ensure_default_content_type(rootless, "png", "image/png"), ReportError::CantCopyDocxTemplate,
                    "[Content_Types].xml has no <Types> root");
    // The root is checked before anything is added, so a refused part keeps its bytes.
    QCOMPARE(rootless.at("[Content_Types].xml"), std::string("<Other/>"));
}

// Each row gives the part that holds the relationship, the target as written there and the part
// name it must lead to. An empty result means that no part can be named.
void TestPackage::relationships_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("part");
    QTest::newRow("relative") << "word/document.xml" << "charts/chart1.xml" << "word/charts/chart1.xml";
    QTest::newRow("absolute") << "word/document.xml" << "/word/charts/chart1.xml" << "word/charts/chart1.xml";
    // The target is relative to the folder of the source: from word/charts, ".." leads to word,
    // which gives word/embeddings/Book1.xlsx.
    QTest::newRow("up") << "word/charts/chart1.xml" << "../embeddings/Book1.xlsx" << "word/embeddings/Book1.xlsx";
    QTest::newRow("dot") << "word/document.xml" << "./media/./image1.png" << "word/media/image1.png";
    // From the folder word the first ".." reaches the package root and the second would go above
    // it, so there is no such part.
    QTest::newRow("leaves the package") << "word/document.xml" << "../../x.xml" << "";
    // An empty source stands for the package itself, whose targets start at the root.
    QTest::newRow("package root") << "" << "word/document.xml" << "word/document.xml";
    QTest::newRow("empty") << "word/document.xml" << "" << "";
}

void TestPackage::relationships()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, part);
    QCOMPARE(QString::fromStdString(resolve_relationship_target(source.toStdString(), target.toStdString())), part);
}

void TestPackage::relationshipIds()
{
    pugi::xml_document doc;
    QVERIFY(parse_part(doc, "<Relationships><Relationship Id=\"rId3\"/><Relationship Id=\"rId12\"/>"
                            "<Relationship Id=\"rId7x\"/><Relationship Id=\"rIdFolioKnitTheme\"/>"
                            "<Relationship Id=\"rId\"/><Relationship Id=\"rId99999999999\"/></Relationships>"));
    // Only "rId" followed by a number counts. "rId7x" has a letter at the end, "rId" has no digits
    // and rId99999999999 does not fit a 32-bit int, so 12 is the highest; new ids are counted on
    // from this value.
    QCOMPARE(max_rid_number(doc), 12);
    pugi::xml_document empty;
    QVERIFY(parse_part(empty, "<Relationships/>"));
    QCOMPARE(max_rid_number(empty), 0);

    PartMap parts;
    ensure_document_rels(parts);
    const std::string created = parts.at("word/_rels/document.xml.rels");
    QCOMPARE(created.size(), std::size_t(140));
    // A second call finds the part and must leave it byte for byte as it was, since by then it may
    // hold relationships.
    ensure_document_rels(parts);
    QCOMPARE(parts.at("word/_rels/document.xml.rels"), created);

    const std::string id = add_relationship(parts, "word/_rels/document.xml.rels", "urn:type", "media/image1.png");
    QCOMPARE(id, std::string("rId1"));
    QCOMPARE(add_relationship(parts, "word/_rels/document.xml.rels", "urn:type", "media/image2.png"),
             std::string("rId2"));
    QCOMPARE(relationship_target(parts.at("word/_rels/document.xml.rels"), "rId2"), std::string("media/image2.png"));
    QCOMPARE(relationship_target(parts.at("word/_rels/document.xml.rels"), "rId9"), std::string());
    // Looking up a target in a broken part gives an empty string, the same as an unknown id, while
    // add_relationship() below reports such a part as an error.
    QCOMPARE(relationship_target("<broken", "rId1"), std::string());
    // A given id is kept (the theme's); the next numbered one still counts on.
    QCOMPARE(add_relationship(parts, "word/_rels/document.xml.rels", "urn:theme", "theme/theme1.xml", "rIdTheme"),
             std::string("rIdTheme"));
    // rId1 and rId2 are in use and rIdTheme has no number, so the next id is rId3.
    QCOMPARE(add_relationship(parts, "word/_rels/document.xml.rels", "urn:type", "media/image3.png"),
             std::string("rId3"));
    // One part that does not parse and one that parses but has the wrong root. The messages name
    // only the file, without its folder.
    PartMap broken{{"word/_rels/document.xml.rels", "<Relationships"}, {"word/x/_rels/a.xml.rels", "<Other/>"}};
    FK_EXPECT_ERROR(add_relationship(broken, "word/_rels/document.xml.rels", "urn:type", "t"),
                    ReportError::CantCopyDocxTemplate, "document.xml.rels is not valid XML");
    FK_EXPECT_ERROR(add_relationship(broken, "word/x/_rels/a.xml.rels", "urn:type", "t"),
                    ReportError::CantCopyDocxTemplate, "a.xml.rels has no <Relationships> root");
    // The relationships of a part lie in a _rels folder beside it, under the part's file name with
    // .rels added.
    QCOMPARE(rels_part_name("word/charts/chart1.xml"), std::string("word/charts/_rels/chart1.xml.rels"));
    QCOMPARE(rels_part_name("word/document.xml"), std::string("word/_rels/document.xml.rels"));
}

// Follows the theme through its whole course: a chart makes one necessary, inject_theme_part()
// adds it under a free name, and the check must then be satisfied.
void TestPackage::themePart()
{
    const char *chartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
    DocxFixture f = simpleFixture();
    f.setPart("word/charts/chart1.xml", "<c:chartSpace xmlns:c=\"urn:c\"/>")
        .addOverride("word/charts/chart1.xml", chartType)
        .addDocumentRelationship("rId5", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart",
                                 "charts/chart1.xml");
    // An unrelated theme1.xml already there: the new one is theme2.xml.
    f.setPart("word/theme/theme1.xml", std::string(builtin_theme_part()))
        .addOverride("word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    PartMap parts(f.parts.begin(), f.parts.end());
    // The theme1.xml in the package has no relationship from the document, so its presence alone
    // does not count as having a theme.
    QVERIFY(needs_theme_part(parts));
    inject_theme_part(parts);
    QVERIFY(parts.count("word/theme/theme2.xml"));
    QVERIFY(parts.at("word/_rels/document.xml.rels").find("Id=\"rIdFolioKnitTheme\"") != std::string::npos);
    // The target is written relative to the folder word, where the main document lies, so
    // word/theme/theme2.xml becomes theme/theme2.xml.
    QVERIFY(parts.at("word/_rels/document.xml.rels").find("Target=\"theme/theme2.xml\"") != std::string::npos);
    // The answer must change after the injection, or a second call would add another theme.
    QVERIFY(!needs_theme_part(parts));
    QVERIFY(fktest::isStrictXml(std::string(builtin_theme_part())));
    // The checker examines the package as a whole, including what the injection changed.
    const auto problems = fktest::checkPackage(fktest::Parts(parts.begin(), parts.end()));
    QVERIFY2(problems.empty(), fktest::joinProblems(problems).c_str());

    const fktest::Parts plain = simpleFixture().parts;
    PartMap noCharts(plain.begin(), plain.end());
    // Without a chart no theme is asked for, so plain templates are not given a part they never
    // had.
    QVERIFY(!needs_theme_part(noCharts));
}

void TestPackage::workFolders()
{
    const std::filesystem::path a = make_work_folder();
    const std::filesystem::path b = make_work_folder();
    QVERIFY(a != b);
    QVERIFY(std::filesystem::is_directory(a));
    // Only the owner may read, write or enter the folder. The mask leaves out bits such as
    // set-group-ID, which a folder can inherit from its parent.
    QCOMPARE(std::filesystem::status(a).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // remove() takes away a folder only when it is empty and throws otherwise, so this also shows
    // that a new work folder has nothing in it.
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

void TestPackage::entitiesAreNeverExpanded()
{
    // Internal entities (nested ones too: "billion laughs") and an external
    // one naming a local file: none is expanded or read, the document type
    // is dropped and the references stay literal text.
    QTemporaryDir dir;
    const std::string secret = dir.filePath("secret.txt").toStdString();
    fktest::writeFile(secret, "SECRET-CONTENT");
    // Each further entity holds ten references to the one before it, so l1 stands for 10 copies
    // and l9 for 1000000000 copies of the five letters, about 5 GB if it were expanded.
    std::string laughs = "<!ENTITY l0 \"LAUGH\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    DocxFixture f = simpleFixture();
    f.setPart("word/document.xml",
              "<?xml version=\"1.0\"?><!DOCTYPE w:document [" + laughs + "<!ENTITY ext SYSTEM \"file://" + secret
                  + "\">]><w:document " + fktest::wordNamespaces
                  + "><w:body><w:p><w:bookmarkStart w:id=\"1\" w:name=\"Name\"/><w:r><w:t>{Name} &l9; &ext;</w:t>"
                    "</w:r><w:bookmarkEnd w:id=\"1\"/></w:p></w:body></w:document>");
    const std::string in = f.writeTo(dir.path().toStdString(), "entities.docx");
    auto merger = make_docx_merger();
    QVERIFY(merger->load(in));
    // The bookmark shares its run with the entity references, so filling it handles that text and
    // must not expand them either.
    merger->setClipboardValue("Name", "{Name}", "Filled");
    const std::string out = dir.filePath("out.docx").toStdString();
    merger->save(out);
    const std::string document = fktest::readZip(out).at("word/document.xml");
    // The document must still be filled as usual: the document type is dropped, but the template
    // is not refused.
    QVERIFY(document.find("Filled") != std::string::npos);
    QVERIFY(document.find("LAUGH") == std::string::npos);
    QVERIFY(document.find("SECRET-CONTENT") == std::string::npos);
    QVERIFY(document.find("DOCTYPE") == std::string::npos);
    // A ceiling far below the size of even a partly expanded l9, so growth would show even if the
    // text itself looked different.
    QVERIFY(document.size() < 4096);
    FK_VERIFY_PACKAGE(out);
}

// The tests need no window system, so main() is made with a QCoreApplication only.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
