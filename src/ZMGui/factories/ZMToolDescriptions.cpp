#include "ZMToolDescriptions.h"

#include <QtCore/QCoreApplication>

#include <iterator>

namespace {

struct Description
{
    const char *className;
    const char *text;
};

// What each placer asks the user for: the points clicked, the corners of a
// dragged frame, or a single click.
const Description descriptions[] = {
    {"ZMeasurementAngle", QT_TRANSLATE_NOOP("QObject", "Angle by three points")},
    {"ZMeasurementAngle4P", QT_TRANSLATE_NOOP("QObject", "Angle by four points")},
    {"ZMeasurementArc", QT_TRANSLATE_NOOP("QObject", "Arc by two corners of its frame")},
    {"ZMeasurementCircle2p2", QT_TRANSLATE_NOOP("QObject", "Two circles by two points each")},
    {"ZMeasurementCircle2p", QT_TRANSLATE_NOOP("QObject", "Circle by two points")},
    {"ZMeasurementCircle3p2", QT_TRANSLATE_NOOP("QObject", "Two circles by three points each")},
    {"ZMeasurementCircle3p", QT_TRANSLATE_NOOP("QObject", "Circle by three points")},
    {"ZMeasurementCircleInside2p", QT_TRANSLATE_NOOP("QObject", "Ring by three points")},
    {"ZMeasurementCircleInside3p", QT_TRANSLATE_NOOP("QObject", "Ring by four points")},
    {"ZMeasurementEllipse", QT_TRANSLATE_NOOP("QObject", "Ellipse by two corners of its frame")},
    {"ZMeasurementEllipse3p", QT_TRANSLATE_NOOP("QObject", "Ellipse by three points")},
    {"ZMeasurementParallel", QT_TRANSLATE_NOOP("QObject", "Parallel by four points")},
    {"ZMeasurementPoint", QT_TRANSLATE_NOOP("QObject", "Point by one click")},
    {"ZMeasurementPolyLine", QT_TRANSLATE_NOOP("QObject", "Polyline by its points")},
    {"ZMeasurementPolyLineWithNotches", QT_TRANSLATE_NOOP("QObject", "Polyline with notches")},
    {"ZMeasurementRect", QT_TRANSLATE_NOOP("QObject", "Rectangle by two corners")},
    {"ZMeasurementSegment", QT_TRANSLATE_NOOP("QObject", "Segment by two points")},
    {"ZMeasurementSegment3p", QT_TRANSLATE_NOOP("QObject", "Segment by three points")},
    {"ZMeasurementSegmentWithNotches", QT_TRANSLATE_NOOP("QObject", "Segment with notches")},
    {"ZMeasurementGroup", QT_TRANSLATE_NOOP("QObject", "Group of measurements")},
    {"ZMeasurementMicrometer", QT_TRANSLATE_NOOP("QObject", "Micrometer by two points")},
    {"ZMeasurementTextSimple", QT_TRANSLATE_NOOP("QObject", "Simple text by two corners")},
    {"ZMeasurementText", QT_TRANSLATE_NOOP("QObject", "Text by one click")},
    {"ZMeasurementPolygon", QT_TRANSLATE_NOOP("QObject", "Polygon by its points")},
};

} // namespace

namespace ZM {

QString toolDescription(const QString &className)
{
    for (const Description &d : descriptions) {
        if (className == QLatin1String(d.className))
            return QCoreApplication::translate("QObject", d.text);
    }
    return {};
}

} // namespace ZM
