#pragma once

#include "ZGITextBase.h"
#include "zmgui_global.h"

class ZMeasurementText;

// The editable text: a framed text whose every change while typing goes
// straight into the measurement (not as an undo step).
class ZMGUI_EXPORT ZGIText : public ZGITextBase
{
    Q_OBJECT

public:
    explicit ZGIText(QSharedPointer<ZMeasurementText> measurement);
    ~ZGIText() override;

protected:
    QSharedPointer<ZMeasurementText> measurementText() const;

    // The measurement's rectangle.
    QRectF calculateBoundingRect() const override;
    void actionOnStartEdit() override;
    void actionOnStopEdit() override;
    void actionOnStartSelectionInteration() override;
    void actionOnStopSelectionInteration() override;

private Q_SLOTS:
    void onTextChanged();
};
