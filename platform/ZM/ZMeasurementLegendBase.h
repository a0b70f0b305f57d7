#pragma once

#include "ZClassHasNotches.h"
#include "ZMeasurementTextBase.h"

#include <QtCore/QMetaObject>

// The legend of a measurement: a text box whose text is a template in which
// %key% stands for the parent's legendValue(key). Keys without a value
// (unknown, or absent for a shape with non-finite coordinates) stay as they
// are. The parent is the measured shape (setParent); the legend's
// isLegendVisible() follows the parent's.
class ZM_EXPORT ZMeasurementLegendBase : public ZMeasurementTextBase, public ZClassHasNotches
{
    Q_OBJECT
    Q_PROPERTY(QString plainText READ plainText WRITE setPlainText)

public:
    Q_INVOKABLE ZMeasurementLegendBase();
    ~ZMeasurementLegendBase() override;

    QString plainText() const;
    void setPlainText(const QString &text);
    // The template with the parent's values filled in.
    QString displayText() const;

Q_SIGNALS:
    void displayTextChanged(QString text);
    void notchSizeChanged(double size);
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void parentGeometryUpdated();

protected:
    void parentChanged(const QSharedPointer<ZMeasurement> &parent) override;
    void notchChanged(Notch which) override;
    void notchGeometryChanged() override;

private:
    void refreshDisplayText();

    QString m_plainText;
    QString m_displayText;
    QMetaObject::Connection m_parentConnection;
    QMetaObject::Connection m_visibleConnection;
};
