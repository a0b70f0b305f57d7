/*
 * Stores the font and text colour of a text measurement and signals each when it changes. Position
 * and size stay with ZMeasurementRectBase.
 */
#include "ZMeasurementTextBase.h"

ZMeasurementTextBase::ZMeasurementTextBase() = default;

ZMeasurementTextBase::~ZMeasurementTextBase() = default;

QFont ZMeasurementTextBase::font() const
{
    return m_font;
}

QColor ZMeasurementTextBase::textColor() const
{
    return m_textColor;
}

void ZMeasurementTextBase::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    emit fontChanged(font);
}

void ZMeasurementTextBase::setTextColor(const QColor &color)
{
    // QColor equality includes the colour model, so the same shade given as HSV instead of RGB
    // counts as a change.
    if (m_textColor == color)
        return;
    m_textColor = color;
    emit textColorChanged(color);
}
