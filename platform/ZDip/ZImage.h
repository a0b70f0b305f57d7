#pragma once

#include "ZDip.h"
#include "ZImageHeader.h"
#include "ZRasterView.h"

#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QDataStream;
class QDebug;
class ZImageData;

// An image with value semantics: copies share the pixel storage until one of
// them is written to (copy-on-write). Every non-const accessor of pixels
// (data(), scanLine(), the writable views) detaches first, so a copy handed to
// another thread never changes afterwards. Pixels start zeroed.
class ZDIP_EXPORT ZImage
{
public:
    using MetaInformation = QMap<QString, QVariant>;

    ZImage();
    ZImage(int width, int height, ZDIP::ColorFormat colorFormat, ZDIP::Channel channel, int origin = 0,
           int rowsAlignment = 1);
    explicit ZImage(const ZImageHeader &header);
    ZImage(const ZImage &other);
    ZImage(ZImage &&other) noexcept;
    ~ZImage();
    ZImage &operator=(const ZImage &other);
    ZImage &operator=(ZImage &&other) noexcept;

    // New zeroed storage for the header (meta information is kept). False, and
    // a null image, for an invalid header or when memory runs out.
    bool create(int width, int height, ZDIP::ColorFormat colorFormat, ZDIP::Channel channel, int origin = 0,
                int rowsAlignment = 1);
    bool create(const ZImageHeader &header);
    void clear();

    bool isNull() const;
    // The header of a null image is the default one (0 × 0).
    ZImageHeader header() const;
    int width() const;
    int height() const;
    ZDIP::ColorFormat colorFormat() const;
    // The layout of the samples in memory. Every format of this library is
    // stored in its own layout, so this equals colorFormat(): raw Bayer
    // images report their Bayer format here as well.
    ZDIP::ColorFormat format() const;
    ZDIP::Channel channel() const;
    int origin() const;
    int rowsAlignment() const;
    int bytesPerPixel() const;
    qsizetype stride() const;
    qsizetype dataSize() const;

    const uchar *constData() const;
    const uchar *data() const { return constData(); }
    uchar *data();
    const uchar *constScanLine(int y) const;
    uchar *scanLine(int y);
    // Whether no other copy shares the pixels (a write would not copy them).
    bool isDetached() const;

    // One sample per pixel: grey and raw Bayer images.
    ZRasterView<quint8> grey8();
    ZRasterView<const quint8> constGrey8() const;
    ZRasterView<quint16> grey16();
    ZRasterView<const quint16> constGrey16() const;
    // BGR images.
    ZRasterView<ZDIP::Bgr8> bgr8();
    ZRasterView<const ZDIP::Bgr8> constBgr8() const;
    ZRasterView<ZDIP::Bgr16> bgr16();
    ZRasterView<const ZDIP::Bgr16> constBgr16() const;

    // The image in another colour format and channel. Supported: the same
    // format and channel (a shared copy), and raw Bayer to BGR in the same
    // channel (bilinear interpolation; at the borders only the neighbours
    // inside the image count). Anything else gives a null image. Meta
    // information, origin and row alignment are kept.
    ZImage convert(ZDIP::ColorFormat colorFormat, ZDIP::Channel channel) const;

    MetaInformation metaInformation() const;
    void setMetaInformation(const MetaInformation &meta);

    // Equal headers, pixels and meta information (row padding is ignored).
    friend ZDIP_EXPORT bool operator==(const ZImage &a, const ZImage &b);
    friend bool operator!=(const ZImage &a, const ZImage &b) { return !(a == b); }

private:
    bool allocate(const ZImageHeader &header, bool zeroed);
    template <typename T>
    ZRasterView<T> view(bool bgr, ZDIP::Channel channel);
    template <typename T>
    ZRasterView<const T> constView(bool bgr, ZDIP::Channel channel) const;

    QSharedDataPointer<ZImageData> d;
};

ZDIP_EXPORT QDebug operator<<(QDebug debug, const ZImage &image);
ZDIP_EXPORT QDataStream &operator<<(QDataStream &stream, const ZImage &image);
ZDIP_EXPORT QDataStream &operator>>(QDataStream &stream, ZImage &image);

Q_DECLARE_METATYPE(ZImage)
