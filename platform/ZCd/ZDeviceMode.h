/*
 * A plain value that is copied freely, compared member by member and can travel inside a QVariant.
 */
#pragma once

#include "zcd_global.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

// An acquisition mode of a device: frame size, name and bit depth.
class ZCD_EXPORT ZDeviceMode
{
public:
    // Gives a 0 by 0 mode with no name and depth 0, equal to ZDeviceMode(0, 0).
    ZDeviceMode() = default;
    ZDeviceMode(int width, int height, const QString &name = QString(), int depth = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    QString name() const { return m_name; }
    int depth() const { return m_depth; }
    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }
    void setName(const QString &name) { m_name = name; }
    void setDepth(int depth) { m_depth = depth; }

    // The name counts too: two 640 by 480 modes with different names are unequal.
    friend bool operator==(const ZDeviceMode &a, const ZDeviceMode &b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_name == b.m_name && a.m_depth == b.m_depth;
    }
    friend bool operator!=(const ZDeviceMode &a, const ZDeviceMode &b) { return !(a == b); }

private:
    int m_width = 0;
    int m_height = 0;
    QString m_name;
    int m_depth = 0;
};

// Has to stand at global scope, after the complete class.
Q_DECLARE_METATYPE(ZDeviceMode)
