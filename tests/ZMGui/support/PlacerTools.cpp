/*
 * Looks up tools by name and flattens a measurement's properties into a list of points. Lookup
 * goes through two lists: the tools that tests add at run time, then the fixed library table.
 * Reading goes through Qt's property system, so it needs no knowledge of the concrete measurement
 * class.
 */
#include "PlacerTools.h"

#include <ZMeasurement.h>

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtGui/QPolygonF>

namespace {

QList<PlacerTool> &extraTools()
{
    // Created on first use, so add() works even during static initialization.
    static QList<PlacerTool> tools;
    return tools;
}

} // namespace

namespace PlacerTools {

QList<PlacerTool> libraryTools();

const PlacerTool *find(const QString &name)
{
    // Added tools come first and can stand in for a library tool of the same name. A later add()
    // may reallocate this list, so a pointer found here should not be kept across one.
    for (const PlacerTool &t : std::as_const(extraTools())) {
        if (t.name == name)
            return &t;
    }
    // Static, so that the returned pointers stay valid after the call.
    static const QList<PlacerTool> tools = libraryTools();
    for (const PlacerTool &t : tools) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

QStringList names()
{
    QStringList list;
    for (const PlacerTool &t : libraryTools())
        list << t.name;
    return list;
}

void add(const PlacerTool &tool)
{
    extraTools().append(tool);
}

QList<QPointF> readPoints(const ZMeasurement *measurement, const QStringList &properties)
{
    QList<QPointF> points;
    for (const QString &name : properties) {
        // An unknown property gives an invalid QVariant, which ends in the last branch as (0,0).
        const QVariant v = measurement->property(name.toLatin1().constData());
        if (v.metaType() == QMetaType::fromType<QRectF>()) {
            const QRectF r = v.toRectF();
            points << r.topLeft() << r.bottomRight();
        } else if (v.metaType() == QMetaType::fromType<QPolygonF>()) {
            const QPolygonF polygon = v.value<QPolygonF>();
            for (const QPointF &p : polygon)
                points << p;
        } else {
            points << v.toPointF();
        }
    }
    return points;
}

} // namespace PlacerTools
