// Decoding of report pictures: formats, refused files, size limits and the
// in-memory TIFF stream.

#include "ImageCodec.h"
#include "ImagePlacement.h"
#include "ReportException.h"
#include "TiffMemoryStream.h"

#include "MediaFixtures.h"

#include <QImageWriter>
#include <QtTest>

#include <cstdio>
#include <random>
#include <set>
#include <thread>

using namespace folioknit;
using namespace folioknit::docx;
using namespace mediafixtures;

Q_DECLARE_METATYPE(folioknit::ReportError)

namespace {

// Overwrites the 16-bit big-endian height and width of a JPEG's first SOF0/SOF2.
QByteArray patchJpegSize(QByteArray jpeg, int width, int height)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    qFatal("no SOF marker in the JPEG fixture");
}

QByteArray progressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(85);
    if (!writer.write(image))
        qFatal("cannot write a progressive JPEG");
    return bytes;
}

// Makes the symbol counts of the JPEG's first Huffman table add up to more
// than the 256 symbols a table can hold.
QByteArray overfullHuffmanTable(QByteArray jpeg)
{
    const int dht = jpeg.indexOf(QByteArray("\xFF\xC4", 2));
    if (dht < 0)
        qFatal("no DHT marker in the JPEG fixture");
    for (int i = 0; i < 16; ++i)
        jpeg[dht + 5 + i] = char(0x20);
    return jpeg;
}

// A TIFF header with one IFD that declares the size and a strip that is not
// there: what a crafted or truncated file looks like to the reader.
QByteArray tiffHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    QByteArray t("II*\0", 4);
    const auto u16 = [&](std::uint16_t v) { t.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            t.append(char((v >> (8 * i)) & 0xFF));
    };
    u32(8);
    const std::uint16_t entries = 8;
    u16(entries);
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(1);
        u32(value);
    };
    entry(256, 4, width);        // ImageWidth, LONG
    entry(257, 4, height);       // ImageLength
    entry(258, 3, 8);            // BitsPerSample
    entry(259, 3, 1);            // no compression
    entry(262, 3, 1);            // BlackIsZero
    entry(273, 4, 4096);         // StripOffsets: beyond the file
    entry(278, 4, height);       // RowsPerStrip
    entry(279, 4, width * height); // StripByteCounts
    u32(0);
    return t;
}

// A TIFF of 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA) 8-bit samples;
// sample s of pixel (x, y) is value(x, y, s).
template<typename Value>
QByteArray makeTiffSamples(const QString &folder, const QString &name, int width, int height, int samples,
                           Value value)
{
    const QString path = folder + '/' + name;
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        qFatal("cannot create a TIFF fixture");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(1));
    if (samples == 2 || samples == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<unsigned char> row(std::size_t(width) * samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < samples; ++c)
                row[std::size_t(x) * samples + c] = static_cast<unsigned char>(value(x, y, c));
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0)
            qFatal("cannot write a TIFF fixture");
    }
    TIFFClose(tif);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The PNG colour type of the IHDR chunk: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
int pngColourType(const std::string &png)
{
    return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1;
}

QImage decodePng(const std::string &png)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar *>(png.data()), int(png.size()), "PNG");
    return image;
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void channelsFollowThePicture_data();
    void channelsFollowThePicture();
    void refuses_data();
    void refuses();
    void damagedFilesFailCleanly_data();
    void damagedFilesFailCleanly();
    void tiffStreamStaysInsideItsBuffer();
    void pixelAreaArithmeticCannotOverflow();
    void scaleAndExtents_data();
    void scaleAndExtents();
    void emptyFeasibleRangeNamesScalesAndSize();
    void drawingIdsAreUniqueAcrossThreads();

private:
    QTemporaryDir m_dir;
};

void TestImages::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestImages::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("storedUnchanged");
    QTest::addColumn<int>("tolerance");

    const QImage pattern = patternImage(37, 23);
    QTest::newRow("png") << encodeImage(pattern, "PNG") << 37 << 23 << true << 0;
    QTest::newRow("jpeg") << encodeImage(patternImage(64, 48), "JPEG", 95) << 64 << 48 << false << 40;
    QTest::newRow("bmp") << encodeImage(pattern, "BMP") << 37 << 23 << false << 0;
    QTest::newRow("tiff 8 bit") << makeTiff(m_dir.path(), 37, 23, 8) << 37 << 23 << false << 0;
    QTest::newRow("tiff 16 bit") << makeTiff(m_dir.path(), 23, 37, 16, 5) << 23 << 37 << false << 0;
    QTest::newRow("tiff 32767 wide") << makeTiff(m_dir.path(), 32767, 1, 8) << 32767 << 1 << false << 0;
}

void TestImages::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, storedUnchanged);
    QFETCH(int, tolerance);

    const QString path = writeFile(m_dir.path(), QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), bytes);
    const DecodedImage image = load_image_as_png(path.toStdString());
    QCOMPARE(image.width, width);
    QCOMPARE(image.height, height);
    if (storedUnchanged)
        QVERIFY(image.png == toStd(bytes));

    const QImage png = decodePng(image.png);
    QCOMPARE(png.size(), QSize(width, height));
    // The corners tell a flipped or mirrored decode from a right one.
    const QPoint probes[] = {{width / 2, 0}, {0, height - 1}, {width - 1, height - 1}};
    for (const QPoint &p : probes) {
        if (height == 1 && p.y() > 0)
            continue;
        const QColor expected = patternColor(p.x(), p.y());
        QVERIFY2(near(png.pixelColor(p), expected, tolerance),
                 qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")
                                .arg(p.x()).arg(p.y()).arg(png.pixelColor(p).name(), expected.name())));
    }
}

void TestImages::channelsFollowThePicture_data()
{
    // The PNG keeps only the channels that the picture uses: same pixels,
    // less to compress.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<QColor>("topLeft");     // expected pixel (0, 0)
    QTest::addColumn<QColor>("bottomRight"); // expected last pixel
    QTest::addColumn<int>("tolerance");

    const QImage pattern = patternImage(32, 24);
    QImage grey(32, 24, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        std::fill_n(grey.scanLine(y), grey.width(), y < 12 ? 40 : 200);
    const QString folder = m_dir.path();
    const auto greyValue = [](int, int y, int) { return y < 12 ? 40 : 200; };
    const auto withAlpha = [](int, int y, int c) { return c == 1 ? (y < 12 ? 255 : 128) : (y < 12 ? 40 : 200); };
    const auto colour = [](int x, int y, int c) {
        const QColor p = patternColor(x, y);
        // One translucent pixel away from the probes: libtiff hands over
        // unassociated colour premultiplied, which is not what this checks.
        return c == 0 ? p.red() : c == 1 ? p.green() : c == 2 ? p.blue() : (x == 5 && y == 5 ? 64 : 255);
    };
    const auto greyAsRgb = [](int, int y, int) { return y < 12 ? 40 : 200; };

    QTest::newRow("colour jpeg") << encodeImage(pattern, "JPEG", 95) << 2 << patternColor(0, 0)
                                 << patternColor(31, 23) << 40;
    QTest::newRow("grey jpeg") << encodeImage(grey, "JPEG", 95) << 0 << QColor(40, 40, 40) << QColor(200, 200, 200)
                               << 8;
    QTest::newRow("colour bmp") << encodeImage(pattern, "BMP") << 2 << patternColor(0, 0) << patternColor(31, 23)
                                << 0;
    QTest::newRow("grey tiff") << makeTiffSamples(folder, "grey.tif", 32, 24, 1, greyValue) << 0
                               << QColor(40, 40, 40) << QColor(200, 200, 200) << 0;
    QTest::newRow("grey tiff with alpha") << makeTiffSamples(folder, "grey-alpha.tif", 32, 24, 2, withAlpha) << 4
                                          << QColor(40, 40, 40) << QColor(200, 200, 200, 128) << 0;
    QTest::newRow("rgb tiff of grey pixels") << makeTiffSamples(folder, "rgb-grey.tif", 32, 24, 3, greyAsRgb) << 0
                                             << QColor(40, 40, 40) << QColor(200, 200, 200) << 0;
    QTest::newRow("colour tiff") << makeTiffSamples(folder, "rgb.tif", 32, 24, 3, colour) << 2 << patternColor(0, 0)
                                 << patternColor(31, 23) << 0;
    QTest::newRow("colour tiff with alpha") << makeTiffSamples(folder, "rgba.tif", 32, 24, 4, colour) << 6
                                            << patternColor(0, 0) << patternColor(31, 23) << 0;
}

void TestImages::channelsFollowThePicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, colourType);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);
    QFETCH(int, tolerance);

    const QString path = writeFile(m_dir.path(), QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), bytes);
    const DecodedImage image = load_image_as_png(path.toStdString());
    QCOMPARE(pngColourType(image.png), colourType);
    const QImage png = decodePng(image.png);
    QCOMPARE(png.size(), QSize(32, 24));
    if (colourType == 4 || colourType == 6)
        QCOMPARE(png.pixelColor(colourType == 6 ? 5 : 0, colourType == 6 ? 5 : 23).alpha(), colourType == 6 ? 64 : 128);
    const QColor first = png.pixelColor(0, 0);
    const QColor last = png.pixelColor(31, 23);
    QVERIFY2(near(first, topLeft, tolerance) && first.alpha() == topLeft.alpha(), qPrintable(first.name(QColor::HexArgb)));
    QVERIFY2(near(last, bottomRight, tolerance) && last.alpha() == bottomRight.alpha(),
             qPrintable(last.name(QColor::HexArgb)));
}

void TestImages::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReportError>("code");
    QTest::addColumn<QString>("message");

    const QByteArray png = encodeImage(patternImage(8, 8), "PNG");
    const QByteArray jpeg = encodeImage(patternImage(16, 16), "JPEG", 90);
    const QByteArray bmp = encodeImage(patternImage(8, 8), "BMP");
    const auto e = ReportError::CantCopyDocxTemplate;

    QTest::newRow("gif") << makeGif() << e << "unrecognised image format: ";
    QTest::newRow("webp") << QByteArray("RIFF\x1a\0\0\0WEBPVP8 ", 16) << e << "unrecognised image format: ";
    QTest::newRow("bigtiff") << QByteArray("II+\0\x08\0\0\0", 8) << e << "unrecognised image format: ";
    QTest::newRow("text") << QByteArray("just text") << e << "unrecognised image format: ";
    QTest::newRow("empty") << QByteArray() << ReportError::CantOpenTemplate << "image file is empty: ";
    QTest::newRow("png of 20 bytes") << png.left(20) << e << "PNG too small to contain IHDR";
    QByteArray notIhdr = png;
    notIhdr.replace(12, 4, "IDAT");
    QTest::newRow("png without IHDR first") << notIhdr << e << "PNG: first chunk is not IHDR";
    QByteArray zeroWide = png;
    zeroWide.replace(16, 4, QByteArray(4, '\0'));
    QTest::newRow("png zero wide") << zeroWide << e << "PNG: zero width or height";
    QByteArray hugePng = png;
    hugePng.replace(16, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    QTest::newRow("png wider than png allows") << hugePng << e << "PNG: width or height out of range";
    QTest::newRow("truncated jpeg") << jpeg.left(40) << e << "stb_image failed to decode JPEG: ";
    QTest::newRow("jpeg huffman table overfull") << overfullHuffmanTable(jpeg) << e
                                                 << "stb_image failed to decode JPEG: bad DHT header";
    QTest::newRow("jpeg claiming 60000x60000") << patchJpegSize(jpeg, 60000, 60000) << e
                                               << "JPEG image too large: 60000×60000 pixels";
    QByteArray hugeBmp = bmp;
    for (int at : {18, 22}) // width and height, 32-bit little-endian
        hugeBmp.replace(at, 4, QByteArray("\x30\x75\0\0", 4)); // 30000
    QTest::newRow("bmp claiming 30000x30000") << hugeBmp << e << "BMP image too large: 30000×30000 pixels";
    QTest::newRow("bmp truncated") << bmp.left(20) << e << "stb_image failed to decode BMP: ";
    QTest::newRow("tiff 32768 wide") << makeTiff(m_dir.path(), 32768, 1, 8) << e
                                     << "TIFF image too large (> 32767 px per side)";
    QTest::newRow("tiff claiming 30000x30000") << tiffHeaderOnly(30000, 30000) << e
                                               << "TIFF image too large: 30000×30000 pixels";
    QTest::newRow("tiff zero high") << tiffHeaderOnly(16, 0) << e << "";
    QTest::newRow("tiff strip missing") << tiffHeaderOnly(64, 64) << e << "libtiff TIFFReadRGBAImage failed";
    QByteArray truncatedTiff = makeTiff(m_dir.path(), 64, 64, 8, 64);
    truncatedTiff.truncate(truncatedTiff.size() / 2);
    QTest::newRow("tiff truncated") << truncatedTiff << e << "";
    QTest::newRow("tiff ifd outside") << QByteArray("II*\0\xff\xff\xff\x7f", 8) << e
                                      << "libtiff failed to open TIFF stream";
}

void TestImages::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReportError, code);
    QFETCH(QString, message);

    const QString path = writeFile(m_dir.path(), QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), bytes);
    try {
        load_image_as_png(path.toStdString());
        QFAIL("the file was accepted");
    } catch (const ReportException &error) {
        QCOMPARE(error.code(), code);
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
    }
}

void TestImages::damagedFilesFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("jpeg") << encodeImage(patternImage(48, 40), "JPEG", 80);
    QTest::newRow("progressive jpeg") << progressiveJpeg(patternImage(40, 48));
    QTest::newRow("bmp") << encodeImage(patternImage(24, 20), "BMP");
    QTest::newRow("tiff 8 bit") << makeTiff(m_dir.path(), 24, 20, 8, 4);
    QTest::newRow("tiff 16 bit") << makeTiff(m_dir.path(), 20, 24, 16, 3);
}

void TestImages::damagedFilesFailCleanly()
{
    // Bytes overwritten at random (fixed seed) past the signature: every
    // variant must decode or be refused with a ReportException; the
    // sanitizers of the test build report any read or write out of bounds.
    QFETCH(QByteArray, bytes);
    std::mt19937 random(20261221);
    int refused = 0;
    for (int variant = 0; variant < 150; ++variant) {
        QByteArray damaged = bytes;
        std::uniform_int_distribution<int> position(4, int(damaged.size()) - 1);
        std::uniform_int_distribution<int> value(0, 255);
        const int changes = 1 + variant % 8;
        for (int i = 0; i < changes; ++i)
            damaged[position(random)] = char(value(random));
        if (variant % 10 == 9)
            damaged.truncate(position(random));
        const QString path = writeFile(m_dir.path(), QStringLiteral("damaged.bin"), damaged);
        try {
            const DecodedImage image = load_image_as_png(path.toStdString());
            QVERIFY(image.width > 0 && image.height > 0 && !image.png.empty());
        } catch (const ReportException &error) {
            QVERIFY(error.code() == ReportError::CantCopyDocxTemplate);
            ++refused;
        }
    }
    QVERIFY(refused > 0);
}

void TestImages::tiffStreamStaysInsideItsBuffer()
{
    const std::uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    TiffMemoryStream stream{data, sizeof data, 0};
    const toff_t failed = toff_t(-1);

    QCOMPARE(tiff_memory_seek(&stream, 4, SEEK_SET), toff_t(4));
    QCOMPARE(tiff_memory_seek(&stream, toff_t(-5), SEEK_CUR), failed); // before the start
    QCOMPARE(stream.position, std::uint64_t(4));
    QCOMPARE(tiff_memory_seek(&stream, toff_t(-4), SEEK_CUR), toff_t(0));
    QCOMPARE(tiff_memory_seek(&stream, 11, SEEK_SET), failed); // past the end
    QCOMPARE(tiff_memory_seek(&stream, 1, SEEK_END), failed);
    QCOMPARE(tiff_memory_seek(&stream, toff_t(INT64_MIN), SEEK_END), failed);
    QCOMPARE(tiff_memory_seek(&stream, toff_t(-1), SEEK_END), toff_t(9));
    QCOMPARE(tiff_memory_seek(&stream, 3, 42), toff_t(9)); // unknown origin leaves it

    std::uint8_t out[8] = {};
    QCOMPARE(tiff_memory_read(&stream, out, 8), tmsize_t(1));
    QCOMPARE(out[0], std::uint8_t(9));
    QCOMPARE(tiff_memory_read(&stream, out, 8), tmsize_t(0));
    QCOMPARE(tiff_memory_seek(&stream, 0, SEEK_END), toff_t(10));
    QCOMPARE(tiff_memory_read(&stream, out, 8), tmsize_t(0));
    QCOMPARE(tiff_memory_read(&stream, out, -1), tmsize_t(0));
}

void TestImages::pixelAreaArithmeticCannotOverflow()
{
    // 65536 x 65536 wraps to 0 in 32 bits.
    QVERIFY_THROWS_EXCEPTION(ReportException, check_pixel_area(65536, 65536, "TIFF"));
    QVERIFY_THROWS_EXCEPTION(ReportException, check_pixel_area(UINT32_MAX, UINT32_MAX, "TIFF"));
    check_pixel_area(8192, 8192, "TIFF");
    check_pixel_area(kMaxDecodedPixels, 1, "TIFF");
    QVERIFY_THROWS_EXCEPTION(ReportException, check_pixel_area(kMaxDecodedPixels + 1, 1, "TIFF"));
}

void TestImages::scaleAndExtents_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<uint>>("bounds"); // minW, minH, maxW, maxH
    QTest::addColumn<qint64>("cx");
    QTest::addColumn<qint64>("cy");

    QTest::newRow("no bounds") << 640 << 480 << QList<uint>{0, 0, 0, 0} << qint64(6096000) << qint64(4572000);
    QTest::newRow("max width halves") << 640 << 480 << QList<uint>{0, 0, 320, 0} << qint64(3048000) << qint64(2286000);
    QTest::newRow("the tighter maximum wins") << 640 << 480 << QList<uint>{0, 0, 320, 120} << qint64(1524000)
                                              << qint64(1143000);
    QTest::newRow("min width doubles") << 640 << 480 << QList<uint>{1280, 0, 0, 0} << qint64(12192000)
                                       << qint64(9144000);
    QTest::newRow("min below size keeps size") << 640 << 480 << QList<uint>{320, 0, 0, 0} << qint64(6096000)
                                               << qint64(4572000);
    QTest::newRow("equal min and max") << 640 << 480 << QList<uint>{1280, 0, 1280, 0} << qint64(12192000)
                                       << qint64(9144000);
    QTest::newRow("sliver rounds up to one pixel") << 1 << 100000 << QList<uint>{0, 0, 0, 1} << qint64(9525)
                                                   << qint64(9525);
    QTest::newRow("very wide is capped") << 50000 << 10 << QList<uint>{0, 0, 0, 0} << qint64(360000000)
                                         << qint64(95250);
}

void TestImages::scaleAndExtents()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<uint>, bounds);
    QFETCH(qint64, cx);
    QFETCH(qint64, cy);

    const ImageSize size{bounds[0], bounds[1], bounds[2], bounds[3]};
    const double scale = image_scale(width, height, size);
    QCOMPARE(image_extent_emu(width, scale), cx);
    QCOMPARE(image_extent_emu(height, scale), cy);
    // Whatever the bounds, the aspect ratio stays.
    if (cx < 360000000 && cy > 9525)
        QVERIFY(std::abs(double(cx) / double(cy) - double(width) / double(height)) < 1e-6);
}

void TestImages::emptyFeasibleRangeNamesScalesAndSize()
{
    try {
        image_scale(640, 480, ImageSize{1280, 0, 1000, 0});
        QFAIL("accepted");
    } catch (const ReportException &error) {
        QCOMPARE(error.code(), ReportError::InvalidField);
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("ImageSize bounds have empty feasible range: min scale 2.0000 > max scale 1.5625 "
                                "for a 640×480 image"));
    }
}

void TestImages::drawingIdsAreUniqueAcrossThreads()
{
    constexpr int threads = 8, perThread = 2000;
    std::vector<std::vector<std::int32_t>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(next_drawing_id());
        });
    for (std::thread &w : workers)
        w.join();
    std::set<std::int32_t> all;
    for (const auto &list : ids)
        all.insert(list.begin(), list.end());
    QCOMPARE(int(all.size()), threads * perThread);
    QCOMPARE(*all.rbegin() - *all.begin() + 1, threads * perThread); // no gaps either
    QVERIFY(*all.begin() > 1000);
}

QTEST_GUILESS_MAIN(TestImages)
#include "tst_images.moc"
