/*
 * Keeps one tool per measurement class name and forwards requests to it. A tool enters through
 * set, which initialises it before storing it. The creating and querying methods then find it with
 * require, which ends the program for an unknown name. Only get answers with null instead, so it
 * is the way to test whether a tool exists.
 */
#include "ZMeasurementFactory.h"

#include "ZMeasurementAbstractFactory.h"

#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <cstdlib>

class ZMeasurementFactoryPrivate
{
public:
    QMap<QString, QSharedPointer<ZMeasurementAbstractFactory>> factories;

    // The factory for the class; does not return when there is none.
    ZMeasurementAbstractFactory *require(const QString &className) const
    {
        // The raw pointer returned is kept alive by the map entry, so use it at once and do not
        // store it: a later set for the same class may delete the factory.
        const auto it = factories.constFind(className);
        if (it == factories.cend() || it->isNull()) {
            qFatal("Factory not available: %s", className.toUtf8().constData());
            std::abort(); // qFatal does not return
        }
        return it->data();
    }
};

ZMeasurementFactory::ZMeasurementFactory() : d_ptr(new ZMeasurementFactoryPrivate) {}

ZMeasurementFactory::~ZMeasurementFactory() = default;

void ZMeasurementFactory::set(const QString &className, QSharedPointer<ZMeasurementAbstractFactory> factory)
{
    Q_D(ZMeasurementFactory);
    if (!factory) {
        qWarning("ZMeasurementFactory: refused a null factory for %s", qUtf8Printable(className));
        return;
    }
    // Has to come before the test below, as a fresh factory has no view settings until it has run.
    // Setting one factory under two names runs it twice, and the second run replaces the settings
    // of the first.
    factory->initFactory();
    if (!factory->viewSettings()) {
        qWarning("ZMeasurementFactory: refused the factory for %s, it has no view settings",
                 qUtf8Printable(className));
        // An entry already stored for this class name stays in place.
        return;
    }
    // Replaces an earlier factory of the same name.
    d->factories.insert(className, std::move(factory));
}

QSharedPointer<ZMeasurementAbstractFactory> ZMeasurementFactory::get(const QString &className)
{
    Q_D(const ZMeasurementFactory);
    return d->factories.value(className);
}

QMap<QString, QSharedPointer<ZMeasurementAbstractFactory>> ZMeasurementFactory::factories()
{
    Q_D(const ZMeasurementFactory);
    // The map returned is a copy: inserting or removing there leaves the registry unchanged,
    // though the factories in it are the same shared objects.
    return d->factories;
}

QSharedPointer<ZMeasurement> ZMeasurementFactory::create(const QString &className) const
{
    Q_D(const ZMeasurementFactory);
    return d->require(className)->createMeasurement();
}

QSharedPointer<ZMeasurementLegendBase> ZMeasurementFactory::createLegend(QSharedPointer<ZMeasurement> measurement) const
{
    Q_D(const ZMeasurementFactory);
    if (!measurement)
        return {};
    // This is the name of the most derived class that has Q_OBJECT. A subclass with its own
    // Q_OBJECT therefore needs its own entry, and one without it uses its parent's.
    const QString className = QString::fromUtf8(measurement->metaObject()->className());
    return d->require(className)->createLegend(measurement);
}

IGraphicsItem *ZMeasurementFactory::createGraphicsItem(const QString &className,
                                                       QSharedPointer<ZMeasurement> measurement,
                                                       ISceneInterface *scene) const
{
    Q_D(const ZMeasurementFactory);
    // The name comes from the caller and is not compared with the measurement's class.
    return d->require(className)->createGraphicsItem(measurement, scene);
}

MData ZMeasurementFactory::dataForMeasurement(const QString &className) const
{
    Q_D(const ZMeasurementFactory);
    return d->require(className)->dataForMeasurement();
}

QPointer<ZMViewSettings> ZMeasurementFactory::viewSettings(const QString &className)
{
    Q_D(const ZMeasurementFactory);
    return d->require(className)->viewSettings();
}
