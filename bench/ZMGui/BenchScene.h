/*
 * Fills a QGraphicsScene with a repeatable set of measurement items, so that painting can be timed
 * on the same content each time. A static table gives each kind a function that builds a
 * measurement with its item, and the name of its settings class. The MixedScene constructor picks
 * a table entry for each index, calls its function at a random point, restyles the result if asked
 * and hands the items to the scene. From then on the scene owns the items, while the records kept
 * beside it hold the measurements by shared pointer. The destructor clears the scene first, so the
 * items go before those records. A QApplication must exist throughout.
 */
#pragma once

// The measurement scenes the painting benchmarks share: one maker per kind
// (a measurement of about 100 units around a point, and its item) and a
// scene of n items of every kind in turn, or of one kind, over a 4K scene.

#include <ZGIAngle.h>
#include <ZGIAngle4P.h>
#include <ZGIArc.h>
#include <ZGICircle2p2.h>
#include <ZGIEllipse.h>
#include <ZGIEllipse3P.h>
#include <ZGIParallel.h>
#include <ZGIPoint.h>
#include <ZGIRing.h>
#include <ZGISegment.h>
#include <ZGISegment3p.h>
#include <ZGISegmentWithNotches.h>
#include <ZGIMicrometer.h>
#include <ZGIPolygon.h>
#include <ZGIPolyline.h>
#include <ZGIPolylineWithNotches.h>
#include <ZGIRect.h>
#include <ZGIRectWithoutRotation.h>
#include <ZGIGroup.h>
#include <ZGILegend.h>
#include <ZGIText.h>
#include <ZGITextSimple.h>
#include <ZGICircle3p2.h>
#include <ZMeasurementAngle.h>
#include <ZMeasurementAngle4P.h>
#include <ZMeasurementArc.h>
#include <ZMeasurementCircle2p2.h>
#include <ZMeasurementCircle3p2.h>
#include <ZMeasurementCircleInside2p.h>
#include <ZMeasurementEllipse.h>
#include <ZMeasurementEllipse3p.h>
#include <ZMeasurementParallel.h>
#include <ZMeasurementPoint.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegment3p.h>
#include <ZMeasurementSegmentWithNotches.h>
#include <ZMeasurementMicrometer.h>
#include <ZMeasurementPolyLine.h>
#include <ZMeasurementPolyLineWithNotches.h>
#include <ZMeasurementPolygon.h>
#include <ZMeasurementRect.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementText.h>
#include <ZMeasurementTextSimple.h>
#include <ZClassHasNotches.h>
#include <ZMViewSettings.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QGraphicsScene>

#include <functional>
#include <memory>
#include <vector>

namespace BenchScene {

inline const QRectF mixedSceneRect(0, 0, 3840, 2160);

// What a maker hands back. The measurements are shared, but the items are plain pointers that
// belong to no one until a scene takes them, so a caller has to add the item and its companions to
// a scene or delete them. Copies of the record point to the same items.
struct Made
{
    QSharedPointer<ZMeasurement> measurement;
    QGraphicsItem *item;
    // Items a kind needs beside its own: a legend's shape, a group's members.
    QList<QGraphicsItem *> companions = {};
    // Lets applyStyle reach the measurements behind the companion items, and keeps a reference to
    // them for as long as the record lives.
    QList<QSharedPointer<ZMeasurement>> companionMeasurements = {};
};

// One maker per kind: a measurement of about 100 units around o and its item.
using Maker = std::function<Made(const QPointF &o)>;

// Only the measurement and item classes are named at the call; the type of the setup function is
// deduced. The setup runs before the common pen and brush are set, so a pen or brush chosen there
// would be overwritten. The item is built last, on a measurement that already has its shape and
// colours.
template <class M, class I, class Setup>
Maker maker(Setup setup)
{
    return [setup](const QPointF &o) {
        auto m = QSharedPointer<M>::create();
        setup(m.data(), o);
        m->setPen(QPen(Qt::red, 2));
        // Alpha 80 of 255 is about 31 percent, so filled areas have to be blended with what lies
        // below them.
        m->setBrush(QColor(255, 255, 0, 80));
        return Made{m, new I(m)};
    };
}

struct KindMaker
{
    const char *name;
    Maker make;
    // The tool's view-settings class, whose default styles a styled scene
    // uses.
    const char *viewSettings;
};

// Built once, on the first call. The position in the table is what selects a kind, both for
// onlyKind and for the turn in a mixed scene, so inserting or moving an entry changes which kind
// an index means and which kind lands at which point.
inline const std::vector<KindMaker> &kinds()
{
    static const std::vector<KindMaker> all = {
        {"segment", maker<ZMeasurementSegment, ZGISegment>([](ZMeasurementSegment *m, QPointF o) {
             m->setLine(QLineF(o, o + QPointF(80, 40)));
         }), "ZMViewSettingsSegment"},
        {"segment_notches",
         maker<ZMeasurementSegmentWithNotches, ZGISegmentWithNotches>([](ZMeasurementSegmentWithNotches *m, QPointF o) {
             // The same line as the plain segment, about 89 units long, so the two kinds differ in
             // their notches and not in their size.
             m->setLine(QLineF(o, o + QPointF(80, 40)));
             m->setBeginNotch(ZM::Arrow);
             m->setEndNotch(ZM::Tick);
         }), "ZMViewSettingsSegment"},
        {"segment3p", maker<ZMeasurementSegment3p, ZGISegment3p>([](ZMeasurementSegment3p *m, QPointF o) {
             // The third point lies 30 units off the line through the first two.
             m->setP1(o);
             m->setP2(o + QPointF(80, 0));
             m->setP3(o + QPointF(0, 30));
             m->setEndNotch(ZM::Arrow);
         }), "ZMViewSettingsSegment3P"},
        {"angle", maker<ZMeasurementAngle, ZGIAngle>([](ZMeasurementAngle *m, QPointF o) {
             // Seen from o, the other two points are about 67 degrees apart.
             m->setPoints(o + QPointF(80, 0), o, o + QPointF(30, 70));
             m->setEndNotch(ZM::Arrow);
         }), "ZMViewSettingsAngle"},
        {"angle4p", maker<ZMeasurementAngle4P, ZGIAngle4P>([](ZMeasurementAngle4P *m, QPointF o) {
             m->setAll(o, o + QPointF(60, 0), o + QPointF(90, 20), o + QPointF(100, 80));
         }), "ZMViewSettingsAngle4P"},
        {"arc", maker<ZMeasurementArc, ZGIArc>([](ZMeasurementArc *m, QPointF o) {
             // The last value is the centre of the rectangle, half of 100 x 60 from its corner.
             // The ellipse and the rotated rectangle below are set up the same way.
             m->setCore({QRectF(o, QSizeF(100, 60)), 30, o + QPointF(50, 30)});
             m->setSpanAngle(120);
         }), "ZMViewSettingsArc"},
        {"ellipse", maker<ZMeasurementEllipse, ZGIEllipse>([](ZMeasurementEllipse *m, QPointF o) {
             m->setCore({QRectF(o, QSizeF(100, 60)), 20, o + QPointF(50, 30)});
         }), "ZMViewSettingsEllipse"},
        {"ellipse3p", maker<ZMeasurementEllipse3p, ZGIEllipse3P>([](ZMeasurementEllipse3p *m, QPointF o) {
             m->setPoints(o + QPointF(50, 30), o + QPointF(100, 40), o + QPointF(50, 60));
         }), "ZMViewSettingsEllipse3p"},
        {"circle2p2", maker<ZMeasurementCircle2p2, ZGICircle2p2>([](ZMeasurementCircle2p2 *m, QPointF o) {
             m->setCore({o, o + QPointF(50, 0), o + QPointF(70, 30), o + QPointF(110, 30)});
         }), "ZMViewSettings2Circle2p"},
        {"circle3p2", maker<ZMeasurementCircle3p2, ZGICircle3p2>([](ZMeasurementCircle3p2 *m, QPointF o) {
             // These three points lie on a circle of radius 25 around (25, 25) from o, the next
             // three on one of radius 20 around (90, 40). The centres are about 67 units apart,
             // more than the 45 of both radii, so the circles do not touch.
             m->setCircle1Data({o + QPointF(50, 25), o + QPointF(25, 0), o + QPointF(0, 25)});
             m->setCircle2Data({o + QPointF(110, 40), o + QPointF(90, 20), o + QPointF(70, 40)});
         }), "ZMViewSettings2Circle3p"},
        {"ring", maker<ZMeasurementCircleInside2p, ZGIRing>([](ZMeasurementCircleInside2p *m, QPointF o) {
             m->setPoints(o, o + QPointF(100, 0), o + QPointF(80, 0));
         }), "ZMViewSettings2CircleInside2p"},
        {"parallel", maker<ZMeasurementParallel, ZGIParallel>([](ZMeasurementParallel *m, QPointF o) {
             // Two horizontal lines of 100 units, 40 apart, the second shifted by 10.
             m->setCore({o, o + QPointF(100, 0), o + QPointF(10, 40), o + QPointF(110, 40), 0.5});
         }), "ZMViewSettingsParallel"},
        {"point", maker<ZMeasurementPoint, ZGIPoint>([](ZMeasurementPoint *m, QPointF o) {
             m->setPoint(o);
         }), "ZMViewSettingsPoint"},
        {"polyline", maker<ZMeasurementPolyLine, ZGIPolyline>([](ZMeasurementPolyLine *m, QPointF o) {
             m->setPolyline(QPolygonF({o, o + QPointF(40, 30), o + QPointF(80, 0), o + QPointF(100, 60)}));
         }), "ZMViewSettingsPolyline"},
        {"polyline_notches",
         maker<ZMeasurementPolyLineWithNotches, ZGIPolylineWithNotches>([](ZMeasurementPolyLineWithNotches *m, QPointF o) {
             // The same points as the plain polyline, so that only the notches make the
             // difference.
             m->setPolyline(QPolygonF({o, o + QPointF(40, 30), o + QPointF(80, 0), o + QPointF(100, 60)}));
             m->setBeginNotch(ZM::Arrow);
             m->setEndNotch(ZM::Arrow);
         }), "ZMViewSettingsPolyline"},
        {"polygon", maker<ZMeasurementPolygon, ZGIPolygon>([](ZMeasurementPolygon *m, QPointF o) {
             // Four corners; the first is not repeated at the end.
             m->setPolygon(QPolygonF({o, o + QPointF(100, 10), o + QPointF(80, 70), o + QPointF(10, 50)}));
         }), "ZMViewSettingsPolyline"},
        {"rect", maker<ZMeasurementRect, ZGIRect>([](ZMeasurementRect *m, QPointF o) {
             m->setCore({QRectF(o, QSizeF(100, 60)), 15, o + QPointF(50, 30)});
         }), "ZMViewSettingsRectangle"},
        {"rect_without_rotation", maker<ZMeasurementRect, ZGIRectWithoutRotation>([](ZMeasurementRect *m, QPointF o) {
             // Uses the same measurement class as the kind above but another item class, and sets
             // no angle.
             m->setRect(QRectF(o, QSizeF(100, 60)));
         }), "ZMViewSettingsRectangle"},
        {"micrometer", maker<ZMeasurementMicrometer, ZGIMicrometer>([](ZMeasurementMicrometer *m, QPointF o) {
             m->setLine(QLineF(o, o + QPointF(100, 0)));
         }), "ZMViewSettingsMicrometer"},
        {"text", maker<ZMeasurementText, ZGIText>([](ZMeasurementText *m, QPointF o) {
             m->setRect(QRectF(o, QSizeF(100, 40)));
             m->setText(QStringLiteral("Area 12.5"));
         }), "ZMViewSettingsText"},
        {"text_simple", maker<ZMeasurementTextSimple, ZGITextSimple>([](ZMeasurementTextSimple *m, QPointF o) {
             m->setRect(QRectF(o, QSizeF(100, 20)));
             m->setText(QStringLiteral("12.5"));
         }), "ZMViewSettingsText"},
        {"legend", [](const QPointF &o) {
             // A segment with its legend box beside it, the arrow between them.
             auto shape = QSharedPointer<ZMeasurementSegment>::create();
             shape->setLine(QLineF(o, o + QPointF(60, 50)));
             shape->setPen(QPen(Qt::red, 2));
             // The shape's item has to exist before the legend's, whose constructor takes it.
             auto *shapeItem = new ZGISegment(shape);
             auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
             legend->setParent(shape);
             legend->setRect(QRectF(o + QPointF(70, 0), QSizeF(60, 24)));
             legend->setPlainText(QStringLiteral("L = %length%"));
             legend->setPen(QPen(Qt::black, 1));
             legend->setBrush(QColor(Qt::white));
             // The legend is the main item here and the segment its companion, so the selectable
             // and movable flags set by MixedScene go to the legend's item.
             Made made{legend, new ZGILegend(legend, shapeItem)};
             made.companions = {shapeItem};
             made.companionMeasurements = {shape};
             return made;
         }, "ZMViewSettingsSegment"},
        {"group", [](const QPointF &o) {
             // Two points moved together; the group draws nothing itself.
             auto group = QSharedPointer<ZMeasurementGroup>::create();
             // The item stays null until both members are in the group, as the group's item is
             // built from the filled group.
             Made made{group, nullptr};
             for (const QPointF &p : {o, o + QPointF(60, 40)}) {
                 auto member = QSharedPointer<ZMeasurementPoint>::create();
                 member->setPoint(p);
                 group->addMember(member);
                 made.companions.append(new ZGIPoint(member));
                 made.companionMeasurements.append(member);
             }
             made.item = new ZGIGroup(group);
             return made;
         }, "ZMViewSettingsPoint"},
    };
    return all;
}

// The default styles of a tool's view settings on a made measurement and on
// the measurements it needs beside it.
inline void applyStyle(const Made &made, const ZMViewSettings &vs)
{
    // A legend takes the legend part of the settings and returns early, so the shape's pen and
    // brush never replace it. One settings object thus serves both halves of the legend kind: the
    // box gets the legend styles, its segment the ordinary ones.
    auto style = [&vs](ZMeasurement *m) {
        if (auto legend = qobject_cast<ZMeasurementLegendBase *>(m)) {
            legend->setPen(vs.legendPen());
            legend->setBrush(QBrush(vs.legendBackground()));
            legend->setFont(vs.legendFont());
            legend->setNotchSize(vs.legendNotchSize());
            return;
        }
        m->setPen(vs.pen());
        m->setBrush(vs.brush());
        // Notches come from a class of their own beside the measurement, so this is a cast across
        // the object's bases at run time. It gives null for kinds without notches.
        if (auto notches = dynamic_cast<ZClassHasNotches *>(m))
            notches->setNotchSize(vs.notchSize());
        if (auto text = qobject_cast<ZMeasurementTextBase *>(m)) {
            text->setFont(vs.font());
            text->setTextColor(vs.textColor());
        }
    };
    style(made.measurement.data());
    for (const QSharedPointer<ZMeasurement> &companion : made.companionMeasurements)
        style(companion.data());
}

// A scene of n items of every kind in turn, each on its own measurement, as
// the tool factories make them (selectable and movable), over a 4K scene.
struct MixedScene
{
    // Every kind in turn, or only the kind given; styled: with the default
    // styles of each kind's view settings instead of one red pen.
    explicit MixedScene(int n, int onlyKind = -1, bool styled = false)
    {
        // A fixed rectangle keeps the scene from growing with the items added to it, so its size
        // is the same for any n.
        scene.setSceneRect(mixedSceneRect);
        // The fixed seed gives the same points in each run for the same n, whichever kind or style
        // is chosen, so timings can be compared.
        QRandomGenerator random(7);
        const std::vector<KindMaker> &all = kinds();
        std::vector<std::unique_ptr<ZMViewSettings>> settings;
        if (styled) {
            for (const KindMaker &k : all) {
                // An entry is stored even when it is null, so that settings and kinds keep the
                // same index. The objects are released when the constructor ends.
                settings.emplace_back(ZM::createViewSettings(QString::fromLatin1(k.viewSettings)));
                if (settings.back())
                    settings.back()->initialize();
            }
        }
        // n must not be negative, as the cast would turn it into a huge size.
        made.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            // The points stay below 3720 and 2040, which leaves 120 units to the right and below
            // for the shape.
            const QPointF o(random.bounded(mixedSceneRect.width() - 120),
                            random.bounded(mixedSceneRect.height() - 120));
            // With the 23 kinds of the table, i = 25 gives 25 % 23 = 2, the three-point segment.
            // An onlyKind of 0 or more is used as the index unchecked, so it has to be below the
            // size of the table.
            const size_t kind = onlyKind < 0 ? size_t(i) % all.size() : size_t(onlyKind);
            Made one = all[kind].make(o);
            // The settings list is empty in an unstyled scene, so styled has to be tested before
            // the list is indexed.
            if (styled && settings[kind])
                applyStyle(one, *settings[kind]);
            one.item->setFlag(QGraphicsItem::ItemIsSelectable);
            one.item->setFlag(QGraphicsItem::ItemIsMovable);
            // The scene owns the item from here on. n counts measurements made, not items: a
            // legend adds one companion and a group two, so n = 23 in turn adds 26 items.
            scene.addItem(one.item);
            for (QGraphicsItem *companion : one.companions)
                scene.addItem(companion);
            made.push_back(one);
        }
        // Let the index take every item in.
        scene.items(mixedSceneRect);
    }

    ~MixedScene()
    {
        // Deletes the items while the records still hold their measurements. Without it the
        // members would go in reverse order, the records before the scene with its items.
        scene.clear();
        // The items' proxies go with the next pass of the event loop, which a
        // benchmark does not run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A QGraphicsScene cannot be copied, and so neither can this struct.
    QGraphicsScene scene;
    // The item pointers in here are valid only until the scene is cleared or an item is deleted.
    std::vector<Made> made;
};

} // namespace BenchScene
