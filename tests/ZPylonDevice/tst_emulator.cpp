// The emulated camera itself, as far as the plug-in's tests lean on it: the
// frames it makes (number in the pixels, distinct colours), its converter
// against the image library's demosaic, and its description files.
#include "PylonTestSupport.h"

#include <ZPDevice.h>

#include <ZImage.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

using namespace zptest;
using namespace Pylon;

namespace {

// The emulator's frame as a pylon image.
CPylonImage imageOf(const std::vector<std::uint8_t> &bytes, EPixelType type, unsigned w, unsigned h)
{
    // The image is set up without padding, so one copy fits all rows. The copied length is that of
    // the vector, which must therefore have been made for the same type and size.
    CPylonImage image;
    image.Reset(type, w, h);
    std::memcpy(image.GetBuffer(), bytes.data(), bytes.size());
    return image;
}

ZDIP::ColorFormat zdipLayout(EPixelType type)
{
    // Types that are not listed also end in the default, so this is meant for the 8-bit Bayer
    // types. The caller picks the layout of BayerGB12 itself.
    switch (type) {
    case PixelType_BayerGB8: return ZDIP::CF_BayerGB;
    case PixelType_BayerRG8: return ZDIP::CF_BayerRG;
    case PixelType_BayerGR8: return ZDIP::CF_BayerGR;
    default: return ZDIP::CF_BayerBG;
    }
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &json)
{
    const QString path = dir.filePath(QStringLiteral("cameras.pylonemu.json"));
    QFile f(path);
    // An empty path tells the caller that the file could not be opened. After success the file
    // object closes when the function returns, so a reader of the path finds the complete text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(json);
    return path;
}

QStringList serials()
{
    // Asks the factory, as an application would, and keeps its order, which one test compares
    // exactly.
    DeviceInfoList_t list;
    CTlFactory::GetInstance().EnumerateDevices(list);
    QStringList out;
    for (const CDeviceInfo &i : list)
        out << QString::fromStdString(i.GetSerialNumber().toStd());
    return out;
}

} // namespace

class TestEmulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_session = std::make_unique<EmuSession>(); }
    void cleanup() { m_session.reset(); }
    void frameNumberInThePixels_data();
    void frameNumberInThePixels();
    void swappedLayoutShowsEverywhere();
    void converterAgreesWithTheImageLibrary_data();
    void converterAgreesWithTheImageLibrary();
    void descriptionFileOptions();
    void framesWithinTheBufferLimitLoad_data();
    void framesWithinTheBufferLimitLoad();
    void badDescriptionFileAddsNothing_data();
    void badDescriptionFileAddsNothing();

private:
    std::unique_ptr<EmuSession> m_session;
};

void TestEmulator::frameNumberInThePixels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<quint64>("frame");
    for (EPixelType t : {PixelType_BayerBG8, PixelType_BayerGR8, PixelType_BayerGB12, PixelType_BayerGB12Packed,
                         PixelType_Mono8, PixelType_Mono12, PixelType_RGB8packed, PixelType_BGR8packed}) {
        const QByteArray name = QByteArray::number(int(t), 16);
        // Frame 1 sets a single bit, while the other number has bits set in all four bytes, so a
        // number that is cut short or has its bytes in the wrong order cannot pass. The row name
        // starts with the pixel type in hex.
        QTest::newRow(name + " frame 1") << int(t) << quint64(1);
        QTest::newRow(name + " frame 0xA5C3F0E1") << int(t) << quint64(0xA5C3F0E1);
    }
}

void TestEmulator::frameNumberInThePixels()
{
    QFETCH(int, type);
    QFETCH(quint64, frame);
    const EPixelType t = EPixelType(type);
    // This size is large enough for all 32 bits of the number, which is also checked below.
    const unsigned w = 160, h = 40;
    // Dark or bright exposure does not touch the number.
    for (double exposure : {50.0, 1000.0, 50000.0}) {
        const CPylonImage raw = imageOf(PylonEmu::makeFrame(camera("E1"), t, w, h, frame, exposure), t, w, h);
        CImageFormatConverter converter;
        // Everything is turned into RGB8 first, so one way of reading serves all eight pixel types
        // and the number must also survive the demosaic.
        converter.OutputPixelFormat = PixelType_RGB8packed;
        CPylonImage rgb;
        converter.Convert(rgb, raw);
        const auto *px = static_cast<const std::uint8_t *>(rgb.GetBuffer());
        // Three bytes per pixel, with green in the middle: pixel (2, 1) is at (160 + 2) * 3 + 1 =
        // 487. This relies on the converted image having no padding.
        const auto green = [&](unsigned x, unsigned y) { return unsigned(px[(y * w + x) * 3 + 1]); };
        QCOMPARE(PylonEmu::readFrameNumber(green, w, h, 255), std::uint32_t(frame));
    }
    QCOMPARE(PylonEmu::frameNumberBits(w, h), 32);
    // A smaller frame has room for fewer bits, 9 at 16x16 and none at 5x5, so tests that read
    // numbers from frames need a size that holds the numbers they expect.
    QCOMPARE(PylonEmu::frameNumberBits(16, 16), 9);
    QCOMPARE(PylonEmu::frameNumberBits(5, 5), 0);
    // Consecutive frames differ, beyond their numbers: the scene moves.
    const auto a = PylonEmu::makeFrame(camera("E1"), t, w, h, frame);
    const auto b = PylonEmu::makeFrame(camera("E1"), t, w, h, frame + 1);
    // The first 32 rows are left out because the number itself would make them differ. For the
    // packed 12-bit type a row is 240 bytes, so the comparison starts at byte 7680 and covers the
    // last 8 rows.
    const size_t below = ComputeRowBytes(t, w) * 32;
    QVERIFY(std::memcmp(a.data() + below, b.data() + below, a.size() - below) != 0);
}

void TestEmulator::swappedLayoutShowsEverywhere()
{
    // Red is the brightest colour of the scene and blue the darkest, at every
    // pixel: read with the wrong layout, every pixel shows it.
    const int w = 96, h = 64;
    const auto bytes = PylonEmu::makeFrame(camera("E2"), PixelType_BayerRG8, w, h);
    // The same bytes are read once with their true layout and once with red and blue exchanged.
    for (ZDIP::ColorFormat layout : {ZDIP::CF_BayerRG, ZDIP::CF_BayerBG}) {
        ZImage raw(w, h, layout, ZDIP::CH_8U);
        // Copying line by line through scanLine keeps the test independent of the distance between
        // lines in the image.
        for (int y = 0; y < h; ++y)
            std::memcpy(raw.scanLine(y), bytes.data() + y * w, size_t(w));
        const ZImage bgr = raw.convert(ZDIP::CF_BGR, ZDIP::CH_8U);
        int redOverBlue = 0;
        for (int y = 20; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const ZDIP::Bgr8 p = bgr.constBgr8().at(x, y);
                redOverBlue += p.r > p.b ? 1 : 0;
            }
        // There is no middle ground: all 96 * 44 = 4224 counted pixels are redder than blue with
        // the right layout, and not a single one with the wrong layout.
        QCOMPARE(redOverBlue, layout == ZDIP::CF_BayerRG ? w * (h - 20) : 0);
    }
}

void TestEmulator::converterAgreesWithTheImageLibrary_data()
{
    QTest::addColumn<int>("type");
    for (EPixelType t : {PixelType_BayerBG8, PixelType_BayerGB8, PixelType_BayerRG8, PixelType_BayerGR8,
                         PixelType_BayerGB12})
        QTest::newRow(QByteArray::number(int(t), 16)) << int(t);
}

void TestEmulator::converterAgreesWithTheImageLibrary()
{
    // One demosaic for both: the same pixels for every size, one pixel wide
    // or high included, and for random samples (no smooth scene to hide a
    // difference).
    QFETCH(int, type);
    const EPixelType t = EPixelType(type);
    const bool wide = t == PixelType_BayerGB12;
    // The type is the seed, so each run uses the same samples and a reported difference can be
    // reproduced.
    std::mt19937 random(type);
    for (unsigned h = 1; h <= 7; ++h) {
        for (unsigned w = 1; w <= 9; ++w) {
            CPylonImage raw;
            raw.Reset(t, w, h);
            // The same random samples go into two containers, a pylon image for the emulator's
            // converter and a ZImage for the library, so that any difference in the output comes
            // from the demosaic.
            ZImage image(int(w), int(h), wide ? ZDIP::CF_BayerGB : zdipLayout(t), wide ? ZDIP::CH_16U : ZDIP::CH_8U);
            auto *src = static_cast<std::uint8_t *>(raw.GetBuffer());
            for (unsigned y = 0; y < h; ++y)
                for (unsigned x = 0; x < w; ++x) {
                    if (wide) {
                        const std::uint16_t v = std::uint16_t(random() & 0x0FFF);
                        // The 12-bit sample is stored low byte first: 0x0ABC becomes BC, 0A. The
                        // ZImage gets the same unshifted number, so the results can be compared
                        // without scaling.
                        src[(y * w + x) * 2] = std::uint8_t(v & 0xFF);
                        src[(y * w + x) * 2 + 1] = std::uint8_t(v >> 8);
                        image.grey16().at(int(x), int(y)) = v;
                    } else {
                        const std::uint8_t v = std::uint8_t(random());
                        src[y * w + x] = v;
                        image.grey8().at(int(x), int(y)) = v;
                    }
                }
            CImageFormatConverter converter;
            // The 12-bit case needs 16-bit output, as 8 bits would hide differences in the low
            // bits. That output has red first, while the 8-bit one has blue first like the
            // library, so only the wide branch below has to swap.
            converter.OutputPixelFormat = wide ? PixelType_RGB16packed : PixelType_BGR8packed;
            CPylonImage out;
            converter.Convert(out, raw);
            const ZImage bgr = image.convert(ZDIP::CF_BGR, image.channel());
            for (unsigned y = 0; y < h; ++y)
                for (unsigned x = 0; x < w; ++x) {
                    unsigned sdk[3], lib[3];
                    if (wide) {
                        const auto *o = static_cast<const std::uint16_t *>(out.GetBuffer()) + (y * w + x) * 3;
                        sdk[0] = o[2], sdk[1] = o[1], sdk[2] = o[0]; // RGB to BGR
                        const ZDIP::Bgr16 p = bgr.constBgr16().at(int(x), int(y));
                        lib[0] = p.b, lib[1] = p.g, lib[2] = p.r;
                    } else {
                        const auto *o = static_cast<const std::uint8_t *>(out.GetBuffer()) + (y * w + x) * 3;
                        sdk[0] = o[0], sdk[1] = o[1], sdk[2] = o[2];
                        const ZDIP::Bgr8 p = bgr.constBgr8().at(int(x), int(y));
                        lib[0] = p.b, lib[1] = p.g, lib[2] = p.r;
                    }
                    // Both sides are now blue, green, red. The message names the size, the pixel
                    // and both values, since this loop covers 63 frame sizes in one data row.
                    for (int c = 0; c < 3; ++c)
                        QVERIFY2(sdk[c] == lib[c],
                                 qPrintable(QStringLiteral("%1x%2 at (%3, %4) colour %5: %6 against %7")
                                                .arg(w).arg(h).arg(x).arg(y).arg(c).arg(sdk[c]).arg(lib[c])));
                }
        }
    }
}

void TestEmulator::descriptionFileOptions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The heartbeat settings are the reverse of what the device classes have by themselves, so the
    // nodes checked below can only follow the file. The number 3 for the extra node lies inside
    // its own range of 0 to 7.
    const QString path = writeFile(dir, R"({
        "cameras": [
            { "serial": "O1", "deviceClass": "BaslerUsb", "heartbeat": true, "pattern": "flat", "flat": [200, 100, 50],
              "pixelFormat": "BayerBG8", "sensorWidth": 32, "sensorHeight": 24,
              "extraNodes": [ { "kind": "Integer", "name": "SequenceSetIndex", "value": 3, "min": 0, "max": 7,
                                "access": "RW", "visibility": "Expert", "parent": "AcquisitionControls" } ] },
            { "serial": "O2", "deviceClass": "BaslerGigE", "heartbeat": false, "fps": 0,
              "autoExposureTarget": 0.3 }
        ] })");
    std::string error;
    QVERIFY2(PylonEmu::loadDescriptionFile(path.toStdString(), &error), error.c_str());
    QCOMPARE(serials(), (QStringList{"O1", "O2"}));

    std::unique_ptr<ZPDevice> usb(makeDevice("O1"));
    QVERIFY(usb->GetTLNodeMap().GetNode("HeartbeatTimeout"));
    GenApi::CIntegerPtr extra(usb->GetNodeMap().GetNode("SequenceSetIndex"));
    QVERIFY(extra);
    QCOMPARE(extra->GetValue(), 3);
    QCOMPARE(extra->GetNode()->GetVisibility(), GenApi::Expert);
    std::unique_ptr<ZPDevice> gige(makeDevice("O2"));
    QVERIFY(!gige->GetTLNodeMap().GetNode("HeartbeatTimeout"));
    // A rate of 0 in the file means no frame rate limit, which shows as the enable node being off.
    QVERIFY(!GenApi::CBooleanPtr(gige->GetNodeMap().GetNode("AcquisitionFrameRateEnable"))->GetValue());

    // The flat pattern reaches the frames (demosaiced: flat everywhere).
    QMutex mutex;
    QList<ZImage> frames;
    // With a direct connection the lambda runs in the thread that emits the signal, not in the
    // waiting one, so both sides take the mutex around the list.
    QObject::connect(usb.get(), &ZImageSource::imageReady, usb.get(), [&](const ZImage &image) {
        QMutexLocker locker(&mutex);
        frames << image;
    }, Qt::DirectConnection);
    QVERIFY(usb->startStream());
    QVERIFY(waitFor([&] { QMutexLocker locker(&mutex); return !frames.isEmpty(); }));
    // Stopping comes before the frames are read without the lock. It also has to happen before the
    // test ends, because the list and the mutex are declared after the device and are destroyed
    // before it.
    QVERIFY(usb->stopStream());
    const ZDIP::Bgr8 p = frames.first().constBgr8().at(10, 10);
    QCOMPARE(int(p.r), 200);
    QCOMPARE(int(p.g), 100);
    QCOMPARE(int(p.b), 50);

    // One-shot auto exposure aims at the file's target.
    gige->autoExposure(0, 1e9);
    const double exposure = GenApi::CFloatPtr(gige->GetNodeMap().GetNode("ExposureTimeAbs"))->GetValue();
    PylonEmu::CameraDescription seen;
    seen.sensorWidth = 640;
    seen.sensorHeight = 480;
    const auto raw = PylonEmu::makeFrame(seen, PixelType_BayerBG8, 640, 480, 1, exposure);
    double sum = 0;
    // The sum skips the rows that carry the frame number, 640 * 32 = 20480 bytes at one byte per
    // pixel, and the divisor leaves out the same number.
    for (size_t i = 640 * 32; i < raw.size(); ++i)
        sum += raw[i];
    const double brightness = sum / double(raw.size() - 640 * 32) / 255.0;
    QVERIFY2(std::abs(brightness - 0.3) < 0.02, qPrintable(QString::number(brightness)));
}

void TestEmulator::framesWithinTheBufferLimitLoad_data()
{
    QTest::addColumn<QByteArray>("camera");
    QTest::newRow("Mono8 at the limit")
        << QByteArray(R"({ "serial": "W1", "pixelFormat": "Mono8", "sensorWidth": 4634, "sensorHeight": 4634 })");
    QTest::newRow("RGB8 at the limit")
        << QByteArray(R"({ "serial": "W1", "pixelFormat": "RGB8", "sensorWidth": 2675, "sensorHeight": 2675 })");
    QTest::newRow("the demo camera")
        << QByteArray(R"({ "serial": "W1", "pixelFormat": "BayerBG8", "sensorWidth": 2448, "sensorHeight": 2048 })");
}

void TestEmulator::framesWithinTheBufferLimitLoad()
{
    QFETCH(QByteArray, camera);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, R"({ "cameras": [ )" + camera + "] }");
    std::string why;
    QVERIFY2(PylonEmu::loadDescriptionFile(path.toStdString(), &why), why.c_str());
    QCOMPARE(serials(), QStringList{QStringLiteral("W1")});
}

void TestEmulator::badDescriptionFileAddsNothing_data()
{
    QTest::addColumn<QByteArray>("camera2");
    QTest::addColumn<QString>("error");
    QTest::newRow("pixel format") << QByteArray(R"({ "serial": "B2", "pixelFormat": "BayerXY8" })")
                                  << QStringLiteral("cameras[1] (serial \"B2\"): \"pixelFormat\" has no known value \"BayerXY8\"");
    QTest::newRow("misspelt key") << QByteArray(R"({ "serial": "B2", "fsp": 30 })")
                                  << QStringLiteral("cameras[1] (serial \"B2\"): unknown key \"fsp\"");
    QTest::newRow("wrong type") << QByteArray(R"({ "serial": "B2", "fps": "fast" })")
                                << QStringLiteral("cameras[1] (serial \"B2\"): \"fps\" is not a number");
    QTest::newRow("out of range") << QByteArray(R"({ "serial": "B2", "sensorWidth": 0 })")
                                  << QStringLiteral("cameras[1] (serial \"B2\"): \"sensorWidth\" is out of range");
    QTest::newRow("pattern") << QByteArray(R"({ "serial": "B2", "pattern": "checkers" })")
                             << QStringLiteral("\"pattern\" has no known value \"checkers\"");
    QTest::newRow("extra node") << QByteArray(R"({ "serial": "B2", "extraNodes": [ { "name": "X", "kind": "Widget" } ] })")
                                << QStringLiteral("cameras[1] (serial \"B2\"): extraNodes[0] (name \"X\"): \"kind\" has no known value \"Widget\"");
    // Frames whose buffers (50 of the largest frame) would pass 1 GiB.
    QTest::newRow("65535 x 65535")
        << QByteArray(R"({ "serial": "B2", "sensorWidth": 65535, "sensorHeight": 65535 })")
        << QStringLiteral("cameras[1] (serial \"B2\"): \"sensorWidth\" x \"sensorHeight\" (65535 x 65535 BayerBG8, "
                          "4294836225 bytes a frame) in 50 buffers is over the frame-buffer limit of 1 GiB");
    QTest::newRow("one column over the limit")
        << QByteArray(R"({ "serial": "B2", "pixelFormat": "Mono8", "sensorWidth": 4635, "sensorHeight": 4634 })")
        << QStringLiteral("(4635 x 4634 Mono8, 21478590 bytes a frame) in 50 buffers is over the frame-buffer limit of 1 GiB");
    QTest::newRow("row padding over the limit")
        << QByteArray(R"({ "serial": "B2", "pixelFormat": "Mono8", "sensorWidth": 4634, "sensorHeight": 4634, "paddingX": 1 })")
        << QStringLiteral("is over the frame-buffer limit of 1 GiB");
    QTest::newRow("three bytes a pixel over the limit")
        << QByteArray(R"({ "serial": "B2", "pixelFormat": "RGB8", "sensorWidth": 2676, "sensorHeight": 2676 })")
        << QStringLiteral("(2676 x 2676 RGB8Packed, 21482928 bytes a frame) in 50 buffers is over the frame-buffer limit of 1 GiB");
    QTest::newRow("not an object") << QByteArray(R"(42)") << QStringLiteral("cameras[1] is not an object");
    QTest::newRow("not JSON") << QByteArray(R"({ "serial": )") << QStringLiteral("not JSON at offset");
}

void TestEmulator::badDescriptionFileAddsNothing()
{
    QFETCH(QByteArray, camera2);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The faulty entry follows a valid transport layer and a valid camera, so a loader that adds
    // cameras while it is still reading would leave B1 behind.
    const QString path = writeFile(dir, R"({ "transportLayers": [ { "deviceClass": "BaslerUsb" } ],
        "cameras": [ { "serial": "B1" }, )" + camera2 + "] }");
    std::string why;
    QVERIFY(!PylonEmu::loadDescriptionFile(path.toStdString(), &why));
    const QString text = QString::fromStdString(why);
    QVERIFY2(text.startsWith(path + ": "), qPrintable(text));
    QVERIFY2(text.contains(error), qPrintable(text));
    // Not even the good camera before the wrong one.
    QVERIFY(serials().isEmpty());

    // Found in a folder at initialisation: the same, and the error is kept.
    qputenv("GENICAM_GENTL64_PATH", dir.path().toLocal8Bit());
    // The session has to end first, so that PylonInitialize really starts the SDK anew and looks
    // at the folder named in the variable.
    m_session.reset();
    Pylon::PylonInitialize();
    // The errors are copied while the SDK is still up and are checked only after everything has
    // been put back.
    const std::vector<std::string> errors = PylonEmu::descriptionErrors();
    Pylon::PylonTerminate(true);
    // The variable must be gone before the next session starts, or that session would find the bad
    // file again. The checks follow last because a failing one leaves the function at once, and
    // the environment would otherwise stay changed for later tests.
    qunsetenv("GENICAM_GENTL64_PATH");
    m_session = std::make_unique<EmuSession>();
    QCOMPARE(errors.size(), size_t(1));
    QVERIFY(QString::fromStdString(errors.front()).contains(error));
}

QTEST_GUILESS_MAIN(TestEmulator)
#include "tst_emulator.moc"
