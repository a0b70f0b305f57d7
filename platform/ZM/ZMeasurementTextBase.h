/*
 * Adds a font and a text colour to the turned rectangle, for kinds that show text. Both are plain
 * stored values with change signals, kept apart from the rectangle's core, so geometryState() does
 * not include them.
 */
#pragma once

#include "ZMeasurementRectBase.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

// A rectangle-based measurement that shows text: its font and text colour.
class ZM_EXPORT ZMeasurementTextBase : public ZMeasurementRectBase
{
    Q_OBJECT
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)

public:
    Q_INVOKABLE ZMeasurementTextBase();
    ~ZMeasurementTextBase() override;

    QFont font() const;
    QColor textColor() const;

    // Virtual so that a derived kind can react to a new font or colour; an override should call
    // this one to store the value and signal it.
    virtual void setFont(const QFont &font);
    virtual void setTextColor(const QColor &color);

Q_SIGNALS:
    void fontChanged(QFont font);
    void textColorChanged(QColor color);

private:
    // A default QFont takes the application's default font.
    QFont m_font;
    QColor m_textColor = QColor(Qt::black);
};
