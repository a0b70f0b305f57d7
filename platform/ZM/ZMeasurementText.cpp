/*
 * Stores a text and an autosize flag, each with a setter that signals only real changes. Neither
 * setter touches the rectangle or emits geometryUpdated().
 */
#include "ZMeasurementText.h"

ZMeasurementText::ZMeasurementText() = default;

ZMeasurementText::~ZMeasurementText() = default;

QString ZMeasurementText::text() const
{
    return m_text;
}

bool ZMeasurementText::autosize() const
{
    return m_autosize;
}

void ZMeasurementText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged(text);
}

void ZMeasurementText::setAutosize(bool on)
{
    if (m_autosize == on)
        return;
    m_autosize = on;
    emit autosizeChanged(on);
}
