#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

#include <functional>

class ZGIPlacerBase;
class ZMeasurement;

// The placers under test by tool name, as the program's tool table will make
// them: a fresh measurement, its placer, and the measurement properties that
// make up its points (a QPointF property is one point, a QRectF its top-left
// and bottom-right, a QPolygonF all its points).
struct PlacerTool
{
    QString name;
    std::function<QSharedPointer<ZMeasurement>()> createMeasurement;
    std::function<ZGIPlacerBase *(const QSharedPointer<ZMeasurement> &)> createPlacer;
    QStringList properties;
};

namespace PlacerTools {

// Null for an unknown name.
const PlacerTool *find(const QString &name);
QStringList names();
// Tools of one test only, such as placers with made-up steps.
void add(const PlacerTool &tool);

QList<QPointF> readPoints(const ZMeasurement *measurement, const QStringList &properties);

} // namespace PlacerTools
