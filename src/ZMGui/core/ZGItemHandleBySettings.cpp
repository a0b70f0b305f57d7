#include "ZGItemHandleBySettings.h"

#include "ZMGuiSettings.h"

#include <ZAbstractAppConfig.h>

#include <QtGui/QPainter>

ZGItemHandleBySettings::ZGItemHandleBySettings(const QString &colorKey, const QString &sizeKey)
    : m_colorKey(colorKey), m_sizeKey(sizeKey)
{
    if (ZAbstractAppConfig *config = ZAbstractAppConfig::config()) {
        config->connectToSettingChanged(this, "updateSize", m_sizeKey, Qt::DirectConnection);
        config->connectToSettingChanged(this, "updateBrush", m_colorKey, Qt::DirectConnection);
        config->connectToSettingChanged(this, "updateBrush", ZMGuiSettings::handleOpacityKey,
                                        Qt::DirectConnection);
        m_connected = true;
    }
}

ZGItemHandleBySettings::~ZGItemHandleBySettings()
{
    disconnectFromSettings();
}

void ZGItemHandleBySettings::disconnectFromSettings()
{
    if (!m_connected)
        return;
    m_connected = false;
    if (ZAbstractAppConfig *config = ZAbstractAppConfig::config()) {
        config->disconnectFromSettingChanged(this, "updateSize", m_sizeKey);
        config->disconnectFromSettingChanged(this, "updateBrush", m_colorKey);
        config->disconnectFromSettingChanged(this, "updateBrush", ZMGuiSettings::handleOpacityKey);
    }
}

// Kept out of the constructor because both updates end in pure virtual setters, which can be
// called only once the subclass part exists.
void ZGItemHandleBySettings::initZGItemHandleBySettings()
{
    updateBrush();
    updateSize();
}

int ZGItemHandleBySettings::alphaForOpacity(int opacityPercent)
{
    // An opacity of 30 gives 0.7 * 255 = 178.5, cut to 178; 120 gives -51, which the clamp raises
    // to 0.
    const int alpha = int((100 - opacityPercent) / 100.0 * 255.0);
    return qBound(0, alpha, 255);
}

bool ZGItemHandleBySettings::fillColor(const QString &colorKey, QColor *color, bool transparentIsNone)
{
    return fillColor(ZMGuiSettings::value(colorKey), color, transparentIsNone);
}

bool ZGItemHandleBySettings::fillColor(const QVariant &value, QColor *color, bool transparentIsNone)
{
    if (!value.isValid() || !value.canConvert<QColor>())
        return false;
    QColor c = value.value<QColor>();
    // Tested before the alpha is replaced, since afterwards a transparent setting could no longer
    // be told from black.
    if (!c.isValid() || (transparentIsNone && c == QColor(Qt::transparent)))
        return false;
    c.setAlpha(alphaForOpacity(ZMGuiSettings::value(ZMGuiSettings::handleOpacityKey).toInt()));
    *color = c;
    return true;
}

namespace {

bool toSize(const QVariant &value, double *size)
{
    // canConvert() judges only the type: a text such as "abc" passes it and is caught by ok.
    if (!value.isValid() || !value.canConvert<double>())
        return false;
    bool ok = false;
    *size = value.toDouble(&ok);
    return ok;
}

} // namespace

void ZGItemHandleBySettings::updateSize()
{
    double size = 0;
    if (!toSize(ZMGuiSettings::value(m_sizeKey), &size)) {
        // A bad value that comes after a size was applied keeps that size; the declared default is
        // tried only while none was applied.
        if (m_sizeApplied || !toSize(ZMGuiSettings::declaredDefault(m_sizeKey), &size))
            return;
    }
    m_sizeApplied = true;
    setSizeToItem(size);
}

void ZGItemHandleBySettings::updateBrush()
{
    QColor color;
    // Also runs when only the opacity changed, so the colour is read again and the whole brush
    // rebuilt.
    if (!fillColor(m_colorKey, &color)) {
        if (m_brushApplied || !fillColor(ZMGuiSettings::declaredDefault(m_colorKey), &color))
            return;
    }
    m_brushApplied = true;
    setBrushToItem(QBrush(color, Qt::SolidPattern));
}

ZGItemHandleBySettings::PaintStyle ZGItemHandleBySettings::beginPaint(QPainter *painter) const
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    PaintStyle style;
    style.outer = QPen(QBrush(Qt::white), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    style.inner = QPen(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    style.fill = QBrush(Qt::NoBrush);
    QColor color;
    style.filled = fillColor(m_colorKey, &color, true);
    if (style.filled)
        style.fill = QBrush(color, Qt::SolidPattern);
    return style;
}
