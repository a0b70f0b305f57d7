#pragma once

#include "ZGItemHandleBySettings.h"
#include "ZGItemHandleT.h"
#include "zmgui_global.h"

// A drag handle whose size and fill follow the handle settings: a square of
// 2 s + 1 screen pixels around the translate position for the size s.
template <class Q>
class ZGItemHandleBySettingsT : public ZGItemHandleT<Q>, public ZGItemHandleBySettings
{
public:
    ZGItemHandleBySettingsT(QGraphicsItem *parent, const QCursor &hovered, const QCursor &pressed,
                            const QString &colorKey, const QString &sizeKey);
    ~ZGItemHandleBySettingsT() override;

protected:
    void setBrushToItem(const QBrush &brush) override;
    void setSizeToItem(const double &size) override;
};

template <class Q>
ZGItemHandleBySettingsT<Q>::ZGItemHandleBySettingsT(QGraphicsItem *parent, const QCursor &hovered,
                                                    const QCursor &pressed, const QString &colorKey,
                                                    const QString &sizeKey)
    : ZGItemHandleT<Q>(parent, hovered, pressed), ZGItemHandleBySettings(colorKey, sizeKey)
{
    initZGItemHandleBySettings();
}

template <class Q>
ZGItemHandleBySettingsT<Q>::~ZGItemHandleBySettingsT()
{
    // No setting change may reach the handle part while it goes.
    disconnectFromSettings();
}

template <class Q>
void ZGItemHandleBySettingsT<Q>::setBrushToItem(const QBrush &brush)
{
    Q::setBrush(brush);
}

template <class Q>
void ZGItemHandleBySettingsT<Q>::setSizeToItem(const double &size)
{
    const QPointF t = ZGItemHandleT<Q>::translatePos();
    Q::setRect(t.x() - size, t.y() - size, 2 * size + 1, 2 * size + 1);
    Q_EMIT IGItem::proxy()->sizeChanged();
}

extern template class ZMGUI_EXPORT ZGItemHandleBySettingsT<QGraphicsRectItem>;
extern template class ZMGUI_EXPORT ZGItemHandleBySettingsT<QGraphicsEllipseItem>;
