#include "BenchMemory.h"
#include "BenchScene.h"

#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtGui/QStaticText>
#include <QtGui/QTextItem>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <vector>

using namespace BenchScene;

// How far painting the measurements is from its floor. One scene (every kind
// in turn, or one kind, default styles of the view settings, a third of the
// measurements selected) is painted
//   (a) through a shown 1920x1080 view fitted to the scene, warm;
//   (b) with QGraphicsScene::render into a 4K image, warm;
//   (c) as the floor: the same outlines, fills, halos and texts drawn
//       straight with QPainter, from paths and laid-out text taken once from
//       what the items paint (no clipping, no item caches, no scene).
// The ratios (a)/(c) and (b)/(c) say how much the items and the scene add.
namespace {

const QSize viewSize(1920, 1080);

// Processor time of the whole process (every thread: Qt's raster engine
// hands large fills to a thread pool) in ms. On a machine shared with other
// work it varies far less than the wall time, which counts every wait.
double processMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times one call in processor ms.
template <class F>
double timed(F f)
{
    const double start = processMs();
    f();
    return processMs() - start;
}

// What the items draw, as plain painter operations with the state each was
// drawn in, in the order drawn.
struct FloorOp
{
    enum Kind { Path, Lines, Rects, Ellipse, Polygon, Points, Text, Pixmap };
    Kind kind = Path;
    QPainterPath path;
    QList<QLineF> lines;
    QList<QRectF> rects;
    QPolygonF points;
    QPaintEngine::PolygonDrawMode mode = QPaintEngine::OddEvenMode;
    QPen pen;
    QBrush brush;
    QTransform transform;
    QPainter::RenderHints hints;
    double opacity = 1;
    QFont font;
    QStaticText text;
    QPointF at;
    QPixmap pixmap;
    QRectF target;
    QRectF source;
};

class FloorRecorder : public QPaintDevice
{
public:
    explicit FloorRecorder(const QSize &size)
        : m_size(size)
        , m_engine(this)
    {
    }

    QPaintEngine *paintEngine() const override { return const_cast<Engine *>(&m_engine); }
    std::vector<FloorOp> ops;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(FloorRecorder *device)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState &s) override
        {
            const QPaintEngine::DirtyFlags f = s.state();
            if (f & DirtyPen)
                m_pen = s.pen();
            if (f & DirtyBrush)
                m_brush = s.brush();
            if (f & DirtyTransform)
                m_transform = s.transform();
            if (f & DirtyHints)
                m_hints = s.renderHints();
            if (f & DirtyOpacity)
                m_opacity = s.opacity();
        }
        FloorOp op(FloorOp::Kind kind) const
        {
            FloorOp o;
            o.kind = kind;
            o.pen = m_pen;
            o.brush = m_brush;
            o.transform = m_transform;
            o.hints = m_hints;
            o.opacity = m_opacity;
            return o;
        }
        void drawPath(const QPainterPath &path) override
        {
            FloorOp o = op(FloorOp::Path);
            o.path = path;
            m_device->ops.push_back(o);
        }
        // Lines, rectangles, ellipses and polygons keep their own calls: the
        // raster engine draws them faster than the paths they stand for.
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
        {
            FloorOp o = op(FloorOp::Polygon);
            o.points = QPolygonF(QList<QPointF>(points, points + count));
            o.mode = mode;
            m_device->ops.push_back(o);
        }
        void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
        {
            FloorOp o = op(FloorOp::Polygon);
            for (int i = 0; i < count; ++i)
                o.points.append(QPointF(points[i]));
            o.mode = mode;
            m_device->ops.push_back(o);
        }
        void drawLines(const QLineF *lines, int count) override
        {
            FloorOp o = op(FloorOp::Lines);
            o.lines = QList<QLineF>(lines, lines + count);
            m_device->ops.push_back(o);
        }
        void drawLines(const QLine *lines, int count) override
        {
            FloorOp o = op(FloorOp::Lines);
            for (int i = 0; i < count; ++i)
                o.lines.append(QLineF(lines[i]));
            m_device->ops.push_back(o);
        }
        void drawRects(const QRectF *rects, int count) override
        {
            FloorOp o = op(FloorOp::Rects);
            o.rects = QList<QRectF>(rects, rects + count);
            m_device->ops.push_back(o);
        }
        void drawRects(const QRect *rects, int count) override
        {
            FloorOp o = op(FloorOp::Rects);
            for (int i = 0; i < count; ++i)
                o.rects.append(QRectF(rects[i]));
            m_device->ops.push_back(o);
        }
        void drawEllipse(const QRectF &r) override
        {
            FloorOp o = op(FloorOp::Ellipse);
            o.target = r;
            m_device->ops.push_back(o);
        }
        void drawEllipse(const QRect &r) override { drawEllipse(QRectF(r)); }
        void drawPoints(const QPointF *points, int count) override
        {
            FloorOp o = op(FloorOp::Points);
            o.points = QPolygonF(QList<QPointF>(points, points + count));
            m_device->ops.push_back(o);
        }
        void drawPoints(const QPoint *points, int count) override
        {
            FloorOp o = op(FloorOp::Points);
            for (int i = 0; i < count; ++i)
                o.points.append(QPointF(points[i]));
            m_device->ops.push_back(o);
        }
        void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
        {
            FloorOp o = op(FloorOp::Pixmap);
            o.pixmap = pm;
            o.target = r;
            o.source = sr;
            m_device->ops.push_back(o);
        }
        void drawTextItem(const QPointF &p, const QTextItem &textItem) override
        {
            FloorOp o = op(FloorOp::Text);
            o.font = textItem.font();
            o.text = QStaticText(textItem.text());
            o.text.setTextFormat(Qt::PlainText);
            o.text.prepare(m_transform, o.font);
            // Static text is placed by its top, the text item by its baseline.
            o.at = p - QPointF(0, QFontMetricsF(o.font).ascent());
            m_device->ops.push_back(o);
        }

    private:
        FloorRecorder *m_device;
        QPen m_pen;
        QBrush m_brush;
        QTransform m_transform;
        QPainter::RenderHints m_hints;
        double m_opacity = 1;
    };

    QSize m_size;
    Engine m_engine;
};

// Records what every visible item of the scene paints under the given
// scene-to-device transform, in stacking order.
std::vector<FloorOp> recordFloor(QGraphicsScene &scene, const QTransform &sceneToDevice, const QSize &size,
                                 QPainter::RenderHints hints)
{
    FloorRecorder recorder(size);
    QPainter painter(&recorder);
    painter.setRenderHints(hints);
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (!item->isVisible() || item->flags().testFlag(QGraphicsItem::ItemHasNoContents))
            continue;
        painter.save();
        painter.setWorldTransform(item->sceneTransform() * sceneToDevice);
        painter.setOpacity(item->effectiveOpacity());
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        if (item->isSelected())
            option.state |= QStyle::State_Selected;
        item->paint(&painter, &option, nullptr);
        painter.restore();
    }
    painter.end();
    return std::move(recorder.ops);
}

void paintFloor(QPainter &painter, const std::vector<FloorOp> &ops)
{
    for (const FloorOp &op : ops) {
        painter.setTransform(op.transform);
        painter.setOpacity(op.opacity);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
                               false);
        painter.setRenderHints(op.hints);
        switch (op.kind) {
        case FloorOp::Path:
            painter.setPen(op.pen);
            painter.setBrush(op.brush);
            painter.drawPath(op.path);
            break;
        case FloorOp::Lines:
            painter.setPen(op.pen);
            painter.drawLines(op.lines);
            break;
        case FloorOp::Rects:
            painter.setPen(op.pen);
            painter.setBrush(op.brush);
            painter.drawRects(op.rects);
            break;
        case FloorOp::Ellipse:
            painter.setPen(op.pen);
            painter.setBrush(op.brush);
            painter.drawEllipse(op.target);
            break;
        case FloorOp::Polygon:
            painter.setPen(op.pen);
            painter.setBrush(op.brush);
            if (op.mode == QPaintEngine::PolylineMode)
                painter.drawPolyline(op.points);
            else
                painter.drawPolygon(op.points, op.mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            break;
        case FloorOp::Points:
            painter.setPen(op.pen);
            painter.drawPoints(op.points);
            break;
        case FloorOp::Text:
            painter.setPen(op.pen);
            painter.setFont(op.font);
            painter.drawStaticText(op.at, op.text);
            break;
        case FloorOp::Pixmap:
            painter.drawPixmap(op.target, op.pixmap, op.source);
            break;
        }
    }
}

// The scene as the benchmark paints it, with the view over it.
struct PaintScene
{
    explicit PaintScene(std::unique_ptr<MixedScene> scene)
        : owned(std::move(scene))
        , s(*owned)
    {
        for (size_t i = 0; i < s.made.size(); i += 3)
            s.made[i].measurement->setSelected(true);
        view.setScene(&s.scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(viewSize);
        view.show();
        QCoreApplication::processEvents();
        view.fitInView(mixedSceneRect, Qt::KeepAspectRatio);
        QCoreApplication::processEvents();
    }

    double viewPaintMs()
    {
        return timed([this] { view.viewport()->repaint(); });
    }

    double renderMs()
    {
        return timed([this] {
            image.fill(Qt::white);
            QPainter painter(&image);
            s.scene.render(&painter, QRectF(image.rect()), mixedSceneRect);
            painter.end();
        });
    }

    static double floorMs(QImage &target, const std::vector<FloorOp> &ops)
    {
        return timed([&target, &ops] {
            target.fill(Qt::white);
            QPainter painter(&target);
            paintFloor(painter, ops);
            painter.end();
        });
    }

    void setCacheMode(QGraphicsItem::CacheMode mode)
    {
        for (QGraphicsItem *item : s.scene.items())
            item->setCacheMode(mode);
    }

    std::unique_ptr<MixedScene> owned;
    MixedScene &s;
    QGraphicsView view;
    QImage image{3840, 2160, QImage::Format_ARGB32_Premultiplied};
};

// The least of the runs: what the paint costs when nothing else gets in
// its way.
double least(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// kind: an index into kinds(), or -1 for every kind in turn.
void BM_PaintFloor(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int n = int(state.range(1));
    // The measurements and their items alone, then with the view and the
    // image they are painted into.
    const long before = BenchMemory::heapInUseKiB();
    auto scene = std::make_unique<MixedScene>(n, kind, true);
    const long built = BenchMemory::heapInUseKiB();
    PaintScene p(std::move(scene));
    const long withTargets = BenchMemory::heapInUseKiB();

    // The floor's operations, taken at each target's transform, before any
    // paint fills a cache.
    const std::vector<FloorOp> viewOps = recordFloor(p.s.scene, p.view.viewportTransform(), viewSize,
                                                     p.view.renderHints());
    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter::RenderHints imageHints;
    {
        QPainter painter(&probe);
        imageHints = painter.renderHints();
    }
    const std::vector<FloorOp> renderOps = recordFloor(p.s.scene, QTransform(), p.image.size(), imageHints);
    QImage floorView(viewSize, QImage::Format_ARGB32_Premultiplied);

    // Cold: the first paint of each target fills the item caches.
    const double coldView = p.viewPaintMs();
    const double coldRender = p.renderMs();
    // What the first paints add: the item caches (and text layouts).
    const long painted = BenchMemory::heapInUseKiB() - (withTargets - built);

    std::vector<double> view, render, fView, fRender;
    for (auto _ : state) {
        view.push_back(p.viewPaintMs());
        render.push_back(p.renderMs());
        fView.push_back(PaintScene::floorMs(floorView, viewOps));
        fRender.push_back(PaintScene::floorMs(p.image, renderOps));
        state.SetIterationTime(view.back() / 1000);
    }

    // The item caches live in Qt's pixmap cache, 10 MiB unless the host
    // says otherwise: beyond that, every paint draws the items again into
    // fresh pixmaps. With room for all of them, the warm paint only copies.
    const int defaultLimit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(1 << 21);
    p.viewPaintMs();
    p.renderMs();
    std::vector<double> viewRoomy, renderRoomy;
    for (int i = 0; i < 3; ++i) {
        viewRoomy.push_back(p.viewPaintMs());
        renderRoomy.push_back(p.renderMs());
    }
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(defaultLimit);

    // Without the item cache, for what it costs and saves.
    p.setCacheMode(QGraphicsItem::NoCache);
    std::vector<double> viewNoCache, renderNoCache;
    for (int i = 0; i < 3; ++i) {
        viewNoCache.push_back(p.viewPaintMs());
        renderNoCache.push_back(p.renderMs());
    }
    p.setCacheMode(QGraphicsItem::DeviceCoordinateCache);

    const double v = least(view), r = least(render), fv = least(fView), fr = least(fRender);
    state.counters["view_ms"] = v;
    state.counters["render_ms"] = r;
    state.counters["floor_view_ms"] = fv;
    state.counters["floor_4k_ms"] = fr;
    state.counters["view/floor"] = fv > 0 ? v / fv : 0;
    state.counters["render/floor"] = fr > 0 ? r / fr : 0;
    state.counters["cold_view_ms"] = coldView;
    state.counters["cold_render_ms"] = coldRender;
    state.counters["roomy_cache_view_ms"] = least(viewRoomy);
    state.counters["roomy_cache_render_ms"] = least(renderRoomy);
    state.counters["nocache_view_ms"] = least(viewNoCache);
    state.counters["nocache_render_ms"] = least(renderNoCache);
    state.counters["KiB_per_item"] = double(built - before) / n;
    state.counters["KiB_per_item_painted"] = double(painted - before) / n;
    state.SetLabel(kind < 0 ? "mixed" : kinds()[size_t(kind)].name);
}

void paintFloorArgs(benchmark::internal::Benchmark *b)
{
    for (const int n : {1000, 10000}) {
        b->Args({-1, n});
        for (size_t i = 0; i < kinds().size(); ++i)
            b->Args({int(i), n});
    }
}

} // namespace

BENCHMARK(BM_PaintFloor)->Apply(paintFloorArgs)->ArgNames({"kind", "items"})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
