#include "ZToolRegistry.h"

#include "ZToolPlacers.h"

#include <ZMMeasurementTools.h>
#include <ZMPolygonFactory.h>
#include <ZMToolDescriptions.h>
#include <ZMeasurementAbstractFactory.h>
#include <ZMeasurementFactory.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

ZMeasurementFactory *ZToolRegistry::factory()
{
    // Parented to the application object, so that the view settings of the
    // factories go while Qt is still up.
    static QPointer<ZMeasurementFactory> registry;
    if (!registry) {
        registry = new ZMeasurementFactory;
        registry->setParent(QCoreApplication::instance());
        ZM::registerMeasurementTools(*registry);
        // The library has the polygon's item, measurement and placer but no
        // tool for it among its own.
        registry->set(QString::fromLatin1(ZMeasurementPolygon::staticMetaObject.className()),
                      QSharedPointer<ZMeasurementAbstractFactory>(new ZMPolygonFactory));
    }
    return registry;
}

QList<ZToolRegistry::Tool> ZToolRegistry::tools()
{
    // The library's order (its tool table) first, then any other tool.
    QList<Tool> result;
    const auto factories = factory()->factories();
    QStringList names = ZM::measurementToolClassNames();
    // The polygon beside the polylines, with which it shares its placer.
    const QString polygon = QString::fromLatin1(ZMeasurementPolygon::staticMetaObject.className());
    const qsizetype polylines = names.indexOf(QStringLiteral("ZMeasurementPolyLineWithNotches"));
    if (factories.contains(polygon) && polylines >= 0)
        names.insert(polylines + 1, polygon);
    for (auto it = factories.cbegin(); it != factories.cend(); ++it) {
        if (!names.contains(it.key()))
            names.append(it.key());
    }
    for (const QString &name : names) {
        const QSharedPointer<ZMeasurementAbstractFactory> tool = factories.value(name);
        if (tool)
            result.append({name, tool->dataForMeasurement().name, description(name), ZToolPlacers::canPlace(name)});
    }
    return result;
}

QString ZToolRegistry::caption(const QString &className)
{
    const QSharedPointer<ZMeasurementAbstractFactory> tool = factory()->get(className);
    return tool ? tool->dataForMeasurement().name : className;
}

QString ZToolRegistry::description(const QString &className)
{
    const QString text = ZM::toolDescription(className);
    return text.isEmpty() ? caption(className) : text;
}
