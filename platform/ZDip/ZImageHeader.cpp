/*
 * Checks an image's geometry and derives its row and buffer sizes. The constructor stores its
 * values unchecked; isValid() judges them, and stride() and dataSize() give 0 when it fails, so a
 * size of 0 marks an unusable header.
 */
#include "ZImageHeader.h"

#include <QtCore/QDebug>

#include <limits>

ZImageHeader::ZImageHeader(int width, int height, ZDIP::ColorFormat colorFormat, ZDIP::Channel channel, int origin,
                           int rowsAlignment)
    : m_width(width),
      m_height(height),
      m_colorFormat(colorFormat),
      m_channel(channel),
      m_origin(origin),
      m_rowsAlignment(rowsAlignment)
{
}

int ZImageHeader::bytesPerPixel() const
{
    return ZDIP::samplesPerPixel(m_colorFormat) * ZDIP::bytesPerSample(m_channel);
}

bool ZImageHeader::isValid() const
{
    if (m_width <= 0 || m_height <= 0 || bytesPerPixel() == 0)
        return false;
    if (m_origin != ZDIP::Origin_TopLeft && m_origin != ZDIP::Origin_BottomLeft)
        return false;
    // A power of two has a single bit set: 8 & 7 is 0, whereas 12 & 11 is 8.
    if (m_rowsAlignment <= 0 || m_rowsAlignment > 4096 || (m_rowsAlignment & (m_rowsAlignment - 1)) != 0)
        return false;
    // width × 6 bytes plus padding always fits 64 bits; the product with the
    // height must fit qsizetype.
    const qint64 row = (qint64(m_width) * bytesPerPixel() + m_rowsAlignment - 1) / m_rowsAlignment * m_rowsAlignment;
    // Dividing the limit avoids multiplying row by height, which could itself overflow.
    return row <= std::numeric_limits<qsizetype>::max() / m_height;
}

qsizetype ZImageHeader::stride() const
{
    if (!isValid())
        return 0;
    // Example: 15 bytes with alignment 4 give (15 + 3) / 4 * 4 = 16.
    return (qsizetype(m_width) * bytesPerPixel() + m_rowsAlignment - 1) / m_rowsAlignment * m_rowsAlignment;
}

qsizetype ZImageHeader::dataSize() const
{
    return stride() * (isValid() ? m_height : 0);
}

QDebug operator<<(QDebug debug, const ZImageHeader &header)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ZImageHeader(" << header.width() << 'x' << header.height() << ", format "
                    << int(header.colorFormat()) << ", channel " << int(header.channel()) << ", origin "
                    << header.origin() << ", alignment " << header.rowsAlignment() << ')';
    return debug;
}
