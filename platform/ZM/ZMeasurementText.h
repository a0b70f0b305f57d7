#pragma once

#include "ZMeasurementTextBase.h"

// A text box; with autosize on, its size follows the text, not the handles.
class ZM_EXPORT ZMeasurementText : public ZMeasurementTextBase
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool autosize READ autosize WRITE setAutosize NOTIFY autosizeChanged)

public:
    Q_INVOKABLE ZMeasurementText();
    ~ZMeasurementText() override;

    QString text() const;
    bool autosize() const;

    void setText(const QString &text);
    void setAutosize(bool on);

Q_SIGNALS:
    void textChanged(QString text);
    void autosizeChanged(bool on);

private:
    QString m_text;
    bool m_autosize = false;
};
