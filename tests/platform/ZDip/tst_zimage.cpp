/*
 * Checks that ZImage copies share one pixel buffer until one of them is written to, and that size,
 * format, metadata and streaming follow fixed rules. Most checks on sharing compare the pointers
 * from constData(), which can be read without detaching, where data(), scanLine() and the typed
 * views may give an image its own storage. fill() supplies the pixel patterns for the tests that
 * need distinct bytes. The tests build their own images, so they share no state and need no
 * particular order.
 */
#include <ZImage.h>

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtTest/QTest>

#include <cstring>

// Test data columns and QFETCH carry their values through Qt's meta type system, so the two enums
// have to be known there to serve as column types.
Q_DECLARE_METATYPE(ZDIP::ColorFormat)
Q_DECLARE_METATYPE(ZDIP::Channel)

namespace {
// Fills every row with bytes that depend on x and y, padding untouched.
void fill(ZImage &image, int seed)
{
    // Counts pixel bytes only. A 5 pixel wide BGR image with 8 bit channels gives 15, even where
    // its stride is 16.
    const int rowBytes = image.width() * image.bytesPerPixel();
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < rowBytes; ++x)
            row[x] = uchar(seed + 7 * x + 13 * y);
    }
}
} // namespace

class tst_ZImage : public QObject
{
    Q_OBJECT

private slots:
    // Pointer equality proves that a copy is cheap, and pointer inequality after a write proves
    // that the written image got its own buffer.
    void copiesShareUntilWritten()
    {
        ZImage a(8, 4, ZDIP::CF_BayerBG, ZDIP::CH_8U);
        fill(a, 1);
        const ZImage before = a;
        ZImage b = a;
        QCOMPARE(b.constData(), a.constData());
        QVERIFY(!a.isDetached());

        // Each writable accessor detaches the image written to, never the other.
        b.grey8().at(0, 0) = 200;
        QVERIFY(b.constData() != a.constData());
        QCOMPARE(a, before);
        QCOMPARE(b.constGrey8().at(0, 0), quint8(200));
        QVERIFY(b.isDetached());

        ZImage c = a;
        // Row 3, byte 7 is the last byte of the 8 by 4 image with one byte per pixel.
        c.scanLine(3)[7] = 9;
        QCOMPARE(a, before);
        ZImage e = a;
        e.data()[0] = 77;
        QCOMPARE(a, before);
        QCOMPARE(e.constData()[0], uchar(77));

        // Only writes detach; reading through const views does not.
        ZImage f = a;
        // Compares addresses, not contents: a const view must look straight into the buffer that f
        // still shares with a.
        QCOMPARE(f.constGrey8().bits(), a.constData());
    }

    void reusedTargetKeepsHandedOverFrames()
    {
        // The grab loop writes each frame into one target and hands on copies.
        ZImage target(6, 3, ZDIP::CF_BGR, ZDIP::CH_8U);
        QList<ZImage> handedOver;
        for (int frame = 0; frame < 3; ++frame) {
            // The writable view has to be fetched again for each frame. The append at the end of
            // the previous round left target sharing its buffer, and it is the call to bgr8() that
            // detaches it; a view kept across rounds would go on pointing into the frame already
            // handed over.
            auto view = target.bgr8();
            for (int y = 0; y < view.height(); ++y)
                for (int x = 0; x < view.width(); ++x)
                    view.at(x, y) = ZDIP::Bgr8{quint8(frame), quint8(x), quint8(y)};
            handedOver.append(target);
        }
        // Blue holds the frame number, so the first image must still read 0 after frames 1 and 2
        // were written into the same target.
        for (int frame = 0; frame < 3; ++frame) {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 6; ++x)
                    QCOMPARE(handedOver.at(frame).constBgr8().at(x, y).b, quint8(frame));
        }
        // With no copy left, writing reuses the storage.
        handedOver.clear();
        // Taken after the list is cleared, when target is the sole owner, and through constData()
        // so that reading the address cannot itself cause a copy.
        const uchar *storage = target.constData();
        target.bgr8().at(0, 0).g = 1;
        QCOMPARE(target.constData(), storage);
    }

    void metaInformationDoesNotCopyPixels()
    {
        ZImage a(16, 16, ZDIP::CF_BGR, ZDIP::CH_16U);
        ZImage b = a;
        ZImage::MetaInformation meta;
        meta.insert(QStringLiteral("ChunkFramecounter"), 5);
        meta.insert(QStringLiteral("ChunkModel"), QStringLiteral("emu"));
        // Changes b alone: its metadata becomes its own while the pixel buffer stays shared with
        // a.
        b.setMetaInformation(meta);
        QCOMPARE(b.constData(), a.constData());
        QVERIFY(a.metaInformation().isEmpty());
        QCOMPARE(b.metaInformation(), meta);
        // The pixels are the same buffer, so the difference comes from the metadata, which takes
        // part in equality.
        QVERIFY(a != b);
        // Kept by create() and convert().
        ZImage raw(4, 4, ZDIP::CF_BayerRG, ZDIP::CH_8U);
        raw.setMetaInformation(meta);
        QCOMPARE(raw.convert(ZDIP::CF_BGR, ZDIP::CH_8U).metaInformation(), meta);
        // Size and format both change here, which replaces the pixels but must leave the metadata
        // in place.
        raw.create(5, 5, ZDIP::CF_Grey, ZDIP::CH_8U);
        QCOMPARE(raw.metaInformation(), meta);
    }

    // Qt Test runs strideAndDataSize() once for each row below. The expected stride is width times
    // bytes per pixel, rounded up to a multiple of the alignment.
    void strideAndDataSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<ZDIP::ColorFormat>("format");
        QTest::addColumn<ZDIP::Channel>("channel");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("stride");
        QTest::newRow("bayer8 packed") << 2448 << 2048 << ZDIP::CF_BayerBG << ZDIP::CH_8U << 1 << 2448;
        QTest::newRow("bgr8 odd width packed") << 5 << 3 << ZDIP::CF_BGR << ZDIP::CH_8U << 1 << 15;
        // 5 pixels of 3 bytes make 15, rounded up to 16.
        QTest::newRow("bgr8 aligned 4") << 5 << 3 << ZDIP::CF_BGR << ZDIP::CH_8U << 4 << 16;
        QTest::newRow("bgr16") << 3 << 2 << ZDIP::CF_BGR << ZDIP::CH_16U << 1 << 18;
        // 3 pixels of 2 bytes make 6, so a single row takes a whole 64 byte step.
        QTest::newRow("grey16 aligned 64") << 3 << 2 << ZDIP::CF_Grey << ZDIP::CH_16U << 64 << 64;
        QTest::newRow("1x1") << 1 << 1 << ZDIP::CF_BayerGR << ZDIP::CH_8U << 1 << 1;
    }
    void strideAndDataSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(ZDIP::ColorFormat, format);
        QFETCH(ZDIP::Channel, channel);
        QFETCH(int, alignment);
        QFETCH(int, stride);
        ZImage image;
        QVERIFY(image.create(width, height, format, channel, 0, alignment));
        QCOMPARE(image.stride(), qsizetype(stride));
        // The last row counts with its padding too: the row with stride 16 and height 3 needs 48
        // bytes, not 47.
        QCOMPARE(image.dataSize(), qsizetype(stride) * height);
        QCOMPARE(image.header(), ZImageHeader(width, height, format, channel, 0, alignment));
        QCOMPARE(image.format(), format);
        // Starts at 1 because each row is measured against the one before; the 1x1 case skips the
        // loop.
        for (int y = 1; y < height; ++y)
            QCOMPARE(image.constScanLine(y) - image.constScanLine(y - 1), qsizetype(stride));
        // Valid rows are 0 to height - 1. The first index past the end and a negative one both
        // yield a null pointer rather than an address outside the buffer.
        QCOMPARE(image.constScanLine(height), nullptr);
        QCOMPARE(image.constScanLine(-1), nullptr);
        // Pixels start zeroed.
        QVERIFY(std::all_of(image.constData(), image.constData() + image.dataSize(), [](uchar c) { return c == 0; }));
    }

    void invalidHeadersGiveNullImages_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Format and channel are plain ints here so that a row can hold numbers the enums do not
        // define; the test casts them just before the call.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("alignment");
        QTest::newRow("zero width") << 0 << 4 << 1 << 0 << 0 << 1;
        QTest::newRow("negative height") << 4 << -1 << 1 << 0 << 0 << 1;
        QTest::newRow("unknown format") << 4 << 4 << 5 << 0 << 0 << 1;
        QTest::newRow("unknown channel") << 4 << 4 << 1 << 1 << 0 << 1;
        QTest::newRow("origin 2") << 4 << 4 << 1 << 0 << 2 << 1;
        QTest::newRow("alignment 3") << 4 << 4 << 1 << 0 << 0 << 3;
        QTest::newRow("alignment 0") << 4 << 4 << 1 << 0 << 0 << 0;
        // Each side fits an int, but their product is about 4.6 * 10^18 pixels, so the size cannot
        // be worked out in 32 bits.
        QTest::newRow("too large") << 0x7fffffff << 0x7fffffff << 1 << 2 << 0 << 1;
    }
    void invalidHeadersGiveNullImages()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, format);
        QFETCH(int, channel);
        QFETCH(int, origin);
        QFETCH(int, alignment);
        // Starts as a valid 3 by 3 image, so the checks below show that a failed create() also
        // drops the old pixels and header instead of keeping them.
        ZImage image(3, 3, ZDIP::CF_Grey, ZDIP::CH_8U);
        QVERIFY(!image.create(width, height, ZDIP::ColorFormat(format), ZDIP::Channel(channel), origin, alignment));
        QVERIFY(image.isNull());
        QCOMPARE(image.dataSize(), 0);
        QCOMPARE(image.data(), nullptr);
        // Accessors and conversion on a null image give null results, so callers can test the
        // result instead of checking the image first.
        QVERIFY(image.grey8().isNull());
        QVERIFY(image.convert(ZDIP::CF_BGR, ZDIP::CH_8U).isNull());
        QCOMPARE(image.header(), ZImageHeader());
    }

    void viewsMatchTheirFormat()
    {
        ZImage bayer(4, 2, ZDIP::CF_BayerGB, ZDIP::CH_8U);
        // A Bayer image has one sample per pixel, so it is reached through the grey view of the
        // same depth; a view of another depth or channel count is null.
        QVERIFY(!bayer.grey8().isNull());
        QVERIFY(bayer.bgr8().isNull());
        QVERIFY(bayer.grey16().isNull());
        ZImage bgr16(4, 2, ZDIP::CF_BGR, ZDIP::CH_16U);
        QVERIFY(!bgr16.bgr16().isNull());
        QVERIFY(bgr16.bgr8().isNull());
        QVERIFY(bgr16.grey8().isNull());
        auto view = bgr16.bgr16();
        // Three samples per pixel put pixel 3 of the row at indices 9 to 11. The first member
        // lands at 9 and the third at 11, which fixes the order in memory.
        view.at(3, 1) = ZDIP::Bgr16{0x4560, 0x1230, 0xABC0};
        const quint16 *row = reinterpret_cast<const quint16 *>(bgr16.constScanLine(1));
        QCOMPARE(row[9], quint16(0x4560));
        QCOMPARE(row[11], quint16(0xABC0));
        // Unsupported conversions give null images.
        QVERIFY(bgr16.convert(ZDIP::CF_BGR, ZDIP::CH_8U).isNull());
        QVERIFY(bayer.convert(ZDIP::CF_BayerBG, ZDIP::CH_8U).isNull());
        // Converting to the format an image already has hands back the same buffer without
        // copying.
        QCOMPARE(bayer.convert(ZDIP::CF_BayerGB, ZDIP::CH_8U).constData(), bayer.constData());
    }

    void equalityIgnoresRowPadding()
    {
        ZImage packed(5, 3, ZDIP::CF_BGR, ZDIP::CH_8U, 0, 1);
        ZImage padded(5, 3, ZDIP::CF_BGR, ZDIP::CH_8U, 0, 8);
        QCOMPARE(padded.stride(), 16);
        fill(packed, 3);
        fill(padded, 3);
        // Headers differ in the alignment only: compare the pixels row by row.
        QVERIFY(packed != padded);
        // Same header as padded, so the two can be equal; only then does the content of the
        // padding matter.
        ZImage repacked(5, 3, ZDIP::CF_BGR, ZDIP::CH_8U, 0, 8);
        fill(repacked, 3);
        // Pixel bytes of this row are 0 to 14, so byte 15 is the one byte of padding.
        repacked.scanLine(0)[15] = 0xEE; // padding
        QCOMPARE(repacked, padded);
        padded.scanLine(2)[14] ^= 1;
        QVERIFY(packed != padded);
        QVERIFY(ZImage() == ZImage());
        QVERIFY(ZImage() != packed);
    }

    void dataStreamRoundTrip()
    {
        // A row has 7 * 3 * 2 = 42 pixel bytes and a stride of 48, so the round trip covers
        // padding as well as a non-default origin.
        ZImage image(7, 3, ZDIP::CF_BGR, ZDIP::CH_16U, 1, 8);
        fill(image, 9);
        ZImage::MetaInformation meta;
        meta.insert(QStringLiteral("ChunkExposureTime"), 1.5);
        image.setMetaInformation(meta);

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << image << ZImage();
        }
        QDataStream in(bytes);
        // The second target starts as a real image, to show that reading a null image replaces
        // what was there.
        ZImage back, null(2, 2, ZDIP::CF_Grey, ZDIP::CH_8U);
        in >> back >> null;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(back, image);
        QVERIFY(null.isNull());

        // Truncated pixels or a header promising more than the data holds.
        QByteArray single;
        {
            QDataStream out(&single, QIODevice::WriteOnly);
            out << image;
        }
        // The first cut loses only the final byte. Going by the header written by hand below, 29
        // bytes come before the metadata, so 40 stops inside the metadata and 3 inside the very
        // first number.
        for (qsizetype cut : {qsizetype(single.size() - 1), qsizetype(40), qsizetype(3)}) {
            QByteArray truncated = single.left(cut);
            QBuffer buffer(&truncated);
            buffer.open(QIODevice::ReadOnly);
            QDataStream shortIn(&buffer);
            // Holds a complete image beforehand: a failed read must leave it null, not with old or
            // half-read pixels.
            ZImage partial = image;
            shortIn >> partial;
            QVERIFY2(shortIn.status() != QDataStream::Ok, qPrintable(QString::number(cut)));
            QVERIFY(partial.isNull());
        }
        QByteArray huge;
        {
            QDataStream out(&huge, QIODevice::WriteOnly);
            // The header asks for 100000 by 100000 pixels, 10^10 in all, yet the stream ends after
            // the empty metadata.
            out << quint32(0x5a494d47) << quint8(1) << qint32(100000) << qint32(100000) << qint32(1) << qint32(2)
                << qint32(0) << qint32(1) << ZImage::MetaInformation();
        }
        QBuffer hugeBuffer(&huge);
        hugeBuffer.open(QIODevice::ReadOnly);
        QDataStream hugeIn(&hugeBuffer);
        ZImage none;
        hugeIn >> none;
        QVERIFY(hugeIn.status() != QDataStream::Ok);
        QVERIFY(none.isNull());
    }

    void metaTypeCarriesImages()
    {
        ZDIP::initDIP();
        ZImage image(2, 2, ZDIP::CF_Grey, ZDIP::CH_8U);
        const QVariant v = QVariant::fromValue(image);
        // Passing through a QVariant keeps sharing the pixel buffer.
        QCOMPARE(v.value<ZImage>().constData(), image.constData());
        QString text;
        // The temporary QDebug is destroyed at the end of this statement, which flushes its output
        // into text before the check reads it.
        QDebug(&text) << image;
        QVERIFY(text.contains(QStringLiteral("2x2")));
    }
};

QTEST_GUILESS_MAIN(tst_ZImage)
#include "tst_zimage.moc"
