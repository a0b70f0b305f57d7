#pragma once

#include "IZGItemHandleBySettingsQObject.h"
#include "zmgui_global.h"

#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPen>

class QPainter;

// Applies the handle settings to a handle: the fill colour under the colour
// key with the transparency of "elements/figures/handle_opacity", and the
// size under the size key, following every change of them. Settings that
// are missing fall back to their declared defaults; values that are not a
// colour or a number leave the handle as it is (a new handle then takes the
// declared defaults, so that it never starts without size or fill).
class ZMGUI_EXPORT ZGItemHandleBySettings : public IZGItemHandleBySettingsQObject
{
    Q_OBJECT

public:
    ZGItemHandleBySettings(const QString &colorKey, const QString &sizeKey);
    ~ZGItemHandleBySettings() override;

    void initZGItemHandleBySettings();

    QString colorKey() const { return m_colorKey; }
    QString sizeKey() const { return m_sizeKey; }

    // The fill colour from the settings, its alpha from the opacity; false
    // when the colour setting is not a colour (or is transparent and
    // transparentIsNone is set).
    static bool fillColor(const QString &colorKey, QColor *color, bool transparentIsNone = false);
    static bool fillColor(const QVariant &colorValue, QColor *color, bool transparentIsNone = false);
    // alpha = (100 - opacity) / 100 * 255, truncated, within 0 to 255.
    static int alphaForOpacity(int opacityPercent);

    // The slots of the base class; not declared again as slots.
    void updateSize() override;
    void updateBrush() override;

protected:
    // What the drawn handles paint with: a white outer and a black inner
    // outline, and the fill from the settings (none when the colour setting
    // is none or transparent).
    struct PaintStyle
    {
        QPen outer;
        QPen inner;
        QBrush fill;
        bool filled = false;
    };
    // Turns on smooth rendering and returns the style for this paint.
    PaintStyle beginPaint(QPainter *painter) const;

    virtual void setBrushToItem(const QBrush &brush) = 0;
    virtual void setSizeToItem(const double &size) = 0;

    // Stops following the settings; called before the handle part goes.
    void disconnectFromSettings();

private:
    QString m_colorKey;
    QString m_sizeKey;
    bool m_connected = false;
    bool m_sizeApplied = false;
    bool m_brushApplied = false;
};
