#include <ZDipInit.h>
#include <ZImage.h>

#include <QtTest/QTest>

#include <random>

Q_DECLARE_METATYPE(ZDIP::ColorFormat)
Q_DECLARE_METATYPE(ZDIP::Channel)

namespace {
enum { B = 0, G = 1, R = 2 };

// The colour of the site (x, y) of a layout.
int siteColour(ZDIP::ColorFormat layout, int x, int y)
{
    static const int table[4][4] = {
        {B, G, G, R}, // BG
        {G, B, R, G}, // GB
        {R, G, G, B}, // RG
        {G, R, B, G}, // GR
    };
    return table[layout - ZDIP::CF_BayerBG][(y & 1) * 2 + (x & 1)];
}

int sample(const ZImage &raw, int x, int y)
{
    if (raw.channel() == ZDIP::CH_8U)
        return raw.constGrey8().at(x, y);
    return raw.constGrey16().at(x, y);
}

void setSample(ZImage &raw, int x, int y, int value)
{
    if (raw.channel() == ZDIP::CH_8U)
        raw.grey8().at(x, y) = quint8(value);
    else
        raw.grey16().at(x, y) = quint16(value);
}

int channelOf(const ZImage &bgr, int x, int y, int colour)
{
    if (bgr.channel() == ZDIP::CH_8U) {
        const ZDIP::Bgr8 p = bgr.constBgr8().at(x, y);
        return colour == B ? p.b : colour == G ? p.g : p.r;
    }
    const ZDIP::Bgr16 p = bgr.constBgr16().at(x, y);
    return colour == B ? p.b : colour == G ? p.g : p.r;
}

// A raw frame of one flat colour: each site holds the value of its colour.
ZImage flatFrame(ZDIP::ColorFormat layout, ZDIP::Channel channel, int width, int height, int alignment,
                 const int colour[3])
{
    ZImage raw(width, height, layout, channel, 0, alignment);
    // Padding bytes hold garbage: a reader that ignored the stride would see it.
    for (int y = 0; y < height; ++y) {
        uchar *row = raw.scanLine(y);
        const qsizetype used = qsizetype(width) * raw.bytesPerPixel();
        std::fill(row + used, row + raw.stride(), uchar(0xA5));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setSample(raw, x, y, colour[siteColour(layout, x, y)]);
    return raw;
}

// Straightforward bilinear demosaic, pixel by pixel: each missing colour is
// the rounded mean of the samples of that colour in the 3 × 3 neighbourhood
// inside the frame; a colour with none there takes the pixel's own sample.
int referenceChannel(const ZImage &raw, ZDIP::ColorFormat layout, int x, int y, int colour)
{
    const int own = siteColour(layout, x, y);
    if (own == colour)
        return sample(raw, x, y);
    int sum = 0, count = 0;
    for (int yy = y - 1; yy <= y + 1; ++yy) {
        for (int xx = x - 1; xx <= x + 1; ++xx) {
            if (xx < 0 || yy < 0 || xx >= raw.width() || yy >= raw.height())
                continue;
            if (siteColour(layout, xx, yy) == colour) {
                sum += sample(raw, xx, yy);
                ++count;
            }
        }
    }
    return count == 0 ? sample(raw, x, y) : (sum + count / 2) / count;
}

const ZDIP::ColorFormat layouts[] = {ZDIP::CF_BayerBG, ZDIP::CF_BayerGB, ZDIP::CF_BayerRG, ZDIP::CF_BayerGR};
const char *layoutName(ZDIP::ColorFormat layout)
{
    switch (layout) {
    case ZDIP::CF_BayerBG: return "BG";
    case ZDIP::CF_BayerGB: return "GB";
    case ZDIP::CF_BayerRG: return "RG";
    default: return "GR";
    }
}
} // namespace

class tst_ZDipDemosaic : public QObject
{
    Q_OBJECT

private slots:
    // A flat colour comes out as that colour at every pixel, borders and odd
    // sizes included, for every layout and for padded source rows.
    void flatColourEverywhere_data()
    {
        QTest::addColumn<ZDIP::ColorFormat>("layout");
        QTest::addColumn<ZDIP::Channel>("channel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("alignment");
        const QList<QList<int>> sizes = {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 3}, {7, 6}, {16, 9}};
        for (ZDIP::ColorFormat layout : layouts) {
            for (const QList<int> &size : sizes) {
                QTest::addRow("%s 8-bit %dx%d", layoutName(layout), size[0], size[1])
                    << layout << ZDIP::CH_8U << size[0] << size[1] << 1;
            }
            QTest::addRow("%s 8-bit 5x4 padded rows", layoutName(layout)) << layout << ZDIP::CH_8U << 5 << 4 << 16;
            QTest::addRow("%s 16-bit 6x5", layoutName(layout)) << layout << ZDIP::CH_16U << 6 << 5 << 1;
            QTest::addRow("%s 16-bit 3x3 padded rows", layoutName(layout)) << layout << ZDIP::CH_16U << 3 << 3 << 8;
        }
    }
    void flatColourEverywhere()
    {
        QFETCH(ZDIP::ColorFormat, layout);
        QFETCH(ZDIP::Channel, channel);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, alignment);
        const int colour8[3] = {0x45, 0x12, 0xAB};
        const int colour16[3] = {0x4560, 0x1230, 0xABC0};
        const int *colour = channel == ZDIP::CH_8U ? colour8 : colour16;
        const ZImage raw = flatFrame(layout, channel, width, height, alignment, colour);
        const ZImage bgr = raw.convert(ZDIP::CF_BGR, channel);
        QCOMPARE(bgr.header(), ZImageHeader(width, height, ZDIP::CF_BGR, channel, 0, alignment));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    QVERIFY2(channelOf(bgr, x, y, c) == colour[c], qPrintable(QStringLiteral("pixel %1,%2 colour %3")
                                                                                   .arg(x).arg(y).arg(c)));
    }

    // Bilinear interpolation reproduces a linear ramp exactly away from the
    // borders, whatever site each colour comes from. Random values elsewhere
    // would not show a mixed-up neighbour as clearly.
    void linearRampIsExactInTheInterior_data()
    {
        QTest::addColumn<ZDIP::ColorFormat>("layout");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        for (ZDIP::ColorFormat layout : layouts) {
            QTest::addRow("%s 9x7", layoutName(layout)) << layout << 9 << 7;
            QTest::addRow("%s 10x6", layoutName(layout)) << layout << 10 << 6;
        }
    }
    void linearRampIsExactInTheInterior()
    {
        QFETCH(ZDIP::ColorFormat, layout);
        QFETCH(int, width);
        QFETCH(int, height);
        // Each colour its own ramp, so that taking a sample of the wrong
        // colour shows.
        auto value = [](int colour, int x, int y) { return 40 * colour + 2 * x + 4 * y + (colour == G ? 3 * x : 0); };
        ZImage raw(width, height, layout, ZDIP::CH_8U);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                setSample(raw, x, y, value(siteColour(layout, x, y), x, y));
        const ZImage bgr = raw.convert(ZDIP::CF_BGR, ZDIP::CH_8U);
        for (int y = 1; y < height - 1; ++y)
            for (int x = 1; x < width - 1; ++x)
                for (int c = 0; c < 3; ++c)
                    QVERIFY2(channelOf(bgr, x, y, c) == value(c, x, y),
                             qPrintable(QStringLiteral("pixel %1,%2 colour %3: %4").arg(x).arg(y).arg(c).arg(
                                 channelOf(bgr, x, y, c))));
        // The pixel's own sample is kept everywhere, borders included.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(channelOf(bgr, x, y, siteColour(layout, x, y)), sample(raw, x, y));
    }

    // Frames of one row or column have colours with no sample at all; they
    // must still convert without reading outside the frame (run under ASan)
    // and keep the samples they have.
    void degenerateFrames_data()
    {
        QTest::addColumn<ZDIP::ColorFormat>("layout");
        QTest::addColumn<ZDIP::Channel>("channel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        for (ZDIP::ColorFormat layout : layouts) {
            for (int w = 1; w <= 4; ++w)
                for (int h = 1; h <= 4; ++h)
                    if (w == 1 || h == 1)
                        QTest::addRow("%s %dx%d", layoutName(layout), w, h) << layout << ZDIP::CH_8U << w << h;
            QTest::addRow("%s 16-bit 1x1", layoutName(layout)) << layout << ZDIP::CH_16U << 1 << 1;
        }
    }
    void degenerateFrames()
    {
        QFETCH(ZDIP::ColorFormat, layout);
        QFETCH(ZDIP::Channel, channel);
        QFETCH(int, width);
        QFETCH(int, height);
        const int colour[3] = {30, 60, 90};
        const ZImage raw = flatFrame(layout, channel, width, height, 1, colour);
        const ZImage bgr = raw.convert(ZDIP::CF_BGR, channel);
        QCOMPARE(bgr.width(), width);
        QCOMPARE(bgr.height(), height);
        // A colour present in the frame comes out right wherever it is
        // present within one pixel; an absent one takes the pixel's sample.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    bool nearby = false;
                    for (int yy = qMax(0, y - 1); yy <= qMin(height - 1, y + 1); ++yy)
                        for (int xx = qMax(0, x - 1); xx <= qMin(width - 1, x + 1); ++xx)
                            nearby = nearby || siteColour(layout, xx, yy) == c;
                    const int expected = nearby ? colour[c] : colour[siteColour(layout, x, y)];
                    QCOMPARE(channelOf(bgr, x, y, c), expected);
                }
            }
        }
    }

    // Interior and border code paths agree with the definition (mean of the
    // samples of the wanted colour among the neighbours inside the frame) on
    // random frames.
    void randomFramesMatchTheDefinition()
    {
        std::mt19937 random(12345);
        for (ZDIP::ColorFormat layout : layouts) {
            for (const ZDIP::Channel channel : {ZDIP::CH_8U, ZDIP::CH_16U}) {
                const int width = 11, height = 8;
                ZImage raw(width, height, layout, channel);
                const int maxValue = channel == ZDIP::CH_8U ? 255 : 65535;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        setSample(raw, x, y, int(random() % unsigned(maxValue + 1)));
                const ZImage bgr = raw.convert(ZDIP::CF_BGR, channel);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        for (int c = 0; c < 3; ++c) {
                            int expected;
                            if (siteColour(layout, x, y) == c) {
                                expected = sample(raw, x, y);
                            } else {
                                int sum = 0, count = 0;
                                for (int yy = qMax(0, y - 1); yy <= qMin(height - 1, y + 1); ++yy)
                                    for (int xx = qMax(0, x - 1); xx <= qMin(width - 1, x + 1); ++xx)
                                        if (siteColour(layout, xx, yy) == c) {
                                            sum += sample(raw, xx, yy);
                                            ++count;
                                        }
                                expected = (sum + count / 2) / count;
                            }
                            QVERIFY2(channelOf(bgr, x, y, c) == expected,
                                     qPrintable(QStringLiteral("%1 ch %2 pixel %3,%4 colour %5")
                                                    .arg(layoutName(layout)).arg(int(channel)).arg(x).arg(y).arg(c)));
                        }
                    }
                }
            }
        }
    }
    // The converter agrees pixel for pixel with the reference above on random
    // frames of every small size, where the interior and border code meet in
    // every way, on a large odd size, and on frames large enough to be
    // computed in bands on several threads (odd sizes, so bands meet at odd
    // rows), with garbage in the padding of the source rows. The padding of
    // the BGR rows stays zero.
    void matchesReference_data()
    {
        QTest::addColumn<ZDIP::ColorFormat>("layout");
        QTest::addColumn<ZDIP::Channel>("channel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("threads"); // the program allows several
        for (ZDIP::ColorFormat layout : layouts) {
            for (const ZDIP::Channel channel : {ZDIP::CH_8U, ZDIP::CH_16U}) {
                const int bits = channel == ZDIP::CH_8U ? 8 : 16;
                for (int w = 1; w <= 7; ++w)
                    for (int h = 1; h <= 5; ++h)
                        QTest::addRow("%s %d-bit %dx%d", layoutName(layout), bits, w, h)
                            << layout << channel << w << h << false;
                for (const QList<int> &size : QList<QList<int>>{{257, 131}, {258, 4}, {64, 3}, {3, 64}})
                    QTest::addRow("%s %d-bit %dx%d", layoutName(layout), bits, size[0], size[1])
                        << layout << channel << size[0] << size[1] << false;
                if (layout == ZDIP::CF_BayerBG || layout == ZDIP::CF_BayerGR)
                    for (bool threads : {false, true})
                        QTest::addRow("%s %d-bit 1025x517 %s", layoutName(layout), bits,
                                      threads ? "in bands" : "one thread")
                            << layout << channel << 1025 << 517 << threads;
            }
        }
    }
    void matchesReference()
    {
        QFETCH(ZDIP::ColorFormat, layout);
        QFETCH(ZDIP::Channel, channel);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, threads);
        ZDIP::initDIP(threads);
        std::mt19937 random(20261221u + unsigned(width * 131 + height));
        const unsigned maxValue = channel == ZDIP::CH_8U ? 255 : 65535;
        ZImage raw(width, height, layout, channel, 0, 32);
        for (int y = 0; y < height; ++y) {
            uchar *row = raw.scanLine(y);
            const qsizetype used = qsizetype(width) * raw.bytesPerPixel();
            for (qsizetype i = used; i < raw.stride(); ++i)
                row[i] = uchar(random());
            for (int x = 0; x < width; ++x)
                setSample(raw, x, y, int(random() % (maxValue + 1)));
        }
        const ZImage bgr = raw.convert(ZDIP::CF_BGR, channel);
        QCOMPARE(bgr.header(), ZImageHeader(width, height, ZDIP::CF_BGR, channel, 0, 32));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int expected = referenceChannel(raw, layout, x, y, c);
                    const int actual = channelOf(bgr, x, y, c);
                    if (actual != expected)
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 colour %3: %4, expected %5")
                                             .arg(x).arg(y).arg(c).arg(actual).arg(expected)));
                }
            }
            const uchar *row = bgr.constScanLine(y);
            for (qsizetype i = qsizetype(width) * bgr.bytesPerPixel(); i < bgr.stride(); ++i)
                QCOMPARE(int(row[i]), 0);
        }
    }
};

QTEST_GUILESS_MAIN(tst_ZDipDemosaic)
#include "tst_zdip_demosaic.moc"
