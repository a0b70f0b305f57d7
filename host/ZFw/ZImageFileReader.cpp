#include "ZImageFileReader.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

enum class Kind { Unknown, Png, Jpeg, Bmp, Tiff };

Kind kindOf(const QByteArray &data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return Kind::Png;
    if (data.startsWith("\xff\xd8\xff"))
        return Kind::Jpeg;
    if (data.startsWith("BM"))
        return Kind::Bmp;
    if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4)))
        return Kind::Tiff;
    return Kind::Unknown;
}

quint32 bigEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

quint32 littleEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[3]) << 24) | (quint32(u[2]) << 16) | (quint32(u[1]) << 8) | quint32(u[0]);
}

// Walks the chunks: a whole PNG ends with its IEND chunk.
bool pngIsWhole(const QByteArray &data)
{
    qsizetype at = 8;
    while (at + 12 <= data.size()) {
        const quint32 length = bigEndian32(data.constData() + at);
        const QByteArray type = data.mid(at + 4, 4);
        const qsizetype next = at + 12 + qsizetype(length);
        if (length > 0x7fffffffu || next > data.size())
            return false;
        if (type == "IEND")
            return true;
        at = next;
    }
    return false;
}

// Entropy-coded data cannot hold a marker (0xFF is stuffed), so a whole
// JPEG has its end-of-image marker after its last start-of-scan.
bool jpegIsWhole(const QByteArray &data)
{
    const qsizetype lastScan = data.lastIndexOf(QByteArray("\xff\xda", 2));
    if (lastScan < 0)
        return false;
    return data.indexOf(QByteArray("\xff\xd9", 2), lastScan + 2) >= 0;
}

// The header states the offset of the pixels and, for uncompressed images,
// their size.
bool bmpIsWhole(const QByteArray &data)
{
    if (data.size() < 54)
        return false;
    const quint32 pixelOffset = littleEndian32(data.constData() + 10);
    const quint32 compression = littleEndian32(data.constData() + 30);
    if (pixelOffset >= quint32(data.size()))
        return false;
    if (compression == 0 || compression == 3) {
        const qint64 width = qint32(littleEndian32(data.constData() + 18));
        const qint64 height = qint32(littleEndian32(data.constData() + 22));
        const qint64 bits = uchar(data.at(28)) | (uchar(data.at(29)) << 8);
        const qint64 stride = ((qAbs(width) * bits + 31) / 32) * 4;
        return qint64(pixelOffset) + stride * qAbs(height) <= qint64(data.size());
    }
    return true;
}

thread_local QString t_tiffError;

void tiffErrorHandler(const char *module, const char *format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    t_tiffError = module ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(text))
                         : QString::fromLocal8Bit(text);
}

void tiffWarningHandler(const char *, const char *, va_list) {}

QImage readTiff(const QString &path, QString *error)
{
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(tiffErrorHandler);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(tiffWarningHandler);
    t_tiffError.clear();
    QImage image;
    if (TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r")) {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        if (width == 0 || height == 0 || quint64(width) * height > (quint64(1) << 28)) {
            t_tiffError = QStringLiteral("unsupported image size %1 x %2").arg(width).arg(height);
        } else {
            std::vector<uint32_t> raster(size_t(width) * height);
            // Stops at the first damaged strip or tile and reports it.
            if (TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
                image = QImage(int(width), int(height), QImage::Format_ARGB32);
                for (uint32_t y = 0; y < height; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
                    for (uint32_t x = 0; x < width; ++x) {
                        const uint32_t p = raster[size_t(y) * width + x];
                        line[x] = qRgba(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p), TIFFGetA(p));
                    }
                }
            } else if (t_tiffError.isEmpty()) {
                t_tiffError = QStringLiteral("the image data cannot be read");
            }
        }
        TIFFClose(tif);
    }
    if (!t_tiffError.isEmpty()) {
        // An error on the way means damaged data, even when a raster came back.
        image = QImage();
        *error = QStringLiteral("not a readable TIFF image (%1)").arg(t_tiffError);
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    return image;
}

} // namespace

QString ZImageFileReader::nameFilter()
{
    QStringList patterns;
    for (const QString &suffix : suffixes())
        patterns.append(QStringLiteral("*.") + suffix);
    return patterns.join(QLatin1Char(' '));
}

QStringList ZImageFileReader::suffixes()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
            QStringLiteral("tif"), QStringLiteral("tiff")};
}

QImage ZImageFileReader::read(const QString &path, QString *error)
{
    QString reason;
    QImage image;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.exists()) {
        reason = QStringLiteral("the file does not exist");
    } else if (!info.isFile()) {
        reason = QStringLiteral("not a file");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray data = file.readAll();
        switch (kindOf(data)) {
        case Kind::Unknown:
            reason = QStringLiteral("not a PNG, JPEG, BMP or TIFF image");
            break;
        case Kind::Tiff:
            image = readTiff(path, &reason);
            break;
        case Kind::Png:
        case Kind::Jpeg:
        case Kind::Bmp: {
            const Kind kind = kindOf(data);
            const bool whole = kind == Kind::Png ? pngIsWhole(data) : kind == Kind::Jpeg ? jpegIsWhole(data) : bmpIsWhole(data);
            if (!whole) {
                reason = QStringLiteral("the image is cut short");
                break;
            }
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            image = reader.read();
            if (image.isNull())
                reason = QStringLiteral("the image cannot be decoded (%1)").arg(reader.errorString());
            break;
        }
        }
    }
    if (image.isNull() && error)
        *error = reason.isEmpty() ? QStringLiteral("the image cannot be read") : reason;
    return image;
}
