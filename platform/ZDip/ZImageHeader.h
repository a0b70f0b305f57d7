#pragma once

#include "ZDip.h"

class QDebug;

// Geometry and pixel format of a ZImage. Rows start at multiples of
// rowsAlignment bytes (1 = tightly packed), so stride() = width × bytes per
// pixel rounded up to it.
class ZDIP_EXPORT ZImageHeader
{
public:
    ZImageHeader() = default;
    ZImageHeader(int width, int height, ZDIP::ColorFormat colorFormat, ZDIP::Channel channel, int origin = 0,
                 int rowsAlignment = 1);

    int width() const { return m_width; }
    int height() const { return m_height; }
    ZDIP::ColorFormat colorFormat() const { return m_colorFormat; }
    ZDIP::Channel channel() const { return m_channel; }
    int origin() const { return m_origin; }
    int rowsAlignment() const { return m_rowsAlignment; }

    // Positive size, known format and channel, origin 0 or 1, alignment a
    // power of two up to 4096, and a data size that fits the address space.
    bool isValid() const;
    int bytesPerPixel() const;
    // 0 for an invalid header.
    qsizetype stride() const;
    qsizetype dataSize() const;

    friend bool operator==(const ZImageHeader &a, const ZImageHeader &b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_colorFormat == b.m_colorFormat
            && a.m_channel == b.m_channel && a.m_origin == b.m_origin && a.m_rowsAlignment == b.m_rowsAlignment;
    }
    friend bool operator!=(const ZImageHeader &a, const ZImageHeader &b) { return !(a == b); }

private:
    int m_width = 0;
    int m_height = 0;
    ZDIP::ColorFormat m_colorFormat = ZDIP::CF_Grey;
    ZDIP::Channel m_channel = ZDIP::CH_8U;
    int m_origin = 0;
    int m_rowsAlignment = 1;
};

ZDIP_EXPORT QDebug operator<<(QDebug debug, const ZImageHeader &header);
