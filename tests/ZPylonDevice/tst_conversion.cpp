// Frame conversion from pylon images to ZImage, on deterministic emulator
// frames: every pixel type, exact 12-bit values, tiny and padded frames, and
// the reuse of the target's storage.
#include "PylonTestSupport.h"

#include <ZPFrameConverter.h>

#include <QtTest/QtTest>

#include <cstring>

using namespace Pylon;

namespace {

// A pylon image holding the emulator's frame for the layout, with paddingX
// bytes (0xEE) after each row.
CPylonImage frame(const PylonEmu::CameraDescription &desc, EPixelType type, unsigned w, unsigned h,
                  size_t paddingX = 0)
{
    // The emulator hands out rows without padding, while the image may have padding, so the bytes
    // go over row by row. For BayerGR8, 9 wide with padding 3, a source row is 9 bytes and the
    // rows of the image start 12 bytes apart.
    const std::vector<std::uint8_t> tight = PylonEmu::makeFrame(desc, type, w, h);
    CPylonImage image;
    image.Reset(type, w, h, paddingX);
    size_t stride = 0;
    image.GetStride(stride);
    auto *dst = static_cast<std::uint8_t *>(image.GetBuffer());
    // The marker bytes cover the whole buffer first and the pixels then overwrite all but the
    // padding. A conversion that takes padding for pixels shifts the later rows, and the pixel
    // comparisons show it.
    std::memset(dst, 0xEE, stride * h);
    const size_t row = ComputeRowBytes(type, w);
    for (unsigned y = 0; y < h; ++y)
        std::memcpy(dst + y * stride, tight.data() + y * row, row);
    return image;
}

// The expected sample of the Ramp pattern, computed here apart from the emulator. Colour counts
// red 0, green 1, blue 2, so pixel (1, 1) gives 20, 23 and 26. The mask is the sample's range:
// 0xFF for 8 bits, 0xFFF for 12 bits.
unsigned ramp(int x, int y, int colour, unsigned mask = 0xFF)
{
    return (7u * unsigned(x) + 13u * unsigned(y) + 3u * unsigned(colour)) & mask;
}

// The source column/row a target pixel shows after the edge repetition.
int edgeSource(int i, int n)
{
    // With n = 12, index 10 shows 8 and index 11 shows 9; with n = 4, 2 shows 0 and 3 shows 1. The
    // step of two keeps the Bayer phase, so a repeated sample still has the colour its position
    // calls for. Below 4 nothing is repeated.
    if (n >= 4 && i >= n - 2)
        return i - 2;
    return i;
}

} // namespace

// Qt Test runs each test slot once for every row that the slot of the same name ending in _data
// has added. The columns are fetched by name and type, so a change to a column must be made in
// both slots.
class TestConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pixelTypes_data();
    void pixelTypes();
    void flat12BitIsShiftedExactly_data();
    void flat12BitIsShiftedExactly();
    void tinyAndPaddedFrames_data();
    void tinyAndPaddedFrames();
    void targetReuseAndValueSemantics();
};

void TestConversion::pixelTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("colorFormat");
    QTest::addColumn<int>("channel");
    // The 8-bit Bayer rows keep their mosaic, so each of the four layouts expects a format code of
    // its own. All other rows expect code 1, the interleaved colour image that is read through
    // constBgr8 or constBgr16.
    QTest::newRow("BayerGR8") << int(PixelType_BayerGR8) << 12 << 0;
    QTest::newRow("BayerRG8") << int(PixelType_BayerRG8) << 11 << 0;
    QTest::newRow("BayerGB8") << int(PixelType_BayerGB8) << 10 << 0;
    QTest::newRow("BayerBG8") << int(PixelType_BayerBG8) << 9 << 0;
    QTest::newRow("Mono8") << int(PixelType_Mono8) << 1 << 0;
    QTest::newRow("Mono12") << int(PixelType_Mono12) << 1 << 0;
    QTest::newRow("RGB8") << int(PixelType_RGB8packed) << 1 << 0;
    QTest::newRow("BGR8") << int(PixelType_BGR8packed) << 1 << 0;
    // The two 12-bit Bayer rows come out as colour with channel code 2, 16 bits a sample. Mono12,
    // although it has 12 bits too, is expected with 8-bit channels.
    QTest::newRow("BayerGB12") << int(PixelType_BayerGB12) << 1 << 2;
    QTest::newRow("BayerGB12Packed") << int(PixelType_BayerGB12Packed) << 1 << 2;
}

void TestConversion::pixelTypes()
{
    QFETCH(int, type);
    QFETCH(int, colorFormat);
    QFETCH(int, channel);
    const EPixelType t = EPixelType(type);
    // Both sides are even, so the frame holds whole Bayer cells and a packed 12-bit row ends on a
    // full byte: 12 pixels take 18 bytes. The largest ramp value is 77 + 117 + 6 = 200, so nothing
    // wraps in 8 bits.
    const int w = 12, h = 10;
    PylonEmu::CameraDescription desc;
    desc.pattern = PylonEmu::CameraDescription::Ramp;
    CPylonImage source = frame(desc, t, w, h);
    CImageFormatConverter converter;
    ZImage target;
    const ZImage image = ZPFrameConverter::convert(converter, source, target);

    QCOMPARE(image.width(), w);
    QCOMPARE(image.height(), h);
    QCOMPARE(int(image.colorFormat()), colorFormat);
    QCOMPARE(int(image.channel()), channel);

    if (colorFormat != 1) {
        // Raw Bayer: the sensor bytes, with the two last columns and rows
        // repeating the ones two before them.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                QCOMPARE(unsigned(image.constGrey8().at(x, y)), ramp(edgeSource(x, w), edgeSource(y, h), 0));
        return;
    }
    if (channel == 2)
        return; // the exact 12-bit values are checked on flat frames below
    const auto px = image.constBgr8();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = edgeSource(x, w), sy = edgeSource(y, h);
            const ZDIP::Bgr8 p = px.at(x, y);
            if (t == PixelType_Mono8 || t == PixelType_Mono12) {
                // Mono12 loses its four low bits on the way to 8 bits. At (9, 7) the ramp is 63 +
                // 91 = 154, which gives 9 for Mono12 and stays 154 for Mono8.
                const unsigned grey = t == PixelType_Mono12 ? ramp(sx, sy, 0, 0xFFF) >> 4 : ramp(sx, sy, 0);
                // Monochrome becomes grey colour, not a grey image.
                QCOMPARE(unsigned(p.b), grey);
                QCOMPARE(unsigned(p.g), grey);
                QCOMPARE(unsigned(p.r), grey);
            } else {
                // RGB8 and BGR8 share these expectations: the ramp is tied to the colour and not
                // to the byte position, so a conversion that mixes up the two orders swaps red and
                // blue and fails.
                QCOMPARE(unsigned(p.r), ramp(sx, sy, 0));
                QCOMPARE(unsigned(p.g), ramp(sx, sy, 1));
                QCOMPARE(unsigned(p.b), ramp(sx, sy, 2));
            }
        }
    }
}

void TestConversion::flat12BitIsShiftedExactly_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("BayerGB12") << int(PixelType_BayerGB12);
    QTest::newRow("BayerGB12Packed") << int(PixelType_BayerGB12Packed);
}

void TestConversion::flat12BitIsShiftedExactly()
{
    QFETCH(int, type);
    PylonEmu::CameraDescription desc;
    desc.pattern = PylonEmu::CameraDescription::Flat;
    desc.flat[0] = 0x0ABC; // R
    desc.flat[1] = 0x0123; // G
    desc.flat[2] = 0x0456; // B
    // The three colours differ in every hex digit, so a swapped channel, a wrong shift or a
    // wrongly unpacked nibble changes at least one result.
    CPylonImage source = frame(desc, EPixelType(type), 8, 6);
    CImageFormatConverter converter;
    ZImage target;
    const ZImage image = ZPFrameConverter::convert(converter, source, target);
    QCOMPARE(int(image.colorFormat()), 1);
    QCOMPARE(int(image.channel()), 2);
    // A flat colour survives any interpolation; R and B change places and
    // each 12-bit sample moves to the top of 16 bits.
    const auto px = image.constBgr16();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            QCOMPARE(unsigned(px.at(x, y).b), 0x4560u);
            QCOMPARE(unsigned(px.at(x, y).g), 0x1230u);
            QCOMPARE(unsigned(px.at(x, y).r), 0xABC0u);
        }
    }
}

void TestConversion::tinyAndPaddedFrames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("paddingX");
    // Sizes below 4 leave the edge as it is, 4x4 is the smallest frame with repetition in both
    // directions, and 2x7 has it in the rows only.
    QTest::newRow("BayerBG8 1x1") << int(PixelType_BayerBG8) << 1 << 1 << 0;
    QTest::newRow("BayerBG8 3x3") << int(PixelType_BayerBG8) << 3 << 3 << 0;
    QTest::newRow("BayerBG8 2x7") << int(PixelType_BayerBG8) << 2 << 7 << 0;
    QTest::newRow("BayerBG8 4x4") << int(PixelType_BayerBG8) << 4 << 4 << 0;
    QTest::newRow("RGB8 3x2") << int(PixelType_RGB8packed) << 3 << 2 << 0;
    QTest::newRow("Mono8 2x2") << int(PixelType_Mono8) << 2 << 2 << 0;
    QTest::newRow("BayerGB12 2x2") << int(PixelType_BayerGB12) << 2 << 2 << 0;
    // In the padded rows the distance between lines differs from the row's own bytes: 10 + 16 = 26
    // for Bayer, 30 + 16 = 46 for RGB8, and 9 + 3 = 12 with an odd width.
    QTest::newRow("BayerBG8 padded") << int(PixelType_BayerBG8) << 10 << 6 << 16;
    QTest::newRow("BayerGR8 padded odd") << int(PixelType_BayerGR8) << 9 << 5 << 3;
    QTest::newRow("RGB8 padded") << int(PixelType_RGB8packed) << 10 << 6 << 16;
}

void TestConversion::tinyAndPaddedFrames()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, paddingX);
    const EPixelType t = EPixelType(type);
    PylonEmu::CameraDescription desc;
    desc.pattern = PylonEmu::CameraDescription::Ramp;
    CPylonImage source = frame(desc, t, unsigned(width), unsigned(height), size_t(paddingX));
    CImageFormatConverter converter;
    ZImage target;
    // Out-of-bounds reads and writes show under AddressSanitizer; a sheared
    // image shows in the values.
    const ZImage image = ZPFrameConverter::convert(converter, source, target);
    QCOMPARE(image.width(), width);
    QCOMPARE(image.height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = edgeSource(x, width), sy = edgeSource(y, height);
            // For 16-bit results only the size is compared here; the 2x2 12-bit row is in the
            // table for the memory accesses of its conversion.
            if (image.channel() == ZDIP::CH_16U)
                continue;
            if (image.colorFormat() != ZDIP::CF_BGR) {
                QCOMPARE(unsigned(image.constGrey8().at(x, y)), ramp(sx, sy, 0));
            } else if (t == PixelType_RGB8packed) {
                QCOMPARE(unsigned(image.constBgr8().at(x, y).r), ramp(sx, sy, 0));
                QCOMPARE(unsigned(image.constBgr8().at(x, y).b), ramp(sx, sy, 2));
            } else {
                // What remains is Mono8, where the three channels carry the same grey, so one of
                // them is enough.
                QCOMPARE(unsigned(image.constBgr8().at(x, y).g), ramp(sx, sy, 0));
            }
        }
    }
}

void TestConversion::targetReuseAndValueSemantics()
{
    PylonEmu::CameraDescription ramp1;
    ramp1.pattern = PylonEmu::CameraDescription::Ramp;
    PylonEmu::CameraDescription flat;
    flat.pattern = PylonEmu::CameraDescription::Flat;
    flat.flat[0] = flat.flat[1] = flat.flat[2] = 0x42;
    CImageFormatConverter converter;
    ZImage target;

    CPylonImage a = frame(ramp1, PixelType_BayerBG8, 16, 8);
    const uchar *storage = nullptr;
    {
        // The inner block matters: the returned image must be gone before the next conversion,
        // because a copy that is still held would keep the target from using its storage again.
        // Only the address outlives the block, and it is compared, never read.
        const ZImage first = ZPFrameConverter::convert(converter, a, target);
        storage = target.constData();
    }
    // Equal header, no outstanding copy: the storage is reused.
    CPylonImage b = frame(flat, PixelType_BayerBG8, 16, 8);
    // This result is kept alive on purpose, unlike the first one, so that the next conversion
    // meets a target with an outstanding copy.
    ZImage held = ZPFrameConverter::convert(converter, b, target);
    QCOMPARE(target.constData(), storage);

    // The frame handed on stays as it was while the target takes the next one.
    const ZImage before = held;
    CPylonImage c = frame(ramp1, PixelType_BayerBG8, 16, 8);
    const ZImage next = ZPFrameConverter::convert(converter, c, target);
    QCOMPARE(held, before);
    // The comparison with the earlier copy would also pass if both shared pixels that had been
    // overwritten, so a known value is checked as well. At (5, 5) the flat frame has 0x42 = 66 and
    // the ramp 35 + 65 = 100, so the two frames cannot be confused.
    QCOMPARE(unsigned(held.constGrey8().at(5, 5)), 0x42u);
    QCOMPARE(unsigned(next.constGrey8().at(5, 5)), ramp(5, 5, 0));

    // Another size re-creates the target.
    CPylonImage d = frame(ramp1, PixelType_BayerBG8, 20, 8);
    const ZImage other = ZPFrameConverter::convert(converter, d, target);
    QCOMPARE(other.width(), 20);
    QCOMPARE(target.width(), 20);
}

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
