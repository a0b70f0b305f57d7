#pragma once

#include <QtCore/qglobal.h>

#include <type_traits>

// A typed window on an image's pixels: width × height pixels of type T, rows
// `stride` bytes apart. A view of the wrong type for its image is null (no
// rows). Valid while the image keeps its storage (no create, no assignment).
template <typename T>
class ZRasterView
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uchar, uchar>;

public:
    ZRasterView() = default;
    ZRasterView(Byte *data, int width, int height, qsizetype stride)
        : m_data(data), m_width(width), m_height(height), m_stride(stride)
    {
    }

    bool isNull() const { return !m_data; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    qsizetype stride() const { return m_stride; }

    Byte *bits() const { return m_data; }
    T *row(int y) const
    {
        Q_ASSERT(m_data && y >= 0 && y < m_height);
        return reinterpret_cast<T *>(m_data + y * m_stride);
    }
    T &at(int x, int y) const
    {
        Q_ASSERT(x >= 0 && x < m_width);
        return row(y)[x];
    }

private:
    Byte *m_data = nullptr;
    int m_width = 0;
    int m_height = 0;
    qsizetype m_stride = 0;
};
