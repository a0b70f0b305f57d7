#include "ZGIText.h"

#include "ZGIRectWithoutRotation.h"

#include <ZMeasurementText.h>

ZGIText::ZGIText(QSharedPointer<ZMeasurementText> measurement)
    : ZGITextBase(measurement, new ZGIRectWithoutRotation(measurement))
{
    setTextToShow(measurementText()->text());
    // Connected only now: showing the initial text writes nothing back.
    connect(this, &ZGITextBase::contentsChanged, this, &ZGIText::onTextChanged);
    // A text set elsewhere (a script, an undo) is shown too; otherwise the
    // next keystroke would write the stale text back over it.
    connect(measurement.data(), &ZMeasurementText::textChanged, this, [this](const QString &text) {
        if (text != textToShow())
            setTextToShow(text);
    });
    refreshBoundingRect();
}

ZGIText::~ZGIText() = default;

QSharedPointer<ZMeasurementText> ZGIText::measurementText() const
{
    return qSharedPointerDynamicCast<ZMeasurementText>(measurement());
}

QRectF ZGIText::calculateBoundingRect() const
{
    const QSharedPointer<ZMeasurementTextBase> m = measurement();
    if (!m)
        return QRectF();
    return m->boundingRect().normalized() | QGraphicsItemGroup::boundingRect().normalized();
}

void ZGIText::onTextChanged()
{
    if (const QSharedPointer<ZMeasurementText> text = measurementText())
        text->setText(textToShow());
}

void ZGIText::actionOnStartEdit() {}

void ZGIText::actionOnStopEdit() {}

void ZGIText::actionOnStartSelectionInteration() {}

void ZGIText::actionOnStopSelectionInteration() {}
