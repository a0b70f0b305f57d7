#pragma once

#include "MData.h"
#include "zmgui_global.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QScopedPointer>
#include <QtCore/QSharedPointer>

#include <ZMViewSettings.h>

class IGraphicsItem;
class ISceneInterface;
class ZMeasurement;
class ZMeasurementAbstractFactory;
class ZMeasurementLegendBase;
class ZMeasurementFactoryPrivate;

// The registry of measurement tools, keyed by the class name of the
// measurement's meta-object (such as "ZMeasurementAngle"). Asking for a class
// without a tool (except through get) is a fatal error of the host.
class ZMGUI_EXPORT ZMeasurementFactory : public QObject
{
    Q_OBJECT

public:
    ZMeasurementFactory();
    ~ZMeasurementFactory() override;

    // Sets the factory up (initFactory) and stores it under the class name.
    // A null factory, or one without view settings, is refused.
    void set(const QString &className, QSharedPointer<ZMeasurementAbstractFactory> factory);
    QSharedPointer<ZMeasurementAbstractFactory> get(const QString &className);
    QMap<QString, QSharedPointer<ZMeasurementAbstractFactory>> factories();

    QSharedPointer<ZMeasurement> create(const QString &className) const;
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const;
    IGraphicsItem *createGraphicsItem(const QString &className, QSharedPointer<ZMeasurement> measurement,
                                      ISceneInterface *scene) const;
    MData dataForMeasurement(const QString &className) const;
    QPointer<ZMViewSettings> viewSettings(const QString &className);

private:
    Q_DISABLE_COPY(ZMeasurementFactory)
    QScopedPointer<ZMeasurementFactoryPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZMeasurementFactory)
};
