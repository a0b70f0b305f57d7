/*
 * Holds the table of the standard measurement tools and serves it as two lists, factories and
 * class names. A table line goes through row, which turns its literals into a ShapeFactorySettings
 * record, and then through tool, which fixes the measurement, item and editor types at compile
 * time and pairs the new factory with the measurement's class name. standardTools collects these
 * pairs, and the two exported functions each build the table afresh and take one half of each
 * pair. Nothing is cached between calls, so the two lists match by position alone.
 */
#include "ZMStandardShapeFactories.h"

#include "ZMPenAdjustments.h"
#include "ZMSetupNotchSize.h"
#include "ZMShapeFactory.h"

#include "ZGIAngle.h"
#include "ZGIAngle4P.h"
#include "ZGIArc.h"
#include "ZGICircle2p2.h"
#include "ZGICircle3p2.h"
#include "ZGIEllipse.h"
#include "ZGIEllipse3P.h"
#include "ZGIParallel.h"
#include "ZGIPoint.h"
#include "ZGIPolyline.h"
#include "ZGIPolylineWithNotches.h"
#include "ZGIRect.h"
#include "ZGIRing.h"
#include "ZGISegment.h"
#include "ZGISegment3p.h"
#include "ZGISegmentWithNotches.h"

#include "ZGIAngle4PEditor.h"
#include "ZGIAngleEditor.h"
#include "ZGICircle2P2Editor.h"
#include "ZGICircle2PEditor.h"
#include "ZGICircle3P2Editor.h"
#include "ZGICircle3PEditor.h"
#include "ZGIEllipse3PEditor.h"
#include "ZGIParallelEditor.h"
#include "ZGIPointEditor.h"
#include "ZGIPolylineEditor.h"
#include "ZGIRing2pEditor.h"
#include "ZGIRing3pEditor.h"
#include "ZGISegment3pEditor.h"
#include "ZGISegmentEditor.h"
#include "ZGISegmentWithRotateEditor.h"
#include "ZGIShapeEditorWithRotate.h"
#include "ZGItemHandleCircle.h"
#include "ZGItemHandleRect.h"

#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementCircleInside3p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>

#include <QtCore/QCoreApplication>

namespace {

using Factory = QSharedPointer<ZMeasurementAbstractFactory>;
using PenAdjust = std::function<void(QPen &)>;

// The outcome of one table line. Both halves come from the same type argument M in tool, so a name
// cannot end up beside the factory of another kind.
struct Tool
{
    // Points into the static meta-object of the measurement class, not into the factory, so it
    // stays valid after the Tool and its factory are gone.
    const char *className;
    Factory factory;
};

// The two legend templates of the table.
const char *const radiusTemplate = QT_TRANSLATE_NOOP("QObject", "%caption%\nRadius:%radius%");
// QT_TRANSLATE_NOOP only marks the text for extraction and leaves the English literal in place;
// the lookup happens in row. The context "QObject" has to be the same in both places, or no
// translation is found.
const char *const rectangleTemplate = QT_TRANSLATE_NOOP("QObject", "%caption%\nPerimeter: %perimeter%\nArea: %area%");

// One row's record; texts are translated as the list is built.
ShapeFactorySettings row(const char *caption, const char *macro, const char *viewSettingsClass, int brushMode,
                         bool movable, bool itemData, PenAdjust penAdjust)
{
    ShapeFactorySettings s;
    // The record stores the text found, not its key, so it does not follow a later change of
    // language. Without a translation, translate returns the source text, for instance "Angle".
    s.caption = QCoreApplication::translate("QObject", caption);
    // Null means the table line names no legend template; s.macro then keeps the default of
    // ShapeFactorySettings.
    if (macro)
        s.macro = QCoreApplication::translate("QObject", macro);
    // Carried as text, so the compiler does not check it against a real class: a misspelt name in
    // the table still builds.
    s.viewSettingsClass = QString::fromLatin1(viewSettingsClass);
    s.brushMode = brushMode;
    s.movable = movable;
    s.itemData = itemData;
    s.penAdjust = std::move(penAdjust);
    return s;
}

// Setup is a nested type of ZMShapeFactory, from which the compiler cannot deduce M, Item and
// Editor, so each table line has to spell out all three. A line without a second argument passes
// on a default-made Setup; the lines that end in setupNotchSize pass that function instead.
template <class M, class Item, class Editor>
Tool tool(ShapeFactorySettings settings, typename ZMShapeFactory<M, Item, Editor>::Setup setup = {})
{
    // The name is read from the static meta-object, so no measurement is created to learn it.
    return {M::staticMetaObject.className(),
            Factory(new ZMShapeFactory<M, Item, Editor>(std::move(settings), std::move(setup)))};
}

// The order here is the order of both public lists, so inserting a line shifts the positions after
// it in each. Captions repeat (three tools are called "Segment"), and so do view settings classes
// (both polylines use "ZMViewSettingsPolyline"), which leaves the measurement class to tell the
// lines apart. Read as an example, the rectangle has rectangleTemplate, brush mode 1, movable and
// itemData true, the mitre join and no setup; the three-point segment has no template, brush mode
// 0, both flags false, the flat-cap join and setupNotchSize.
QList<Tool> standardTools()
{
    const PenAdjust roundJoin = ZM::penRoundJoin;
    const PenAdjust flatCapRoundJoin = ZM::penFlatCapRoundJoin;
    const PenAdjust miterJoin = ZM::penMiterJoin;
    // An empty std::function, the mark of a tool whose pen needs no adjustment. Calling it would
    // throw std::bad_function_call, so code that uses penAdjust has to test it first.
    const PenAdjust none;
    using H = ZGItemHandleRect;
    using C = ZGItemHandleCircle;

    // caption, legend template, view settings, brush mode, movable, marker, pen
    return {
        tool<ZMeasurementAngle, ZGIAngle, ZGIAngleEditor<H>>(
            row(QT_TRANSLATE_NOOP("QObject", "Angle"), nullptr, "ZMViewSettingsAngle", 0, true, false, roundJoin)),
        tool<ZMeasurementAngle4P, ZGIAngle4P, ZGIAngle4PEditor>(
            row(QT_TRANSLATE_NOOP("QObject", "Angle"), nullptr, "ZMViewSettingsAngle4P", 2, true, false, roundJoin)),
        tool<ZMeasurementArc, ZGIArc, ZGIShapeEditorWithRotate>(
            row(QT_TRANSLATE_NOOP("QObject", "Arc"), nullptr, "ZMViewSettingsArc", 1, true, false, none)),
        tool<ZMeasurementCircle2p2, ZGICircle2p2, ZGICircle2P2Editor>(
            row(QT_TRANSLATE_NOOP("QObject", "Two circles"), nullptr, "ZMViewSettings2Circle2p", 1, true, false, none)),
        tool<ZMeasurementCircle2p, ZGIEllipse, ZGICircle2PEditor>(row(QT_TRANSLATE_NOOP("QObject", "Circle"),
                                                                      radiusTemplate, "ZMViewSettingsCircle2p", 1,
                                                                      true, false, none)),
        tool<ZMeasurementCircle3p2, ZGICircle3p2, ZGICircle3P2Editor>(
            row(QT_TRANSLATE_NOOP("QObject", "Two circles"), radiusTemplate, "ZMViewSettings2Circle3p", 1, true,
                false, none)),
        tool<ZMeasurementCircle3p, ZGIEllipse, ZGICircle3PEditor>(row(QT_TRANSLATE_NOOP("QObject", "Circle"),
                                                                      radiusTemplate, "ZMViewSettingsCircle3p", 1,
                                                                      true, false, none)),
        tool<ZMeasurementCircleInside2p, ZGIRing, ZGIRing2pEditor>(
            row(QT_TRANSLATE_NOOP("QObject", "Ring"), radiusTemplate, "ZMViewSettings2CircleInside2p", 1, true, false,
                none)),
        tool<ZMeasurementCircleInside3p, ZGIRing, ZGIRing3pEditor>(
            row(QT_TRANSLATE_NOOP("QObject", "Ring"), radiusTemplate, "ZMViewSettings2CircleInside3p", 1, true, false,
                none)),
        tool<ZMeasurementEllipse, ZGIEllipse, ZGIShapeEditorWithRotate>(
            row(QT_TRANSLATE_NOOP("QObject", "Ellipse"), nullptr, "ZMViewSettingsEllipse", 1, true, true, none)),
        tool<ZMeasurementEllipse3p, ZGIEllipse3P, ZGIEllipse3PEditor>(
            row(QT_TRANSLATE_NOOP("QObject", "Ellipse"), nullptr, "ZMViewSettingsEllipse3p", 1, true, false, none)),
        tool<ZMeasurementParallel, ZGIParallel, ZGIParallelEditor>(row(QT_TRANSLATE_NOOP("QObject", "Parallel"),
                                                                       nullptr, "ZMViewSettingsParallel", 0, true,
                                                                       false, flatCapRoundJoin)),
        tool<ZMeasurementPoint, ZGIPoint, ZGIPointEditor>(
            row(QT_TRANSLATE_NOOP("QObject", "Point"), nullptr, "ZMViewSettingsPoint", 0, true, true, none)),
        tool<ZMeasurementPolyLine, ZGIPolyline, ZGIPolylineEditor<H>>(
            row(QT_TRANSLATE_NOOP("QObject", "Polyline"), nullptr, "ZMViewSettingsPolyline", 0, true, false,
                flatCapRoundJoin)),
        tool<ZMeasurementPolyLineWithNotches, ZGIPolylineWithNotches, ZGIPolylineEditor<H>>(
            row(QT_TRANSLATE_NOOP("QObject", "Polyline"), nullptr, "ZMViewSettingsPolyline", 0, false, false,
                flatCapRoundJoin),
            setupNotchSize<ZMeasurementPolyLineWithNotches>),
        tool<ZMeasurementRect, ZGIRect, ZGIShapeEditorWithRotate>(row(QT_TRANSLATE_NOOP("QObject", "Rectangle"),
                                                                      rectangleTemplate, "ZMViewSettingsRectangle", 1,
                                                                      true, true, miterJoin)),
        tool<ZMeasurementSegment, ZGISegment, ZGISegmentEditor<H>>(row(QT_TRANSLATE_NOOP("QObject", "Segment"),
                                                                       nullptr, "ZMViewSettingsSegment", 0, false,
                                                                       false, flatCapRoundJoin)),
        tool<ZMeasurementSegment3p, ZGISegment3p, ZGISegment3pEditor>(
            row(QT_TRANSLATE_NOOP("QObject", "Segment"), nullptr, "ZMViewSettingsSegment3P", 0, false, false,
                flatCapRoundJoin),
            setupNotchSize<ZMeasurementSegment3p>),
        tool<ZMeasurementSegmentWithNotches, ZGISegmentWithNotches, ZGISegmentWithRotateEditor<H, C>>(
            row(QT_TRANSLATE_NOOP("QObject", "Segment"), nullptr, "ZMViewSettingsSegment", 0, true, true,
                flatCapRoundJoin),
            setupNotchSize<ZMeasurementSegmentWithNotches>),
    };
}

} // namespace

namespace ZM {

QList<QSharedPointer<ZMeasurementAbstractFactory>> standardShapeFactories()
{
    QList<QSharedPointer<ZMeasurementAbstractFactory>> factories;
    // Copying the shared pointer keeps each factory alive when the temporary table is destroyed
    // after the loop.
    for (const Tool &t : standardTools())
        factories.append(t.factory);
    return factories;
}

QStringList standardShapeClassNames()
{
    // Read from the kinds themselves, so the names cannot drift from the table.
    QStringList names;
    // This builds a full set of factories only to read the names, and drops them afterwards;
    // fromLatin1 copies the characters. Index 0 is the angle here and in standardShapeFactories,
    // index 18 the segment with notches.
    for (const Tool &t : standardTools())
        names.append(QString::fromLatin1(t.className));
    return names;
}

} // namespace ZM
