#pragma once

#include "zmgui_global.h"

#include <QtCore/QDataStream>
#include <QtCore/QMetaType>

// The marker stored on every measurement item as Qt item data under key().
struct ZMGUI_EXPORT ZGItemData
{
    bool flag = false;

    static int key();

private:
    static const int m_key;
};

ZMGUI_EXPORT bool operator==(const ZGItemData &a, const ZGItemData &b);
ZMGUI_EXPORT QDataStream &operator<<(QDataStream &stream, const ZGItemData &data);
ZMGUI_EXPORT QDataStream &operator>>(QDataStream &stream, ZGItemData &data);

Q_DECLARE_METATYPE(ZGItemData)
