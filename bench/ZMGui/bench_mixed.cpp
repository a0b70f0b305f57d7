#include "BenchMemory.h"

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

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QRectF mixedSceneRect(0, 0, 3840, 2160);

struct Made
{
    QSharedPointer<ZMeasurement> measurement;
    QGraphicsItem *item;
    // Items a kind needs beside its own: a legend's shape, a group's members.
    QList<QGraphicsItem *> companions = {};
    QList<QSharedPointer<ZMeasurement>> companionMeasurements = {};
};

// One maker per kind: a measurement of about 100 units around o and its item.
using Maker = std::function<Made(const QPointF &o)>;

template <class M, class I, class Setup>
Maker maker(Setup setup)
{
    return [setup](const QPointF &o) {
        auto m = QSharedPointer<M>::create();
        setup(m.data(), o);
        m->setPen(QPen(Qt::red, 2));
        m->setBrush(QColor(255, 255, 0, 80));
        return Made{m, new I(m)};
    };
}

struct KindMaker
{
    const char *name;
    Maker make;
};

const std::vector<KindMaker> &kinds()
{
    static const std::vector<KindMaker> all = {
        {"segment", maker<ZMeasurementSegment, ZGISegment>([](ZMeasurementSegment *m, QPointF o) {
             m->setLine(QLineF(o, o + QPointF(80, 40)));
         })},
        {"segment_notches",
         maker<ZMeasurementSegmentWithNotches, ZGISegmentWithNotches>([](ZMeasurementSegmentWithNotches *m, QPointF o) {
             m->setLine(QLineF(o, o + QPointF(80, 40)));
             m->setBeginNotch(ZM::Arrow);
             m->setEndNotch(ZM::Tick);
         })},
        {"segment3p", maker<ZMeasurementSegment3p, ZGISegment3p>([](ZMeasurementSegment3p *m, QPointF o) {
             m->setP1(o);
             m->setP2(o + QPointF(80, 0));
             m->setP3(o + QPointF(0, 30));
             m->setEndNotch(ZM::Arrow);
         })},
        {"angle", maker<ZMeasurementAngle, ZGIAngle>([](ZMeasurementAngle *m, QPointF o) {
             m->setPoints(o + QPointF(80, 0), o, o + QPointF(30, 70));
             m->setEndNotch(ZM::Arrow);
         })},
        {"angle4p", maker<ZMeasurementAngle4P, ZGIAngle4P>([](ZMeasurementAngle4P *m, QPointF o) {
             m->setAll(o, o + QPointF(60, 0), o + QPointF(90, 20), o + QPointF(100, 80));
         })},
        {"arc", maker<ZMeasurementArc, ZGIArc>([](ZMeasurementArc *m, QPointF o) {
             m->setCore({QRectF(o, QSizeF(100, 60)), 30, o + QPointF(50, 30)});
             m->setSpanAngle(120);
         })},
        {"ellipse", maker<ZMeasurementEllipse, ZGIEllipse>([](ZMeasurementEllipse *m, QPointF o) {
             m->setCore({QRectF(o, QSizeF(100, 60)), 20, o + QPointF(50, 30)});
         })},
        {"ellipse3p", maker<ZMeasurementEllipse3p, ZGIEllipse3P>([](ZMeasurementEllipse3p *m, QPointF o) {
             m->setPoints(o + QPointF(50, 30), o + QPointF(100, 40), o + QPointF(50, 60));
         })},
        {"circle2p2", maker<ZMeasurementCircle2p2, ZGICircle2p2>([](ZMeasurementCircle2p2 *m, QPointF o) {
             m->setCore({o, o + QPointF(50, 0), o + QPointF(70, 30), o + QPointF(110, 30)});
         })},
        {"circle3p2", maker<ZMeasurementCircle3p2, ZGICircle3p2>([](ZMeasurementCircle3p2 *m, QPointF o) {
             m->setCircle1Data({o + QPointF(50, 25), o + QPointF(25, 0), o + QPointF(0, 25)});
             m->setCircle2Data({o + QPointF(110, 40), o + QPointF(90, 20), o + QPointF(70, 40)});
         })},
        {"ring", maker<ZMeasurementCircleInside2p, ZGIRing>([](ZMeasurementCircleInside2p *m, QPointF o) {
             m->setPoints(o, o + QPointF(100, 0), o + QPointF(80, 0));
         })},
        {"parallel", maker<ZMeasurementParallel, ZGIParallel>([](ZMeasurementParallel *m, QPointF o) {
             m->setCore({o, o + QPointF(100, 0), o + QPointF(10, 40), o + QPointF(110, 40), 0.5});
         })},
        {"point", maker<ZMeasurementPoint, ZGIPoint>([](ZMeasurementPoint *m, QPointF o) {
             m->setPoint(o);
         })},
        {"polyline", maker<ZMeasurementPolyLine, ZGIPolyline>([](ZMeasurementPolyLine *m, QPointF o) {
             m->setPolyline(QPolygonF({o, o + QPointF(40, 30), o + QPointF(80, 0), o + QPointF(100, 60)}));
         })},
        {"polyline_notches",
         maker<ZMeasurementPolyLineWithNotches, ZGIPolylineWithNotches>([](ZMeasurementPolyLineWithNotches *m, QPointF o) {
             m->setPolyline(QPolygonF({o, o + QPointF(40, 30), o + QPointF(80, 0), o + QPointF(100, 60)}));
             m->setBeginNotch(ZM::Arrow);
             m->setEndNotch(ZM::Arrow);
         })},
        {"polygon", maker<ZMeasurementPolygon, ZGIPolygon>([](ZMeasurementPolygon *m, QPointF o) {
             m->setPolygon(QPolygonF({o, o + QPointF(100, 10), o + QPointF(80, 70), o + QPointF(10, 50)}));
         })},
        {"rect", maker<ZMeasurementRect, ZGIRect>([](ZMeasurementRect *m, QPointF o) {
             m->setCore({QRectF(o, QSizeF(100, 60)), 15, o + QPointF(50, 30)});
         })},
        {"rect_without_rotation", maker<ZMeasurementRect, ZGIRectWithoutRotation>([](ZMeasurementRect *m, QPointF o) {
             m->setRect(QRectF(o, QSizeF(100, 60)));
         })},
        {"micrometer", maker<ZMeasurementMicrometer, ZGIMicrometer>([](ZMeasurementMicrometer *m, QPointF o) {
             m->setLine(QLineF(o, o + QPointF(100, 0)));
         })},
        {"text", maker<ZMeasurementText, ZGIText>([](ZMeasurementText *m, QPointF o) {
             m->setRect(QRectF(o, QSizeF(100, 40)));
             m->setText(QStringLiteral("Area 12.5"));
         })},
        {"text_simple", maker<ZMeasurementTextSimple, ZGITextSimple>([](ZMeasurementTextSimple *m, QPointF o) {
             m->setRect(QRectF(o, QSizeF(100, 20)));
             m->setText(QStringLiteral("12.5"));
         })},
        {"legend", [](const QPointF &o) {
             // A segment with its legend box beside it, the arrow between them.
             auto shape = QSharedPointer<ZMeasurementSegment>::create();
             shape->setLine(QLineF(o, o + QPointF(60, 50)));
             shape->setPen(QPen(Qt::red, 2));
             auto *shapeItem = new ZGISegment(shape);
             auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
             legend->setParent(shape);
             legend->setRect(QRectF(o + QPointF(70, 0), QSizeF(60, 24)));
             legend->setPlainText(QStringLiteral("L = %length%"));
             legend->setPen(QPen(Qt::black, 1));
             legend->setBrush(QColor(Qt::white));
             Made made{legend, new ZGILegend(legend, shapeItem)};
             made.companions = {shapeItem};
             made.companionMeasurements = {shape};
             return made;
         }},
        {"group", [](const QPointF &o) {
             // Two points moved together; the group draws nothing itself.
             auto group = QSharedPointer<ZMeasurementGroup>::create();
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
         }},
    };
    return all;
}

// A scene of n items of every kind in turn, each on its own measurement, as
// the tool factories make them (selectable and movable), over a 4K scene.
struct MixedScene
{
    // Every kind in turn, or only the kind given.
    explicit MixedScene(int n, int onlyKind = -1)
    {
        scene.setSceneRect(mixedSceneRect);
        QRandomGenerator random(7);
        const std::vector<KindMaker> &all = kinds();
        made.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const QPointF o(random.bounded(mixedSceneRect.width() - 120),
                            random.bounded(mixedSceneRect.height() - 120));
            const size_t kind = onlyKind < 0 ? size_t(i) % all.size() : size_t(onlyKind);
            Made one = all[kind].make(o);
            one.item->setFlag(QGraphicsItem::ItemIsSelectable);
            one.item->setFlag(QGraphicsItem::ItemIsMovable);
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
        scene.clear();
        // The items' proxies go with the next pass of the event loop, which a
        // benchmark does not run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QGraphicsScene scene;
    std::vector<Made> made;
};

void paintMixed4K(QGraphicsScene &scene, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), mixedSceneRect);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

void BM_MixedSceneBuild(benchmark::State &state)
{
    const int n = int(state.range(0));
    long builtKiB = 0;
    for (auto _ : state) {
        const long before = BenchMemory::residentKiB();
        auto s = std::make_unique<MixedScene>(n);
        state.PauseTiming();
        builtKiB = BenchMemory::residentKiB() - before;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = n;
    state.counters["kinds"] = double(kinds().size());
    state.counters["build_KiB_per_item"] = double(builtKiB) / n;
}

// One full paint into a 4K image, warm (device caches filled) or cold (every
// cache dropped first, as after a geometry change of every item).
void BM_MixedScenePaint4K(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool cold = state.range(1) != 0;
    MixedScene s(n);
    // Every third measurement selected, so the halo and centre line are drawn too.
    for (size_t i = 0; i < s.made.size(); i += 3)
        s.made[i].measurement->setSelected(true);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    paintMixed4K(s.scene, image);
    const QList<QGraphicsItem *> items = s.scene.items();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (QGraphicsItem *item : items)
                item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
            state.ResumeTiming();
        }
        paintMixed4K(s.scene, image);
    }
    state.counters["items"] = n;
    state.counters["peak_rss_MiB"] = BenchMemory::peakResidentKiB() / 1024.0;
}

// One measurement of the given kind moves in a scene of 10,000: its item
// rebuilds its drawing data and the scene index takes the new bounds in.
void BM_MixedFollowGeometry(benchmark::State &state)
{
    const size_t kind = size_t(state.range(0));
    MixedScene s(10000);
    const size_t count = kinds().size();
    const QSharedPointer<ZMeasurement> m = s.made[(s.made.size() / 2 / count) * count + kind].measurement;
    double step = 1;
    int moves = 0;
    for (auto _ : state) {
        if (++moves > 50) {
            moves = 0;
            step = -step;
        }
        m->applyTransform(QTransform::fromTranslate(step, step / 2));
        // The index takes the change in on its next query.
        benchmark::DoNotOptimize(
            s.scene.items(m->measurementBoundingRect().center(), Qt::IntersectsItemBoundingRect));
    }
    state.SetLabel(kinds()[kind].name);
}

// A warm 4K paint of 1,000 items of one kind, to compare the kinds' costs.
void BM_KindScenePaint4K(benchmark::State &state)
{
    const int kind = int(state.range(0));
    MixedScene s(1000, kind);
    for (size_t i = 0; i < s.made.size(); i += 3)
        s.made[i].measurement->setSelected(true);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    paintMixed4K(s.scene, image);
    for (auto _ : state)
        paintMixed4K(s.scene, image);
    state.SetLabel(kinds()[size_t(kind)].name);
}

void mixedKinds(benchmark::internal::Benchmark *b)
{
    for (size_t i = 0; i < kinds().size(); ++i)
        b->Arg(int(i));
}

} // namespace

BENCHMARK(BM_MixedSceneBuild)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedScenePaint4K)->ArgsProduct({{10000}, {0, 1}})->ArgNames({"items", "cold"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedFollowGeometry)->Apply(mixedKinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KindScenePaint4K)->Apply(mixedKinds)->Unit(benchmark::kMillisecond);
