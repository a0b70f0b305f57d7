/*
 * Implements a copy-on-write image with two levels of sharing: ZImageData holds the header, stride
 * and meta information, and points to a ZPixelBuffer with the bytes. Storage comes from
 * allocate(), which create(), the constructors that take a geometry and convert() all go through.
 * Reads leave the sharing alone; pixel writes go through data(), which detaches both levels. An
 * image is null when it has no pixel buffer, and the geometry getters then answer from a default
 * header. The two stream operators handle the same sequence of fields, so they must change
 * together.
 */
#include "ZImage.h"
#include "ZDemosaic.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QIODevice>

#include <cstring>
#include <new>
#include <memory>

// The pixels are shared apart from the rest, so that changing the meta
// information of a copy does not copy its pixels.
class ZPixelBuffer : public QSharedData
{
public:
    // Zeroed unless the caller writes every byte itself.
    ZPixelBuffer(size_t size, bool zeroed) : bytes(zeroed ? new uchar[size]() : new uchar[size]), size(size) {}
    // Run by detach() when a shared buffer is about to be written. Copying QSharedData starts the
    // new reference count at 0 instead of taking over the old one.
    ZPixelBuffer(const ZPixelBuffer &other) : QSharedData(other), bytes(new uchar[other.size]), size(other.size)
    {
        std::memcpy(bytes.get(), other.bytes.get(), size);
    }
    ZPixelBuffer &operator=(const ZPixelBuffer &) = delete;

    uchar *data() { return bytes.get(); }
    const uchar *data() const { return bytes.get(); }

    std::unique_ptr<uchar[]> bytes;
    size_t size;
};

// The outer level. Copying it copies the pointer to the pixels, not the bytes, because an
// explicitly shared pointer detaches only on request.
class ZImageData : public QSharedData
{
public:
    ZImageHeader header;
    qsizetype stride = 0;
    // Null for a null image.
    QExplicitlySharedDataPointer<ZPixelBuffer> pixels;
    ZImage::MetaInformation meta;
};

// Even a null image gets a ZImageData, so meta information can be set before there are pixels.
ZImage::ZImage() : d(new ZImageData)
{
}

ZImage::ZImage(int width, int height, ZDIP::ColorFormat colorFormat, ZDIP::Channel channel, int origin,
               int rowsAlignment)
    : d(new ZImageData)
{
    create(width, height, colorFormat, channel, origin, rowsAlignment);
}

ZImage::ZImage(const ZImageHeader &header) : d(new ZImageData)
{
    create(header);
}

// Defaulted here and not in the header, where ZImageData is only declared: copying or destroying
// the shared pointer needs the complete type.
ZImage::ZImage(const ZImage &other) = default;
ZImage::ZImage(ZImage &&other) noexcept = default;
ZImage::~ZImage() = default;
ZImage &ZImage::operator=(const ZImage &other) = default;
ZImage &ZImage::operator=(ZImage &&other) noexcept = default;

bool ZImage::create(int width, int height, ZDIP::ColorFormat colorFormat, ZDIP::Channel channel, int origin,
                    int rowsAlignment)
{
    return create(ZImageHeader(width, height, colorFormat, channel, origin, rowsAlignment));
}

bool ZImage::create(const ZImageHeader &header)
{
    return allocate(header, true);
}

// With zeroed false the bytes are indeterminate, so the caller must fill every row, padding
// included, before handing the image out.
bool ZImage::allocate(const ZImageHeader &header, bool zeroed)
{
    // Fresh storage, never shared with earlier copies of this image.
    QSharedDataPointer<ZImageData> fresh(new ZImageData);
    // constData() reads the old meta information without detaching, which a plain d-> would do in
    // this non-const method.
    fresh->meta = d.constData()->meta;
    if (header.isValid()) {
        try {
            fresh->pixels = new ZPixelBuffer(size_t(header.dataSize()), zeroed);
            fresh->header = header;
            fresh->stride = header.stride();
        } catch (const std::bad_alloc &) {
            fresh->pixels.reset();
        }
    }
    // Done after a failure too: the old pixels are dropped and the image becomes null, while
    // copies made earlier keep theirs.
    d = fresh;
    return !isNull();
}

void ZImage::clear()
{
    // Unlike create(), this drops the meta information as well.
    d = new ZImageData;
}

bool ZImage::isNull() const
{
    return !d->pixels;
}

ZImageHeader ZImage::header() const
{
    return isNull() ? ZImageHeader() : d->header;
}

int ZImage::width() const
{
    return header().width();
}

int ZImage::height() const
{
    return header().height();
}

ZDIP::ColorFormat ZImage::colorFormat() const
{
    return header().colorFormat();
}

ZDIP::ColorFormat ZImage::format() const
{
    return colorFormat();
}

ZDIP::Channel ZImage::channel() const
{
    return header().channel();
}

int ZImage::origin() const
{
    return header().origin();
}

int ZImage::rowsAlignment() const
{
    return header().rowsAlignment();
}

int ZImage::bytesPerPixel() const
{
    return isNull() ? 0 : d->header.bytesPerPixel();
}

qsizetype ZImage::stride() const
{
    return isNull() ? 0 : d->stride;
}

qsizetype ZImage::dataSize() const
{
    return isNull() ? 0 : qsizetype(d->pixels->size);
}

const uchar *ZImage::constData() const
{
    return isNull() ? nullptr : d->pixels->data();
}

uchar *ZImage::data()
{
    if (isNull())
        return nullptr;
    // For a shared image the first detach clones ZImageData, and the cloned pointer raises the
    // buffer's count, say from 1 to 2; the second detach sees that and copies the bytes. If
    // nothing is shared, neither copies anything.
    d.detach();
    d->pixels.detach();
    return d->pixels->data();
}

const uchar *ZImage::constScanLine(int y) const
{
    if (isNull() || y < 0 || y >= d->header.height())
        return nullptr;
    // y counts rows as they lie in memory; the origin is not taken into account.
    return d->pixels->data() + y * d->stride;
}

uchar *ZImage::scanLine(int y)
{
    if (isNull() || y < 0 || y >= d.constData()->header.height())
        return nullptr;
    return data() + y * d.constData()->stride;
}

bool ZImage::isDetached() const
{
    if (isNull())
        return true;
    // Both counts are needed. After a plain copy, two images share one ZImageData, so its count is
    // 2 and the buffer's is 1; once one of them changes its meta information, its own ZImageData
    // has count 1 and the buffer has 2.
    return d->pixels->ref.loadRelaxed() == 1 && d->ref.loadRelaxed() == 1;
}

template <typename T>
ZRasterView<T> ZImage::view(bool bgr, ZDIP::Channel channel)
{
    const ZImageData *c = d.constData();
    // Only BGR is told apart from the rest, so grey and Bayer images both pass with bgr false. The
    // test comes before data(), so asking for the wrong type does not copy shared pixels.
    if (isNull() || c->header.channel() != channel || (c->header.colorFormat() == ZDIP::CF_BGR) != bgr)
        return ZRasterView<T>();
    return ZRasterView<T>(data(), c->header.width(), c->header.height(), c->stride);
}

template <typename T>
ZRasterView<const T> ZImage::constView(bool bgr, ZDIP::Channel channel) const
{
    if (isNull() || d->header.channel() != channel || (d->header.colorFormat() == ZDIP::CF_BGR) != bgr)
        return ZRasterView<const T>();
    return ZRasterView<const T>(constData(), d->header.width(), d->header.height(), d->stride);
}

ZRasterView<quint8> ZImage::grey8()
{
    return view<quint8>(false, ZDIP::CH_8U);
}

ZRasterView<const quint8> ZImage::constGrey8() const
{
    return constView<quint8>(false, ZDIP::CH_8U);
}

ZRasterView<quint16> ZImage::grey16()
{
    return view<quint16>(false, ZDIP::CH_16U);
}

ZRasterView<const quint16> ZImage::constGrey16() const
{
    return constView<quint16>(false, ZDIP::CH_16U);
}

ZRasterView<ZDIP::Bgr8> ZImage::bgr8()
{
    return view<ZDIP::Bgr8>(true, ZDIP::CH_8U);
}

ZRasterView<const ZDIP::Bgr8> ZImage::constBgr8() const
{
    return constView<ZDIP::Bgr8>(true, ZDIP::CH_8U);
}

ZRasterView<ZDIP::Bgr16> ZImage::bgr16()
{
    return view<ZDIP::Bgr16>(true, ZDIP::CH_16U);
}

ZRasterView<const ZDIP::Bgr16> ZImage::constBgr16() const
{
    return constView<ZDIP::Bgr16>(true, ZDIP::CH_16U);
}

ZImage ZImage::convert(ZDIP::ColorFormat colorFormat, ZDIP::Channel channel) const
{
    if (isNull())
        return ZImage();
    const ZImageHeader &source = d->header;
    if (source.colorFormat() == colorFormat && source.channel() == channel)
        return *this;
    if (!ZDIP::isBayer(source.colorFormat()) || colorFormat != ZDIP::CF_BGR || channel != source.channel())
        return ZImage();

    // Every pixel is written below; only the row padding needs clearing.
    ZImage result;
    const ZImageHeader target(source.width(), source.height(), ZDIP::CF_BGR, channel, source.origin(),
                              source.rowsAlignment());
    if (!result.allocate(target, false))
        return ZImage();
    // Example: a row of 3 BGR pixels with 8-bit samples uses 9 bytes; with alignment 4 the stride
    // is 12, and bytes 9 to 11 are cleared.
    const qsizetype used = qsizetype(target.width()) * target.bytesPerPixel();
    if (used < result.stride()) {
        for (int y = 0; y < target.height(); ++y)
            std::memset(result.scanLine(y) + used, 0, size_t(result.stride() - used));
    }
    result.setMetaInformation(d->meta);
    if (channel == ZDIP::CH_8U)
        ZDIP::detail::demosaicBilinear8(constData(), d->stride, source.width(), source.height(), source.colorFormat(),
                                        result.data(), result.stride());
    else
        ZDIP::detail::demosaicBilinear16(constData(), d->stride, source.width(), source.height(),
                                         source.colorFormat(), result.data(), result.stride());
    return result;
}

ZImage::MetaInformation ZImage::metaInformation() const
{
    return d ? d->meta : MetaInformation();
}

void ZImage::setMetaInformation(const MetaInformation &meta)
{
    // d-> detaches the outer level only, so other copies keep their meta information and the
    // pixels stay shared.
    d->meta = meta;
}

bool operator==(const ZImage &a, const ZImage &b)
{
    if (a.d == b.d || (!a.isNull() && a.d->pixels == b.d->pixels && a.header() == b.header()
                       && a.metaInformation() == b.metaInformation()))
        return true;
    if (a.header() != b.header() || a.metaInformation() != b.metaInformation())
        return false;
    // Equal headers mean equal sizes, so each row read below exists in both images. Two null
    // images have height 0 and are equal when their meta information is.
    const qsizetype rowBytes = qsizetype(a.width()) * a.bytesPerPixel();
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(rowBytes)) != 0)
            return false;
    }
    return true;
}

QDebug operator<<(QDebug debug, const ZImage &image)
{
    QDebugStateSaver saver(debug);
    debug.nospace();
    if (image.isNull())
        return debug << "ZImage(null)";
    return debug << "ZImage(" << image.width() << 'x' << image.height() << ", format " << int(image.colorFormat())
                 << ", channel " << int(image.channel()) << ", stride " << image.stride() << ", "
                 << image.metaInformation().size() << " meta)";
}

namespace {
const quint32 streamMagic = 0x5a494d47; // "ZIMG"
// The reader accepts this number alone, so a changed field sequence needs a new one.
const quint8 streamVersion = 1;
} // namespace

QDataStream &operator<<(QDataStream &stream, const ZImage &image)
{
    const ZImageHeader header = image.header();
    stream << streamMagic << streamVersion << qint32(header.width()) << qint32(header.height())
           << qint32(header.colorFormat()) << qint32(header.channel()) << qint32(header.origin())
           << qint32(header.rowsAlignment()) << image.metaInformation();
    // Rows without their padding.
    const int rowBytes = header.width() * header.bytesPerPixel();
    for (int y = 0; y < header.height() && stream.status() == QDataStream::Ok; ++y)
        stream.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, ZImage &image)
{
    // Cleared first and filled from result only at the end, so each early return leaves a null
    // image.
    image = ZImage();
    quint32 magic = 0;
    quint8 version = 0;
    qint32 width = 0, height = 0, colorFormat = 0, channel = 0, origin = 0, alignment = 0;
    ZImage::MetaInformation meta;
    stream >> magic >> version >> width >> height >> colorFormat >> channel >> origin >> alignment >> meta;
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (magic != streamMagic || version != streamVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // Tested before isValid(), which would reject 0 × 0 as corrupt.
    if (width == 0 && height == 0) // a null image
        return stream;
    const ZImageHeader header(width, height, ZDIP::ColorFormat(colorFormat), ZDIP::Channel(channel), origin,
                              alignment);
    if (!header.isValid()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    // isValid() has bounded the padded row times the height by qsizetype, so rowBytes * height
    // below cannot overflow.
    const qint64 rowBytes = qint64(width) * header.bytesPerPixel();
    // A corrupt header must not make us allocate more than the data can hold.
    QIODevice *device = stream.device();
    // Rows are streamed without padding, so the unpadded size is what must be available: 100 × 50
    // pixels of 6 bytes need 600 * 50 = 30000 bytes.
    if (device && !device->isSequential() && device->bytesAvailable() < rowBytes * height) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return stream;
    }
    ZImage result;
    // create() zeroes the storage, which gives the padding, absent from the stream, a defined
    // value.
    if (!result.create(header)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    for (int y = 0; y < height; ++y) {
        if (stream.readRawData(reinterpret_cast<char *>(result.scanLine(y)), int(rowBytes)) != rowBytes) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return stream;
        }
    }
    result.setMetaInformation(meta);
    image = result;
    return stream;
}
