#pragma once

#include "ZGITextBase.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

class ZGILegendPrivate;
class ZGIRectWithoutRotationWithArrow;
class ZMeasurementLegendBase;

// A legend on the scene: its display text (the template with the measured
// values filled in) in a box with an arrow to the graphics item of the
// measured shape. The arrow is redrawn whenever the legend or the shape
// changes; the box is fitted to the text. While the user edits the legend it
// shows the template, and the edited text becomes the new template.
//
// The parent item is only referred to. If it goes first, the legend notices
// and draws no arrow from then on.
class ZMGUI_EXPORT ZGILegend : public ZGITextBase
{
    Q_OBJECT

public:
    ZGILegend(QSharedPointer<ZMeasurementLegendBase> measurement, QGraphicsItem *parentItem);
    ~ZGILegend() override;

    QPainterPath shape() const override;

protected:
    QSharedPointer<ZMeasurementLegendBase> measurementLegend() const;

    // The legend's own rectangle.
    QRectF calculateBoundingRect() const override;
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;

    void actionOnStartEdit() override;
    void actionOnStopEdit() override;
    void actionOnStartSelectionInteration() override;
    void actionOnStopSelectionInteration() override;

private:
    ZGIRectWithoutRotationWithArrow *rectItem() const;
    void redrawArrow();
    void updateLegendRectDisplay();
    void updateLegendRectPlain();
    void fitLegendRect(const QString &text, double margin);
    void followVisibility();

    QScopedPointer<ZGILegendPrivate> d_legend;
    Q_DECLARE_PRIVATE_D(d_legend, ZGILegend)
};
