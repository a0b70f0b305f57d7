// Legends and text items on their own: how a change of a legend or of its
// shape is followed, and what painting a scene full of texts costs.

#include <ZGILegend.h>
#include <ZGISegment.h>
#include <ZGIText.h>
#include <ZGITextSimple.h>

#include <ZMeasurementLegendBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementText.h>
#include <ZMeasurementTextSimple.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Serves both as the scene rect and as the source rect of paint4K; its 3840 x 2160 size equals the
// image painted in BM_TextKindPaint4K, so that paint runs at scale 1.
const QRectF textSceneRect(0, 0, 3840, 2160);

// The order matters: BM_TextKindPaint4K casts its argument 0 to 2 to this type and uses the same
// number to pick the label.
enum class TextKind { Legend, Text, TextSimple };

// n items of one text kind spread over a 4K scene; a legend comes with the
// segment it describes.
struct TextScene
{
    TextScene(int n, TextKind kind)
    {
        scene.setSceneRect(textSceneRect);
        // The fixed seed gives the same positions in every run, which keeps timings comparable.
        QRandomGenerator random(11);
        for (int i = 0; i < n; ++i) {
            // The margins keep each item's rect inside the scene: a legend box ends 130 to the
            // right of o, and o.x stays below 3680, so the box ends before 3810.
            const QPointF o(random.bounded(textSceneRect.width() - 160), random.bounded(textSceneRect.height() - 80));
            QGraphicsItem *item = nullptr;
            switch (kind) {
            case TextKind::Legend: {
                auto shape = QSharedPointer<ZMeasurementSegment>::create();
                shape->setLine(QLineF(o, o + QPointF(60, 50)));
                shape->setPen(QPen(Qt::red, 2));
                auto *shapeItem = new ZGISegment(shape);
                scene.addItem(shapeItem);
                auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
                legend->setParent(shape);
                legend->setRect(QRectF(o + QPointF(70, 0), QSizeF(60, 24)));
                legend->setPlainText(QStringLiteral("L = %length%"));
                legend->setPen(QPen(Qt::black, 1));
                legend->setBrush(QColor(Qt::white));
                item = new ZGILegend(legend, shapeItem);
                // Filled only for legends, in step with measurements, so shapes[i] is the segment
                // that measurements[i] describes.
                shapes.push_back(shape);
                measurements.push_back(legend);
                break;
            }
            case TextKind::Text: {
                auto m = QSharedPointer<ZMeasurementText>::create();
                m->setRect(QRectF(o, QSizeF(100, 40)));
                m->setText(QStringLiteral("Area 12.5\nsecond line"));
                m->setPen(QPen(Qt::blue, 1));
                item = new ZGIText(m);
                measurements.push_back(m);
                break;
            }
            case TextKind::TextSimple: {
                auto m = QSharedPointer<ZMeasurementTextSimple>::create();
                m->setRect(QRectF(o, QSizeF(100, 20)));
                m->setText(QStringLiteral("12.5 um"));
                m->setPen(QPen(Qt::blue, 1));
                item = new ZGITextSimple(m);
                measurements.push_back(m);
                break;
            }
            }
            item->setFlag(QGraphicsItem::ItemIsSelectable);
            scene.addItem(item);
        }
        // The scene indexes new items lazily; this query makes it happen here rather than inside a
        // timed loop.
        scene.items(textSceneRect);
    }

    ~TextScene()
    {
        scene.clear();
        // Deferred deletes are normally delivered by a running event loop, so they are flushed by
        // hand before the next scene is built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QGraphicsScene scene;
    std::vector<QSharedPointer<ZMeasurement>> measurements;
    std::vector<QSharedPointer<ZMeasurement>> shapes;
};

void paint4K(QGraphicsScene &scene, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), textSceneRect);
    // Painting must be finished before the pixels are read below.
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

// One legend box moved among 1,000 legends: the arrow is redrawn.
void BM_LegendMove(benchmark::State &state)
{
    TextScene s(1000, TextKind::Legend);
    const QSharedPointer<ZMeasurement> m = s.measurements[500];
    double step = 1;
    int moves = 0;
    for (auto _ : state) {
        // Keeps the box near its start however many iterations run: 50 moves take x to +50, the
        // 51st flips the step, and from then on runs of 51 moves swing x between -1 and +50.
        if (++moves > 50) {
            moves = 0;
            step = -step;
        }
        m->applyTransform(QTransform::fromTranslate(step, step / 2));
        // The query is timed on purpose, as it makes the index take in the moved box.
        benchmark::DoNotOptimize(s.scene.items(m->measurementBoundingRect().center()));
    }
}

// The shape of one legend moved: the display text changes, the box is
// refitted and the arrow redrawn.
void BM_LegendShapeMove(benchmark::State &state)
{
    TextScene s(1000, TextKind::Legend);
    // This cast has no runtime check; it holds because the Legend case stores only
    // ZMeasurementSegment objects in shapes.
    const QSharedPointer<ZMeasurementSegment> shape = qSharedPointerCast<ZMeasurementSegment>(s.shapes[500]);
    double step = 1;
    int moves = 0;
    for (auto _ : state) {
        if (++moves > 50) {
            moves = 0;
            step = -step;
        }
        // Lengthens or shortens the segment, so the legend's value changes.
        QLineF line = shape->line();
        // Only the x of p2 changes, so the segment starts at (60, 50) and its width swings between
        // 59 and 110, never shrinking to zero length.
        line.setP2(line.p2() + QPointF(step, 0));
        shape->setLine(line);
        benchmark::DoNotOptimize(s.scene.items(shape->measurementBoundingRect().center()));
    }
}

// A warm 4K paint of 1,000 items of one text kind.
void BM_TextKindPaint4K(benchmark::State &state)
{
    const TextKind kind = TextKind(state.range(0));
    TextScene s(1000, kind);
    // Selects indices 0, 3, ... 999, which is 334 of the 1,000 items, before the first paint so
    // that the loop sees no change of state.
    for (size_t i = 0; i < s.measurements.size(); i += 3)
        s.measurements[i]->setSelected(true);
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    // Untimed, so work done only on a first paint stays out of the measurement.
    paint4K(s.scene, image);
    for (auto _ : state)
        paint4K(s.scene, image);
    static const char *const names[] = {"legend", "text", "text_simple"};
    state.SetLabel(names[state.range(0)]);
}

} // namespace

BENCHMARK(BM_LegendMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LegendShapeMove)->Unit(benchmark::kMicrosecond);
// DenseRange includes both ends, giving one run per TextKind; a new kind needs a wider range and
// another entry in names.
BENCHMARK(BM_TextKindPaint4K)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
