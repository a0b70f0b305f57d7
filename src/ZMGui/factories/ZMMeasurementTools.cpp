/*
 * Fills a registry with one factory per measurement class name and lists the same names without
 * building factories. The standard tools come from two parallel lists, the remaining four from a
 * local table. Names are taken from the meta-objects, so the keys follow the class names.
 */
#include "ZMMeasurementTools.h"

#include "ZMGroupFactory.h"
#include "ZMMicrometerFactory.h"
#include "ZMSimpleTextFactory.h"
#include "ZMStandardShapeFactories.h"
#include "ZMTextFactory.h"
#include "ZMeasurementFactory.h"

#include <ZMeasurementGroup.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementText.h>
#include <ZMeasurementTextSimple.h>

namespace {

using Factory = QSharedPointer<ZMeasurementAbstractFactory>;

// Makes four new factories on every call, so two registries filled separately don't share them.
QList<QPair<QString, Factory>> otherTools()
{
    return {
        {QString::fromLatin1(ZMeasurementGroup::staticMetaObject.className()), Factory(new ZMGroupFactory)},
        {QString::fromLatin1(ZMeasurementMicrometer::staticMetaObject.className()), Factory(new ZMMicrometerFactory)},
        {QString::fromLatin1(ZMeasurementTextSimple::staticMetaObject.className()), Factory(new ZMSimpleTextFactory)},
        {QString::fromLatin1(ZMeasurementText::staticMetaObject.className()), Factory(new ZMTextFactory)},
    };
}

} // namespace

namespace ZM {

void registerMeasurementTools(ZMeasurementFactory &registry)
{
    const QStringList names = standardShapeClassNames();
    const QList<Factory> factories = standardShapeFactories();
    // Names and factories are paired by index: both lists need the same order, and there must be
    // at least as many names as factories.
    for (int i = 0; i < factories.size(); ++i)
        registry.set(names.at(i), factories.at(i));
    for (const auto &tool : otherTools())
        registry.set(tool.first, tool.second);
}

QStringList measurementToolClassNames()
{
    QStringList names = standardShapeClassNames();
    // Repeats the keys of otherTools() by hand to avoid creating factories just for their names. A
    // tool added there has to be added here at the same place; after 19 standard names, the group
    // is at index 19 and the text at 22.
    names += QStringList{QString::fromLatin1(ZMeasurementGroup::staticMetaObject.className()),
                         QString::fromLatin1(ZMeasurementMicrometer::staticMetaObject.className()),
                         QString::fromLatin1(ZMeasurementTextSimple::staticMetaObject.className()),
                         QString::fromLatin1(ZMeasurementText::staticMetaObject.className())};
    return names;
}

} // namespace ZM
