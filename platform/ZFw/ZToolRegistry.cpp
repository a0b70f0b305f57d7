#include "ZToolRegistry.h"

#include "ZToolPlacers.h"

#include <ZMeasurementAbstractFactory.h>
#include <ZMeasurementFactory.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace {

void registerTools(ZMeasurementFactory *)
{
}

} // namespace

ZMeasurementFactory *ZToolRegistry::factory()
{
    // Parented to the application object, so that the view settings of the
    // factories go while Qt is still up.
    static QPointer<ZMeasurementFactory> registry;
    if (!registry) {
        registry = new ZMeasurementFactory;
        registry->setParent(QCoreApplication::instance());
        registerTools(registry);
    }
    return registry;
}

QList<ZToolRegistry::Tool> ZToolRegistry::tools()
{
    QList<Tool> result;
    const auto factories = factory()->factories();
    for (auto it = factories.cbegin(); it != factories.cend(); ++it)
        result.append({it.key(), (*it)->dataForMeasurement().name, ZToolPlacers::canPlace(it.key())});
    return result;
}

QString ZToolRegistry::caption(const QString &className)
{
    const QSharedPointer<ZMeasurementAbstractFactory> tool = factory()->get(className);
    return tool ? tool->dataForMeasurement().name : className;
}
