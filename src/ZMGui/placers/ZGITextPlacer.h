#pragma once

#include "ZGIPlacer.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

class ZGITextPlacerPrivate;
class ZMeasurementText;

// Places a text with one press: the text "Place text here" (translated in
// this class's context) in a rectangle of its laid-out size whose top-left is
// the press point; the placement completes at once.
class ZMGUI_EXPORT ZGITextPlacer : public ZGIPlacer<ZMeasurementText>
{
    Q_OBJECT

public:
    explicit ZGITextPlacer(QSharedPointer<ZMeasurementText> measurement);
    ~ZGITextPlacer() override;

Q_SIGNALS:
    void placeFirst();
    void placeSecond();

protected:
    void startPlace(const QPointF &point) override;

private:
    QScopedPointer<ZGITextPlacerPrivate> d_text;
    Q_DECLARE_PRIVATE_D(d_text, ZGITextPlacer)
};
