#pragma once

#include "MData.h"
#include "zmgui_global.h"

#include <QtCore/QEnableSharedFromThis>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QScopedPointer>
#include <QtCore/QSharedPointer>

#include <ZMViewSettings.h>

class IGraphicsItem;
class ISceneInterface;
class ZMeasurement;
class ZMeasurementLegendBase;
class ZMeasurementAbstractFactoryPrivate;

// A measurement tool: creates the tool's measurements, legends and scene
// items, and keeps the tool's data, legend template and view settings.
// Always held in a QSharedPointer.
class ZMGUI_EXPORT ZMeasurementAbstractFactory
    : public QObject,
      public QEnableSharedFromThis<ZMeasurementAbstractFactory>
{
    Q_OBJECT

public:
    ZMeasurementAbstractFactory();
    ~ZMeasurementAbstractFactory() override;

    virtual QSharedPointer<ZMeasurement> createMeasurement() const = 0;
    virtual QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const = 0;
    virtual IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> measurement,
                                              ISceneInterface *scene) const = 0;
    virtual MData dataForMeasurement() const = 0;

    QString macro() const;
    void setMacro(const QString &macro);

    bool autoscale() const;
    void setAutoScale(bool autoscale);
    void seyAutoScale(bool autoscale); // older name of setAutoScale

    QPointer<ZMViewSettings> viewSettings() const;

    // Replaces the view settings by new ones from tryGetViewSettings, owned
    // by this factory and initialised once.
    void initFactory();

protected:
    virtual QPointer<ZMViewSettings> tryGetViewSettings() = 0;

private:
    Q_DISABLE_COPY(ZMeasurementAbstractFactory)
    QScopedPointer<ZMeasurementAbstractFactoryPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZMeasurementAbstractFactory)
};
