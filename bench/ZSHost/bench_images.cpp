// Opening large images: the memory that reading an 8000 x 8000 TIFF (in
// strips of 64 rows, and in one strip) and PNG allocates at its peak, against the decoded image's own bytes (the floor:
// an image cannot take less), and the time to refuse a small TIFF that
// declares 16384 x 16384 pixels, against reading a 640 x 480 one. The
// goals: a TIFF of strips at the largest side peaks within 1.1 of its image (one
// full-size buffer, not two), and the refusal costs no more than a small
// image. Run it on a release build.

#include <ZImageFileReader.h>

#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// An uncompressed RGB TIFF in strips of `rows` rows whose header states
// `declared`, followed by the pixels of `image`.
QByteArray tiff(const QImage &source, QSize declared, int rows)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const quint32 rowBytes = quint32(image.width()) * 3;
    const quint32 strips = quint32((image.height() + rows - 1) / rows);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint16 entries = 10;
    const quint32 ifd = 8;
    const quint32 bitsAt = ifd + 2 + entries * 12 + 4;
    const quint32 offsetsAt = bitsAt + 6;
    const quint32 countsAt = offsetsAt + 4 * strips;
    const quint32 pixelsAt = countsAt + 4 * strips;
    out.writeRawData("II", 2);
    out << quint16(42) << ifd << entries;
    auto entry = [&out](quint16 tag, quint16 type, quint32 count, quint32 value) {
        out << tag << type << count;
        if (type == 3 && count == 1)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    const auto stripBytes = [&](quint32 i) {
        return rowBytes * quint32(qMin(rows, image.height() - int(i) * rows));
    };
    entry(256, 4, 1, quint32(declared.width()));
    entry(257, 4, 1, quint32(declared.height()));
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, strips, strips == 1 ? pixelsAt : offsetsAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, quint32(rows));
    entry(279, 4, strips, strips == 1 ? stripBytes(0) : countsAt);
    entry(284, 3, 1, 1);
    out << quint32(0);
    out << quint16(8) << quint16(8) << quint16(8);
    quint32 at = pixelsAt;
    for (quint32 i = 0; i < strips; ++i) {
        out << at;
        at += stripBytes(i);
    }
    for (quint32 i = 0; i < strips; ++i)
        out << stripBytes(i);
    for (int y = 0; y < image.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), int(rowBytes));
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    return image;
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Peak of the process's anonymous memory (its allocations, not the file
// pages libtiff maps) added while reading the file, in bytes: sampled every
// millisecond from another thread.
double peakOfReading(const QString &path, QImage *image)
{
    const long before = statusKb("RssAnon:");
    std::atomic_bool done{false};
    std::atomic_long peak{before};
    std::thread sampler([&] {
        while (!done) {
            const long now = statusKb("RssAnon:");
            if (now > peak)
                peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QString error;
    *image = ZImageFileReader::read(path, &error);
    const long after = statusKb("RssAnon:");
    done = true;
    sampler.join();
    return double(qMax(peak.load(), after) - before) * 1024.0;
}

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString g_small, g_declared;

void readSmallTiff(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(ZImageFileReader::read(g_small, &error));
    }
}

void refuseDeclaredTiff(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(ZImageFileReader::read(g_declared, &error));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QSize side(8000, 8000);
    QString large;
    QString largeOneStrip;
    QString largePng;
    {
        const QImage big = picture(side.width(), side.height());
        large = write(dir, QStringLiteral("large.tif"), tiff(big, side, 64));
        largeOneStrip = write(dir, QStringLiteral("one-strip.tif"), tiff(big, side, side.height()));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        big.save(&buffer, "PNG", 10);
        largePng = write(dir, QStringLiteral("large.png"), png);
    }
    g_small = write(dir, QStringLiteral("small.tif"), tiff(picture(640, 480), QSize(640, 480), 64));
    g_declared = write(dir, QStringLiteral("declared.tif"), tiff(picture(16, 16), QSize(16384, 16384), 16384));
    if (large.isEmpty() || largeOneStrip.isEmpty() || largePng.isEmpty() || g_small.isEmpty() || g_declared.isEmpty())
        return 1;

    benchmark::RegisterBenchmark("read a 640 x 480 TIFF", readSmallTiff)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("refuse a TIFF declaring 16384 x 16384", refuseDeclaredTiff)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    QImage image;
    const double tiffPeak = peakOfReading(large, &image);
    const double tiffBytes = double(image.sizeInBytes());
    image = QImage();
    const double oneStripPeak = peakOfReading(largeOneStrip, &image);
    image = QImage();
    const double pngPeak = peakOfReading(largePng, &image);
    const double pngBytes = double(image.sizeInBytes());
    image = QImage();
    const double declaredPeak = peakOfReading(g_declared, &image);
    std::printf("8000 x 8000 TIFF in strips of 64 rows: peak %.0f MB for an image of %.0f MB: ratio %.2f (goal at most 1.10: %s)\n",
                tiffPeak / 1e6, tiffBytes / 1e6, tiffBytes > 0 ? tiffPeak / tiffBytes : 0.0,
                tiffBytes > 0 && tiffPeak / tiffBytes <= 1.10 ? "met" : "NOT met");
    std::printf("8000 x 8000 TIFF in one strip: peak %.0f MB: ratio %.2f\n",
                oneStripPeak / 1e6, tiffBytes > 0 ? oneStripPeak / tiffBytes : 0.0);
    std::printf("8000 x 8000 PNG: peak %.0f MB for an image of %.0f MB: ratio %.2f\n", pngPeak / 1e6,
                pngBytes / 1e6, pngBytes > 0 ? pngPeak / pngBytes : 0.0);
    std::printf("TIFF declaring 16384 x 16384 (refused): peak %.1f MB\n", declaredPeak / 1e6);
    return 0;
}
