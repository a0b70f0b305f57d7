#pragma once

#include "ZMeasurementAbstractFactory.h"
#include "zmgui_global.h"

class ZMViewSettingsText;

// The simple-text tool: a line of text in the view settings' look, without
// autosize.
class ZMGUI_EXPORT ZMSimpleTextFactory : public ZMeasurementAbstractFactory
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMSimpleTextFactory();
    ~ZMSimpleTextFactory() override;

    QSharedPointer<ZMeasurement> createMeasurement() const override;
    // Always null: the tool shows no legend.
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const override;
    IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> measurement, ISceneInterface *scene) const override;
    MData dataForMeasurement() const override;

    // The view settings as text settings; null when they are of another class.
    QPointer<ZMViewSettingsText> viewSettingsText() const;

protected:
    QPointer<ZMViewSettings> tryGetViewSettings() override;
};
