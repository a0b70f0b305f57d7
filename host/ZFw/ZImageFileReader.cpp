#include "ZImageFileReader.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtGui/QImageReader>
#include <QtGui/QPixelFormat>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <limits>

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

QString tooLarge(quint64 width, quint64 height, int maxSide)
{
    return QStringLiteral("the image is %1 × %2 pixels; images of at most %3 pixels a side can be opened")
        .arg(width)
        .arg(height)
        .arg(maxSide);
}

QImage readTiff(const QString &path, int maxSide, QString *error)
{
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(tiffErrorHandler);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(tiffWarningHandler);
    t_tiffError.clear();
    QString refusal;
    QImage image;
    if (TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r")) {
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        if (width > uint32_t(maxSide) || height > uint32_t(maxSide)) {
            // Refused on what the header declares, before anything is allocated.
            refusal = tooLarge(width, height, maxSide);
        } else if (width == 0 || height == 0 || quint64(width) * height > (quint64(1) << 28)) {
            t_tiffError = QStringLiteral("unsupported image size %1 x %2").arg(width).arg(height);
        } else {
            // libtiff fills the image's own pixels, which are then reordered in
            // place: one full-size buffer, not two.
            image = QImage(int(width), int(height), QImage::Format_ARGB32);
            if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4) {
                image = QImage();
                refusal = QStringLiteral("there is not enough memory for an image of %1 × %2 pixels")
                              .arg(width)
                              .arg(height);
            } else if (TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t *>(image.bits()),
                                                 ORIENTATION_TOPLEFT, 1)) {
                // Stops at the first damaged strip or tile and reports it.
                auto *pixel = reinterpret_cast<uint32_t *>(image.bits());
                const qsizetype count = qsizetype(width) * height;
                for (qsizetype i = 0; i < count; ++i) {
                    const uint32_t p = pixel[i];
                    pixel[i] = qRgba(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p)), int(TIFFGetA(p)));
                }
            } else if (t_tiffError.isEmpty()) {
                t_tiffError = QStringLiteral("the image data cannot be read");
            }
        }
        TIFFClose(tif);
    }
    if (!refusal.isEmpty()) {
        image = QImage();
        *error = refusal;
    } else if (!t_tiffError.isEmpty()) {
        // An error on the way means damaged data, even when a raster came back.
        image = QImage();
        *error = QStringLiteral("not a readable TIFF image (%1)").arg(t_tiffError);
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    return image;
}

// Qt's JPEG reader tells of damaged data (whose missing part it leaves grey)
// only in a log line of its category; these are caught while this thread
// decodes, and still passed on to the log.
class JpegWarnings
{
public:
    JpegWarnings()
    {
        t_active = this;
        // Installed once for all readers at a time, so that another thread's
        // reader never takes this handler for the one before it.
        QMutexLocker lock(&s_mutex);
        if (s_readers++ == 0)
            s_previous = qInstallMessageHandler(&JpegWarnings::handle);
    }
    ~JpegWarnings()
    {
        {
            QMutexLocker lock(&s_mutex);
            if (--s_readers == 0)
                qInstallMessageHandler(s_previous);
        }
        t_active = nullptr;
    }
    JpegWarnings(const JpegWarnings &) = delete;
    JpegWarnings &operator=(const JpegWarnings &) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (t_active && context.category && qstrcmp(context.category, "qt.gui.imageio.jpeg") == 0)
            t_active->lines.append(text);
        if (s_previous)
            s_previous(type, context, text);
    }

    static thread_local JpegWarnings *t_active;
    static inline QMutex s_mutex;
    static inline int s_readers = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

thread_local JpegWarnings *JpegWarnings::t_active = nullptr;

// Qt refuses images above its own allocation limit (128 MB by default),
// which is less than the sides the program opens need: raised to what this
// image takes, never lowered.
void allowAllocation(const QSize &size, QImage::Format format)
{
    const int limit = QImageReader::allocationLimit();
    if (limit == 0)
        return;
    const int bits = format == QImage::Format_Invalid ? 64 : qMax(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
    const quint64 bytes = quint64(size.width()) * quint64(size.height()) * quint64(bits) / 8;
    const quint64 megabytes = (bytes >> 20) + 2;
    if (megabytes > quint64(limit))
        QImageReader::setAllocationLimit(int(qMin<quint64>(megabytes, quint64(std::numeric_limits<int>::max()))));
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

int ZImageFileReader::maxImageSide()
{
    const int side = ZAbstractAppConfig::setting(QStringLiteral("general/max_image_side"), 8000).toInt();
    return side > 0 ? side : 8000;
}

QImage ZImageFileReader::read(const QString &path, QString *error, QString *warning)
{
    QString reason;
    QString fault;
    QImage image;
    const int maxSide = maxImageSide();
    const QFileInfo info(path);
    QFile file(path);
    if (!info.exists()) {
        reason = QStringLiteral("the file does not exist");
    } else if (!info.isFile()) {
        reason = QStringLiteral("not a file");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        // libtiff reads a TIFF from the file itself: its bytes are not held
        // beside the image.
        const Kind kind = kindOf(file.peek(8));
        const QByteArray data = kind == Kind::Tiff || kind == Kind::Unknown ? QByteArray() : file.readAll();
        switch (kind) {
        case Kind::Unknown:
            reason = QStringLiteral("not a PNG, JPEG, BMP or TIFF image");
            break;
        case Kind::Tiff:
            image = readTiff(path, maxSide, &reason);
            break;
        case Kind::Png:
        case Kind::Jpeg:
        case Kind::Bmp: {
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
            // The header tells the size; a larger image is refused before it
            // is decoded.
            const QSize size = reader.size();
            if (size.width() > maxSide || size.height() > maxSide) {
                reason = tooLarge(quint64(size.width()), quint64(size.height()), maxSide);
                break;
            }
            if (size.isValid())
                allowAllocation(size, reader.imageFormat());
            if (kind == Kind::Jpeg) {
                JpegWarnings warnings;
                image = reader.read();
                fault = warnings.lines.join(QStringLiteral("; "));
            } else {
                image = reader.read();
            }
            if (image.isNull())
                reason = QStringLiteral("the image cannot be decoded (%1)").arg(reader.errorString());
            break;
        }
        }
    }
    if (image.isNull() && error)
        *error = reason.isEmpty() ? QStringLiteral("the image cannot be read") : reason;
    if (warning)
        *warning = image.isNull() ? QString() : fault;
    return image;
}
