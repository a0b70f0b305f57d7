#pragma once

#include "ZMeasurementText.h"

#include <QtGui/QTextOption>

// A single run of text drawn at the rectangle's bottom left.
class ZM_EXPORT ZMeasurementTextSimple : public ZMeasurementText
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementTextSimple();
    ~ZMeasurementTextSimple() override;

    QTextOption textOption() const;
    void setTextOption(const QTextOption &option);

Q_SIGNALS:
    void textOptionChanged(QTextOption option);

private:
    QTextOption m_option;
};
