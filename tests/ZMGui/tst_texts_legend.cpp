#include "ZTestApplication.h"
#include "ZTestItemBase.h"
#include "tst_texts_support.h"

#include <IGItemPressableHoverable.h>
#include <IZGItemBase.h>
#include <ZGILegend.h>
#include <ZGIRectWithoutRotationWithArrow.h>
#include <ZGISegment.h>
#include <ZGIText.h>
#include <ZGITextImpl.h>
#include <ZGItemPaint.h>

#include <ZMeasurementLegendBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementText.h>

#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

QFont legendFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    return font;
}

// Projects p onto the segment and limits the foot to its ends. For (350, 100) and the segment from
// (100, 100) to (300, 100), t is 50000 / 40000 = 1.25, limited to 1, so the distance is 50. A
// segment without length keeps t at 0 and yields the distance to its single point.
double distanceToSegment(const QPointF &p, const QLineF &segment)
{
    const QPointF d = segment.p2() - segment.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? QPointF::dotProduct(p - segment.p1(), d) / len2 : 0;
    t = qBound(0.0, t, 1.0);
    return QLineF(p, segment.p1() + t * d).length();
}

// Measures to the nearest side, so a point inside the rectangle is not at distance 0: the centre
// of an 80 by 30 box gives 15. That tells an arrow starting on the border from one starting
// inside.
double distanceToRectOutline(const QPointF &p, const QRectF &r)
{
    return std::min({distanceToSegment(p, QLineF(r.topLeft(), r.topRight())),
                     distanceToSegment(p, QLineF(r.topRight(), r.bottomRight())),
                     distanceToSegment(p, QLineF(r.bottomRight(), r.bottomLeft())),
                     distanceToSegment(p, QLineF(r.bottomLeft(), r.topLeft()))});
}

// The size a box gets for a text with a margin, the way a legend fits its box.
QSizeF fitted(const QString &text, double margin)
{
    QTextDocument document;
    document.setDefaultFont(legendFont());
    document.setPlainText(text);
    document.setDocumentMargin(margin);
    // The width is fixed while design metrics are still off, and the height follows from the
    // layout after they are on. Swapping these two steps could give another size than the one
    // expected.
    document.setTextWidth(document.idealWidth());
    document.setUseDesignMetrics(true);
    return document.size();
}

// The scene as a view turned and scaled a little shows it, so that glyphs
// fall between pixels.
QImage renderTurned(QGraphicsScene &scene)
{
    QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(10.3, -40.6);
    painter.rotate(7);
    painter.scale(1.3, 1.3);
    scene.render(&painter, QRectF(0, 0, 800, 600), scene.sceneRect());
    return image;
}

// A shape item of scripted outline and anchor, for the arrow's choice of target.
class StubShape : public IGItemPressableHoverable<QGraphicsPathItem>, public ZTestItemBase
{
public:
    QPolygonF anchor;
    QPolygonF anchorForLegend(const QPolygonF &) const override { return anchor; }
};

// A Qt message handler is a plain function and cannot capture variables, so these pointers tell it
// where to write. While they are null the handlers record nothing.
QStringList *capturedInfo = nullptr;
int *arrowDiagnostics = nullptr;

void countArrowDiagnostics(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Category and start of the text must both match, so other debug output does not count as a
    // redraw.
    if (type == QtDebugMsg && arrowDiagnostics && qstrcmp(context.category, "gui.legend.arrow") == 0
        && message.startsWith(QLatin1String("redrawArrow")))
        ++*arrowDiagnostics;
}

void captureInfo(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtInfoMsg && capturedInfo)
        capturedInfo->append(message);
}

} // namespace

class tst_TextsLegend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void arrowRunsFromTheBoxToTheShape_data();
    void arrowRunsFromTheBoxToTheShape();
    void arrowFollowsTheShapeAndTheBox();
    void arrowTargets_data();
    void arrowTargets();
    void turnedShape();
    void turnedShapeFollowedAfterEachChange();
    void oneRedrawPerChange_data();
    void oneRedrawPerChange();
    void hugeShapesKeepTheArrow();
    void heavyOperationClearsTheArrow();
    void parentItemDeletedFirst_data();
    void parentItemDeletedFirst();
    void legendDeletedFirstLeavesTheParentAlone();
    void degenerate_data();
    void degenerate();
    void editCycle();
    void visibility();
    void headIsPaintedAtTheShape();
    void drawnAsWithItsDocument_data();
    void drawnAsWithItsDocument();
    void editedByDoubleClick();

private:
    void build(const QRectF &box, const QLineF &line = QLineF(100, 100, 300, 100));
    // Looks the frame up from m_item on every call, so it is usable only after build().
    ZGIRectWithoutRotationWithArrow *frame() const { return texts::frameOf<ZGIRectWithoutRotationWithArrow>(m_item); }

    std::unique_ptr<QGraphicsScene> m_scene;
    QSharedPointer<ZMeasurementSegment> m_shape;
    QSharedPointer<ZMeasurementLegendBase> m_legend;
    // Neither item pointer owns anything: the scene deletes its items. cleanup() therefore clears
    // both before it drops the scene.
    ZGISegment *m_shapeItem = nullptr;
    ZGILegend *m_item = nullptr;
};

// Lets the test table store a function as a column value, as oneRedrawPerChange_data() does.
Q_DECLARE_METATYPE(std::function<void(tst_TextsLegend *)>)

void tst_TextsLegend::init()
{
    ZTestApplication::instance()->reset();
    QLoggingCategory::setFilterRules(QStringLiteral("gui.legend.arrow.debug=false"));
}

void tst_TextsLegend::cleanup()
{
    // A failed check leaves a test function at once, so the flag is lowered here as well and
    // cannot disturb the next test.
    ZM::setHeavyOpInProgress(false);
    m_item = nullptr;
    m_shapeItem = nullptr;
    // The scene goes first, so its items are destroyed while the measurements are still held here.
    m_scene.reset();
    m_legend.reset();
    m_shape.reset();
}

void tst_TextsLegend::build(const QRectF &box, const QLineF &line)
{
    m_scene = std::make_unique<QGraphicsScene>(QRectF(0, 0, 800, 600));
    texts::activate(*m_scene);
    m_shape = QSharedPointer<ZMeasurementSegment>::create();
    m_shape->setLine(line);
    m_shape->setPen(QPen(Qt::black, 2));
    m_shapeItem = new ZGISegment(m_shape);
    m_scene->addItem(m_shapeItem);

    m_legend = QSharedPointer<ZMeasurementLegendBase>::create();
    // The parent supplies the values for the placeholders: with the default line, %length% becomes
    // 200.00. It is set before the item is made, so the item starts with the right text.
    m_legend->setParent(qSharedPointerCast<ZMeasurement>(m_shape));
    m_legend->setFont(legendFont());
    m_legend->setPlainText(QStringLiteral("L=%length%"));
    m_legend->setPen(QPen(Qt::black, 1));
    m_legend->setNotchSize(10);
    m_legend->setRect(box);
    // The second argument is the item the arrow points at. It is separate from the legend's parent
    // measurement, and the tests with StubShape pair a segment with an unrelated outline.
    m_item = new ZGILegend(m_legend, m_shapeItem);
    m_scene->addItem(m_item);
}

void tst_TextsLegend::arrowRunsFromTheBoxToTheShape_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<bool>("arrow");
    QTest::newRow("below right") << QRectF(400, 300, 80, 30) << true;
    QTest::newRow("above") << QRectF(150, 20, 80, 30) << true;
    QTest::newRow("left") << QRectF(0, 200, 60, 30) << true;
    // The box's upper edge at 115 is 15 below the line at 100. The box above the line ends at 50
    // and so is 50 away, far enough for an arrow.
    QTest::newRow("within 20 of the shape") << QRectF(150, 115, 80, 30) << false;
    QTest::newRow("over the shape") << QRectF(150, 80, 80, 40) << false;
}

void tst_TextsLegend::arrowRunsFromTheBoxToTheShape()
{
    QFETCH(QRectF, box);
    QFETCH(bool, arrow);
    build(box);
    const QLineF line = frame()->arrowLine();
    if (!arrow) {
        // Line and head must vanish together, or a head without a line would stay on the scene.
        QVERIFY(line.isNull());
        QVERIFY(frame()->arrowPainterPath().isEmpty());
        return;
    }
    QVERIFY(line.length() > 0);
    // From the box's outline to the shape's outline (the segment widened by
    // the stroke), the head at the shape's end.
    QVERIFY2(distanceToRectOutline(line.p1(), box) < 0.5, qPrintable(QString::number(distanceToRectOutline(line.p1(), box))));
    // The tip stops at the widened outline and not on the segment's axis, hence 4 here against 0.5
    // at the box.
    QVERIFY(distanceToSegment(line.p2(), m_shape->line()) < 4);
    const QRectF head = frame()->arrowPainterPath().boundingRect();
    QVERIFY(head.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.p2()));
    QVERIFY(!head.contains(line.p1()));
    // The head's size comes from the notch size of 10 set in build(), with 1 to spare.
    QVERIFY(head.width() <= 11 && head.height() <= 11);
    // The frame's bounds and hit area cover the arrow.
    QVERIFY(frame()->boundingRect().contains(line.p1()));
    QVERIFY(frame()->boundingRect().contains(line.p2()));
    // The point lies 3 back from the tip towards the box: the difference divided by the length is
    // a unit vector, and that is multiplied by 3.
    QVERIFY(frame()->shape().contains(line.p2() + (line.p1() - line.p2()) / line.length() * 3));
}

void tst_TextsLegend::arrowFollowsTheShapeAndTheBox()
{
    build(QRectF(400, 300, 80, 30));
    const QLineF first = frame()->arrowLine();
    QVERIFY(distanceToSegment(first.p2(), m_shape->line()) < 4);

    m_shape->setLine(QLineF(500, 500, 700, 500));
    QLineF now = frame()->arrowLine();
    QVERIFY(now != first);
    QVERIFY(distanceToSegment(now.p2(), m_shape->line()) < 4);
    QVERIFY(distanceToRectOutline(now.p1(), m_legend->rect()) < 0.5);

    m_legend->setRect(QRectF(50, 50, 80, 30));
    now = frame()->arrowLine();
    QVERIFY(distanceToRectOutline(now.p1(), QRectF(50, 50, 80, 30)) < 0.5);
    QVERIFY(distanceToSegment(now.p2(), m_shape->line()) < 4);

    // Moving the box next to the shape removes the arrow; away again, it is back.
    m_legend->setRect(QRectF(550, 505, 80, 30));
    // The box now starts at 505, just 5 below the line at 500.
    QVERIFY(frame()->arrowLine().isNull());
    m_legend->setRect(QRectF(550, 300, 80, 30));
    QVERIFY(frame()->arrowLine().length() > 0);

    // A turned legend still starts its arrow on its box, as shown on the scene.
    m_legend->setTransformOriginPoint(QRectF(550, 300, 80, 30).center());
    // The origin was set to the box's centre beforehand, so the box turns in place.
    m_legend->setAngle(30);
    now = frame()->arrowLine();
    QVERIFY(now.length() > 0);
    // The arrow's line is given in the legend item's coordinates, which differ from the scene's
    // once the legend is turned. The shape's line is in scene coordinates, so the tip has to be
    // mapped before the two are compared.
    const QLineF onScene = m_item->sceneTransform().map(now);
    QVERIFY(distanceToSegment(onScene.p2(), m_shape->line()) < 4);
    const QPolygonF box = m_item->sceneTransform().map(QRectF(550, 300, 80, 30));
    // A turned box is no upright rectangle on the scene, so the start is mapped back to where the
    // box is upright and the distance to its sides can be measured.
    QVERIFY(distanceToRectOutline(m_item->sceneTransform().inverted().map(onScene.p1()), QRectF(550, 300, 80, 30)) < 0.5);
    QVERIFY(box.boundingRect().adjusted(-1, -1, 1, 1).contains(onScene.p1()));
    QVERIFY(frame()->arrowPainterPath().boundingRect().adjusted(-1, -1, 1, 1).contains(onScene.p2()));
}

void tst_TextsLegend::arrowTargets_data()
{
    QTest::addColumn<QList<QRectF>>("outline");
    QTest::addColumn<QPolygonF>("anchor");
    QTest::addColumn<QPointF>("target");

    const QList<QRectF> square{QRectF(100, 100, 100, 100)};
    // An anchor takes precedence over the outline: the arrow runs on into the middle of the square
    // instead of stopping at its edge at 200.
    QTest::newRow("anchor inside the shape") << square << QPolygonF({QPointF(150, 150), QPointF(150, 150)})
                                             << QPointF(150, 150);
    // The outline: the item's shape (stroked with its pen of 2) widened by
    // the legend's pen of 2; every height along the box's side is as near.
    QTest::newRow("no anchor: the outline") << square << QPolygonF() << QPointF(202, 145);
    // The second rectangle ends at 350, and two half pens of 1 each make 352. The first rectangle
    // ends 200 further left and must not be chosen.
    QTest::newRow("no anchor: the nearer of two subpaths")
        << QList<QRectF>{QRectF(100, 100, 50, 100), QRectF(300, 100, 50, 100)} << QPolygonF() << QPointF(352, 145);
}

void tst_TextsLegend::arrowTargets()
{
    QFETCH(QList<QRectF>, outline);
    QFETCH(QPolygonF, anchor);
    QFETCH(QPointF, target);

    QGraphicsScene scene(QRectF(0, 0, 800, 600));
    auto shape = QSharedPointer<ZMeasurementSegment>::create();
    auto *stub = new StubShape;
    QPainterPath path;
    for (const QRectF &r : outline)
        path.addRect(r);
    stub->setPath(path);
    stub->setPen(QPen(Qt::black, 2));
    // Set before the legend's item is made, because the arrow is read right after construction
    // with no change in between.
    stub->anchor = anchor;
    scene.addItem(stub);

    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setParent(qSharedPointerCast<ZMeasurement>(shape));
    legend->setPen(QPen(Qt::black, 2));
    legend->setRect(QRectF(500, 130, 80, 30));
    auto *item = new ZGILegend(legend, stub);
    scene.addItem(item);

    const QLineF line = texts::frameOf<ZGIRectWithoutRotationWithArrow>(item)->arrowLine();
    QVERIFY(line.length() > 0);
    const QString at = QStringLiteral("%1,%2").arg(line.p2().x()).arg(line.p2().y());
    if (anchor.isEmpty()) {
        QVERIFY2(qAbs(line.p2().x() - target.x()) < 0.5, qPrintable(at));
        QVERIFY2(line.p2().y() >= 130 - 0.5 && line.p2().y() <= 160 + 0.5, qPrintable(at));
        // Box and outline face each other across a vertical gap, so the shortest connection is
        // horizontal at whatever height it is drawn.
        QCOMPARE(line.dy(), 0.0);
    } else {
        QVERIFY2(QLineF(line.p2(), target).length() < 0.5, qPrintable(at));
    }
    QCOMPARE(line.p1().x(), 500.0);
}

// A bar 200 by 20 turned upright about its centre (x 190 to 210, y 10 to
// 210 on the scene) with a legend box to its right.
struct TurnedBar
{
    TurnedBar()
    {
        QPainterPath path;
        path.addRect(QRectF(100, 100, 200, 20));
        stub->setPath(path);
        stub->setPen(QPen(Qt::black, 2));
        // This is the centre of the bar, so the quarter turn swaps its half length of 100 and its
        // half thickness of 10: x spans 200 ± 10 and y spans 110 ± 100.
        stub->setTransformOriginPoint(200, 110);
        stub->setRotation(90);
        scene.addItem(stub);

        legend->setParent(qSharedPointerCast<ZMeasurement>(shape));
        legend->setPen(QPen(Qt::black, 2));
        legend->setRect(QRectF(240, 100, 80, 30));
        item = new ZGILegend(legend, stub);
        scene.addItem(item);
    }

    // Declared first and so destroyed last: the scene and the items it owns go after the
    // references to both measurements held here.
    QGraphicsScene scene{QRectF(0, 0, 800, 600)};
    QSharedPointer<ZMeasurementSegment> shape = QSharedPointer<ZMeasurementSegment>::create();
    StubShape *stub = new StubShape;
    QSharedPointer<ZMeasurementLegendBase> legend = QSharedPointer<ZMeasurementLegendBase>::create();
    ZGILegend *item = nullptr;
};

void tst_TextsLegend::turnedShape()
{
    // A bar turned upright on the scene: x 190 to 210, y 10 to 210. Unturned
    // it would reach under the box; turned, the box keeps its distance.
    TurnedBar bar;
    const QLineF line = texts::frameOf<ZGIRectWithoutRotationWithArrow>(bar.item)->arrowLine();
    QVERIFY(line.length() > 0);
    // The bar's turned edge at 210, plus 1 for half its pen and 1 for half the legend's pen.
    QVERIFY(qAbs(line.p2().x() - 212) < 0.5);
    QCOMPARE(line.p1().x(), 240.0);
}

void tst_TextsLegend::turnedShapeFollowedAfterEachChange()
{
    // The same upright bar; then the legend's pen, the bar's outline and its
    // turn change one at a time, and each redraw follows the change.
    TurnedBar bar;
    auto &shape = bar.shape;
    auto *stub = bar.stub;
    auto &legend = bar.legend;
    auto *item = bar.item;
    auto *frame = texts::frameOf<ZGIRectWithoutRotationWithArrow>(item);
    QVERIFY(qAbs(frame->arrowLine().p2().x() - 212) < 0.5);

    // A wider legend pen widens the outline the arrow stops at.
    legend->setPen(QPen(Qt::black, 6));
    // Half the legend's pen is now 3, so 210 + 1 + 3.
    QVERIFY2(qAbs(frame->arrowLine().p2().x() - 214) < 0.5, qPrintable(QString::number(frame->arrowLine().p2().x())));

    // A thicker bar (15 on each side of its axis), redrawn on a pen change of
    // the shape's measurement.
    QPainterPath thicker;
    thicker.addRect(QRectF(100, 95, 200, 30));
    stub->setPath(thicker);
    // The stub's path is not tied to the measurement, so setting it announces nothing to the
    // legend; this change does. The stub keeps its own pen of 2, so the expected edge is 200 + 15
    // + 1 + 3 = 219.
    shape->setPen(QPen(Qt::green, 1));
    QVERIFY2(qAbs(frame->arrowLine().p2().x() - 219) < 0.5, qPrintable(QString::number(frame->arrowLine().p2().x())));

    // Turned back flat, the bar runs under the box: no arrow.
    stub->setRotation(0);
    // The half unit makes this a new rectangle, and the redraw it causes also picks up the stub's
    // new rotation.
    legend->setRect(QRectF(240, 100, 80, 30).translated(0.5, 0));
    QVERIFY(frame->arrowLine().isNull());
    // Moved above the flat bar, the arrow points down to it.
    legend->setRect(QRectF(240, 20, 80, 30));
    QVERIFY(frame->arrowLine().length() > 0);
    QVERIFY2(qAbs(frame->arrowLine().p2().y() - (95 - 1 - 3)) < 0.5, qPrintable(QString::number(frame->arrowLine().p2().y())));
}

// A change reaches the legend through several signals (the shape's own, the
// legend's news of its parent, the legend's geometry); the arrow is drawn
// once for it, and not at all for a change that leaves it as it is. Each
// drawing writes one diagnostic of the arrow's category.
void tst_TextsLegend::oneRedrawPerChange_data()
{
    QTest::addColumn<std::function<void(tst_TextsLegend *)>>("change");
    QTest::addColumn<int>("redraws");
    using Change = std::function<void(tst_TextsLegend *)>;
    // The new line is 200 long like the old one, so the text shown stays the same and the expected
    // single redraw comes from the move.
    QTest::newRow("shape moved") << Change([](tst_TextsLegend *t) { t->m_shape->setLine(QLineF(500, 500, 700, 500)); })
                                 << 1;
    QTest::newRow("box moved") << Change([](tst_TextsLegend *t) { t->m_legend->setRect(QRectF(50, 20, 80, 30)); })
                               << 1;
    QTest::newRow("legend pen widened") << Change([](tst_TextsLegend *t) { t->m_legend->setPen(QPen(Qt::black, 4)); })
                                        << 1;
    QTest::newRow("arrow head size") << Change([](tst_TextsLegend *t) { t->m_legend->setNotchSize(16); }) << 1;
    QTest::newRow("legend opacity") << Change([](tst_TextsLegend *t) { t->m_legend->setOpacity(0.5); }) << 0;
    QTest::newRow("shape's brush") << Change([](tst_TextsLegend *t) { t->m_shape->setBrush(QColor(Qt::red)); })
                                   << 0;
}

void tst_TextsLegend::oneRedrawPerChange()
{
    QFETCH(std::function<void(tst_TextsLegend *)>, change);
    QFETCH(int, redraws);

    build(QRectF(400, 300, 80, 30));
    const QLineF before = frame()->arrowLine();
    const QPainterPath beforeHead = frame()->arrowPainterPath();
    // Switched on after build(), so the drawing done at creation is not counted.
    QLoggingCategory::setFilterRules(QStringLiteral("gui.legend.arrow.debug=true"));
    int count = 0;
    arrowDiagnostics = &count;
    // No check stands between installing and restoring the handler, so an early return cannot
    // leave it in place with a pointer to the local counter.
    const QtMessageHandler previous = qInstallMessageHandler(countArrowDiagnostics);
    change(this);
    qInstallMessageHandler(previous);
    arrowDiagnostics = nullptr;
    QLoggingCategory::setFilterRules(QStringLiteral("gui.legend.arrow.debug=false"));
    QCOMPARE(count, redraws);
    // The arrow drawn is the one the change asks for.
    QCOMPARE(frame()->arrowLine() != before || frame()->arrowPainterPath() != beforeHead, redraws > 0);
    // The tolerance grows with the legend's pen, because a wider pen moves the outline at which
    // the arrow stops.
    QVERIFY(distanceToSegment(frame()->arrowLine().p2(), m_shape->line()) < 4 + m_legend->pen().widthF());
    QVERIFY(distanceToRectOutline(frame()->arrowLine().p1(), m_legend->rect()) < 0.5);
}

void tst_TextsLegend::hugeShapesKeepTheArrow()
{
    build(QRectF(400, 300, 80, 30));
    const QLineF before = frame()->arrowLine();
    QVERIFY(before.length() > 0);
    // Wider and taller than 15000: the arrow stays as it was.
    m_shape->setLine(QLineF(-10000, -10000, 10000, 10000));
    // The line spans 20000 both ways. Exceeding the limit in one direction is not enough, as the
    // next change shows with 20000 by 100.
    QCOMPARE(frame()->arrowLine(), before);
    // Only wide: a new arrow.
    m_shape->setLine(QLineF(-10000, 0, 10000, 100));
    QVERIFY(frame()->arrowLine() != before);
    QVERIFY(frame()->arrowLine().length() > 0);
}

void tst_TextsLegend::heavyOperationClearsTheArrow()
{
    build(QRectF(400, 300, 80, 30));
    QVERIFY(frame()->arrowLine().length() > 0);
    // While the flag is set, a change of the shape clears the arrow instead of leaving the old one
    // pointing at a place the shape has left.
    ZM::setHeavyOpInProgress(true);
    m_shape->setLine(QLineF(100, 120, 300, 120));
    QVERIFY(frame()->arrowLine().isNull());
    QVERIFY(frame()->arrowPainterPath().isEmpty());
    ZM::setHeavyOpInProgress(false);
    // The arrow is read again only after this further change, made with the flag lowered.
    m_shape->setLine(QLineF(100, 100, 300, 100));
    QVERIFY(frame()->arrowLine().length() > 0);
}

void tst_TextsLegend::parentItemDeletedFirst_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("measurement item") << 0;
    QTest::newRow("text item") << 1;
    QTest::newRow("plain graphics item") << 2;
    // With no item given there is nothing to point at, so this kind has no arrow from the start.
    QTest::newRow("none given") << 3;
}

void tst_TextsLegend::parentItemDeletedFirst()
{
    QFETCH(int, kind);
    QGraphicsScene scene(QRectF(0, 0, 800, 600));
    auto shape = QSharedPointer<ZMeasurementSegment>::create();
    shape->setLine(QLineF(100, 100, 300, 100));
    auto text = QSharedPointer<ZMeasurementText>::create();
    text->setRect(QRectF(100, 90, 200, 20));
    QGraphicsItem *parentItem = nullptr;
    if (kind == 0)
        parentItem = new ZGISegment(shape);
    else if (kind == 1)
        parentItem = new ZGIText(text);
    else if (kind == 2)
        parentItem = new QGraphicsRectItem(QRectF(100, 90, 200, 20));
    if (parentItem)
        scene.addItem(parentItem);

    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setParent(qSharedPointerCast<ZMeasurement>(shape));
    legend->setRect(QRectF(400, 300, 80, 30));
    auto *item = new ZGILegend(legend, parentItem);
    scene.addItem(item);
    auto *arrowFrame = texts::frameOf<ZGIRectWithoutRotationWithArrow>(item);
    // A plain rectangle item gets an arrow too, so the target need not be a measurement's item.
    QCOMPARE(arrowFrame->arrowLine().length() > 0, parentItem != nullptr);

    // Deleting a null pointer does nothing, so the kind without an item passes through here as
    // well. The legend's measurement and its parent measurement live on and keep sending changes,
    // which must not lead the legend back to the deleted item.
    delete parentItem;
    // Every trigger of a redraw after the parent item is gone.
    shape->setLine(QLineF(100, 200, 300, 200));
    shape->setPen(QPen(Qt::red, 3));
    legend->setRect(QRectF(420, 300, 80, 30));
    legend->setNotchSize(12);
    item->setTransform(QTransform::fromTranslate(1, 1));
    QVERIFY(arrowFrame->arrowLine().isNull());
    QVERIFY(arrowFrame->arrowPainterPath().isEmpty());
    const QImage image = texts::render(scene, scene.sceneRect());
    // The legend outlives the shape's item and still paints its box; only the arrow is gone.
    QVERIFY(texts::darkPixels(image, QRect(395, 295, 90, 40)) > 0);
}

void tst_TextsLegend::legendDeletedFirstLeavesTheParentAlone()
{
    QGraphicsScene scene;
    auto shape = QSharedPointer<ZMeasurementSegment>::create();
    auto *plain = new QGraphicsRectItem(QRectF(100, 90, 200, 20));
    scene.addItem(plain);
    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setParent(qSharedPointerCast<ZMeasurement>(shape));
    legend->setRect(QRectF(400, 300, 80, 30));
    auto *item = new ZGILegend(legend, plain);
    scene.addItem(item);
    delete item;
    // The legend must leave no helper item behind under the item it pointed at, and that item must
    // still be deletable afterwards.
    QVERIFY(plain->childItems().isEmpty());
    delete plain;
}

void tst_TextsLegend::degenerate_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<double>("notchSize");
    QTest::addColumn<bool>("arrow");
    // Nothing to start from, or nothing to point at: no arrow.
    QTest::newRow("empty box") << QRectF(400, 300, 0, 0) << QLineF(100, 100, 300, 100) << 10.0 << false;
    // Normalized, this is the usual box at (400, 300) of 80 by 30, so the arrow is expected as
    // before.
    QTest::newRow("box drawn up and left") << QRectF(480, 330, -80, -30) << QLineF(100, 100, 300, 100) << 10.0
                                           << true;
    QTest::newRow("zero-length shape") << QRectF(400, 300, 80, 30) << QLineF(100, 100, 100, 100) << 10.0 << false;
    QTest::newRow("no head") << QRectF(400, 300, 80, 30) << QLineF(100, 100, 300, 100) << 0.0 << true;
    QTest::newRow("head longer than the arrow") << QRectF(400, 300, 80, 30) << QLineF(100, 100, 300, 100)
                                                << 1000.0 << true;
    QTest::newRow("shape through the box") << QRectF(150, 50, 80, 100) << QLineF(100, 100, 300, 100) << 10.0
                                           << false;
}

void tst_TextsLegend::degenerate()
{
    QFETCH(QRectF, box);
    QFETCH(QLineF, line);
    QFETCH(double, notchSize);
    QFETCH(bool, arrow);
    // Starts from an ordinary legend with an arrow and then applies the odd values one by one, so
    // the arrow must also disappear correctly, not just fail to appear.
    build(QRectF(400, 300, 80, 30));
    m_legend->setNotchSize(notchSize);
    m_legend->setRect(box);
    m_shape->setLine(line);

    const QLineF arrowLine = frame()->arrowLine();
    QCOMPARE(arrowLine.length() > 0, arrow);
    // Scaling a direction by a length of zero would give values that are not finite, and they
    // would spread into the frame's bounds.
    QVERIFY(std::isfinite(arrowLine.x1()) && std::isfinite(arrowLine.y1()) && std::isfinite(arrowLine.x2())
            && std::isfinite(arrowLine.y2()));
    const QRectF bounds = frame()->boundingRect();
    QVERIFY(std::isfinite(bounds.x()) && std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    // A notch size of 0 leaves the line in place and drops just the head.
    QCOMPARE(frame()->arrowPainterPath().isEmpty(), !arrow || notchSize <= 0);
    if (arrow)
        QVERIFY(distanceToSegment(arrowLine.p2(), line) < 4);
    const QImage image = texts::render(*m_scene, m_scene->sceneRect());
    QVERIFY(!image.isNull());
}

void tst_TextsLegend::editCycle()
{
    QStringList info;
    capturedInfo = &info;
    // Installed before build(), because the message about the item's creation is among those
    // checked.
    const QtMessageHandler previous = qInstallMessageHandler(captureInfo);
    build(QRectF(400, 300, 80, 30));
    QCOMPARE(m_item->textToShow(), QStringLiteral("L=200.00"));
    QVERIFY(info.filter(QStringLiteral("[ZS582] ZGILegend created for")).size() == 1);

    // Displaying: a new value is shown and the box fitted with margin 5.
    m_shape->setLine(QLineF(100, 100, 400, 100));
    QCOMPARE(m_item->textToShow(), QStringLiteral("L=300.00"));
    // Fitting keeps the upper left corner at (400, 300) and changes the size alone.
    QCOMPARE(m_legend->rect(), QRectF(QPointF(400, 300), fitted(QStringLiteral("L=300.00"), 5)));
    QCOMPARE(info.filter(QStringLiteral("[ZS582] item setTextToShow")).size(), 1);

    // Editing shows the template, fitted with margin 5 ...
    m_item->beginEdit();
    QCOMPARE(m_item->textToShow(), QStringLiteral("L=%length%"));
    QCOMPARE(m_legend->rect(), QRectF(QPointF(400, 300), fitted(QStringLiteral("L=%length%"), 5)));
    // ... typing refits with margin 6, and values no longer replace the text.
    texts::typeText(*m_scene, QStringLiteral("Len %length% mm"));
    QCOMPARE(m_item->textToShow(), QStringLiteral("Len %length% mm"));
    QCOMPARE(m_legend->rect(), QRectF(QPointF(400, 300), fitted(QStringLiteral("Len %length% mm"), 6)));
    m_shape->setLine(QLineF(100, 100, 350, 100));
    // The segment is now 250 long, but the text being edited must not be overwritten. The new
    // value shows up once editing stops.
    QCOMPARE(m_item->textToShow(), QStringLiteral("Len %length% mm"));

    // Stopping stores the template and shows its values, margin 5.
    m_scene->setFocusItem(nullptr, Qt::MouseFocusReason);
    // Taking the focus away ends the edit. The measurement stores the template with its
    // placeholder, never the value shown in its place.
    QCOMPARE(m_legend->plainText(), QStringLiteral("Len %length% mm"));
    QCOMPARE(m_item->textToShow(), QStringLiteral("Len 250.00 mm"));
    QCOMPARE(m_legend->rect(), QRectF(QPointF(400, 300), fitted(QStringLiteral("Len 250.00 mm"), 5)));

    // From the first edit on, a new value is shown without the message.
    info.clear();
    m_shape->setLine(QLineF(100, 100, 300, 100));
    QCOMPARE(m_item->textToShow(), QStringLiteral("Len 200.00 mm"));
    QCOMPARE(m_legend->rect(), QRectF(QPointF(400, 300), fitted(QStringLiteral("Len 200.00 mm"), 5)));
    QVERIFY(info.filter(QStringLiteral("[ZS582] item setTextToShow")).isEmpty());

    qInstallMessageHandler(previous);
    capturedInfo = nullptr;
}

void tst_TextsLegend::visibility()
{
    build(QRectF(400, 300, 80, 30));
    QVERIFY(m_item->isVisible());
    m_legend->setVisible(false);
    QVERIFY(!m_item->isVisible());
    m_legend->setVisible(true);
    QVERIFY(m_item->isVisible());

    // The shape's legend switch hides it whatever the legend's own flag says.
    m_shape->setLegendVisible(false);
    QVERIFY(!m_item->isVisible());
    m_legend->setVisible(false);
    m_legend->setVisible(true);
    // Switching the legend's own flag off and on again must not bring it back while the shape's
    // switch is off: both have to allow it.
    QVERIFY(!m_item->isVisible());

    // Hidden, the arrow is not recomputed; shown again, it is.
    const QLineF before = frame()->arrowLine();
    m_shape->setLine(QLineF(500, 500, 700, 500));
    QCOMPARE(frame()->arrowLine(), before);
    // Showing the legend has to catch up with the move made while it was hidden, or the arrow
    // would point at the old line.
    m_shape->setLegendVisible(true);
    QVERIFY(m_item->isVisible());
    QVERIFY(distanceToSegment(frame()->arrowLine().p2(), m_shape->line()) < 4);
}

void tst_TextsLegend::headIsPaintedAtTheShape()
{
    // The line lies 70 below the box, which leaves an arrow long enough to sample near both ends
    // and in the middle without overlap.
    build(QRectF(400, 300, 80, 30), QLineF(100, 400, 300, 400));
    const QLineF line = frame()->arrowLine();
    QVERIFY(line.length() > 50);
    const QImage image = texts::render(*m_scene, m_scene->sceneRect());
    const QPointF along = (line.p2() - line.p1()) / line.length();
    // Takes 5 by 5 pixels around a point, 25 in all, so the limits below mean mostly dark at the
    // head and mostly light at the box.
    auto square = [](const QPointF &c) { return QRect(int(c.x()) - 2, int(c.y()) - 2, 5, 5); };
    // Filled head just before the shape's end; only the thin line just after
    // the box's end.
    const int atShape = texts::darkPixels(image, square(line.p2() - along * 5));
    const int atBox = texts::darkPixels(image, square(line.p1() + along * 6));
    QVERIFY2(atShape >= 15, qPrintable(QString::number(atShape)));
    QVERIFY2(atBox <= 10, qPrintable(QString::number(atBox)));
    QVERIFY(texts::darkPixels(image, square(line.pointAt(0.5))) > 0);
}

void tst_TextsLegend::drawnAsWithItsDocument_data()
{
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<std::function<void(tst_TextsLegend *)>>("change");
    const std::function<void(tst_TextsLegend *)> none = [](tst_TextsLegend *) {};
    QTest::newRow("one line") << QStringLiteral("L=%length%") << none;
    QTest::newRow("lines, one empty") << QStringLiteral("L=%length%\n\nlast \u00b5m gjpq\tend  ") << none;
    QTest::newRow("right to left") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd %length%") << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("font and colour") << QStringLiteral("L=%length%\nsecond")
                                     << std::function<void(tst_TextsLegend *)>([](tst_TextsLegend *t) {
                                            QFont font(QStringLiteral("DejaVu Serif"));
                                            font.setPointSize(17);
                                            font.setItalic(true);
                                            t->m_legend->setFont(font);
                                            t->m_legend->setTextColor(QColor(200, 30, 40));
                                        });
    QTest::newRow("turned") << QStringLiteral("L=%length%\nsecond")
                            << std::function<void(tst_TextsLegend *)>(
                                   [](tst_TextsLegend *t) { t->m_legend->setAngle(30); });
    QTest::newRow("new value") << QStringLiteral("L=%length%")
                               << std::function<void(tst_TextsLegend *)>(
                                      [](tst_TextsLegend *t) { t->m_shape->setLine(QLineF(100, 100, 457, 100)); });
}

// A legend draws its text without a document until it needs one; made then,
// the document shows the same pixels and holds the text shown.
void tst_TextsLegend::drawnAsWithItsDocument()
{
    QFETCH(QString, plainText);
    QFETCH(std::function<void(tst_TextsLegend *)>, change);
    build(QRectF(400, 300, 80, 30));
    m_legend->setPlainText(plainText);
    change(this);
    ZGITextImpl *text = texts::textOf(m_item);
    QVERIFY(text);
    QVERIFY(!text->hasDocument());
    const QImage without = renderTurned(*m_scene);
    if (!plainText.isEmpty()) {
        text->setVisible(false);
        QVERIFY(renderTurned(*m_scene) != without); // the text is in the picture
        text->setVisible(true);
    }
    const QRectF bounds = text->boundingRect();
    const QString shown = m_item->textToShow();

    QTextDocument *doc = m_item->document();
    QVERIFY(text->hasDocument());
    QCOMPARE(doc->toPlainText(), shown);
    QCOMPARE(text->boundingRect(), bounds);
    QCOMPARE(renderTurned(*m_scene), without);
}

// Edited by a double click on its text, a legend stores what was typed and
// then draws it as a new legend of that text does.
void tst_TextsLegend::editedByDoubleClick()
{
    build(QRectF(400, 300, 80, 30));
    ZGITextImpl *text = texts::textOf(m_item);
    QVERIFY(!text->hasDocument());
    QCOMPARE(m_item->textToShow(), QStringLiteral("L=200.00"));

    // Just right of "L=", on the first line: the template starts the same.
    QTextDocument layout;
    layout.setDefaultFont(legendFont());
    layout.setDocumentMargin(ZGITextBase::documentMargin);
    layout.setPlainText(QStringLiteral("L=%length%"));
    layout.size(); // lays it out
    const QTextLine line = layout.firstBlock().layout()->lineAt(0);
    const QPointF at = text->mapToScene(layout.firstBlock().layout()->position()
                                        + QPointF(line.cursorToX(2) + 1.5, line.y() + line.height() / 2));
    texts::doubleClick(*m_scene, at);
    QVERIFY(text->hasDocument());
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    QCOMPARE(m_item->textToShow(), QStringLiteral("L=%length%"));
    QCOMPARE(text->textCursor().position(), 2);
    texts::typeText(*m_scene, QStringLiteral("a "));
    m_scene->setFocusItem(nullptr, Qt::MouseFocusReason);
    QCOMPARE(m_legend->plainText(), QStringLiteral("L=a %length%"));
    QCOMPARE(m_item->textToShow(), QStringLiteral("L=a 200.00"));
    QCOMPARE(m_legend->rect(), QRectF(QPointF(400, 300), fitted(QStringLiteral("L=a 200.00"), 5)));
    m_legend->setSelected(false);
    const QImage edited = renderTurned(*m_scene);

    cleanup();
    build(QRectF(400, 300, 80, 30));
    m_legend->setPlainText(QStringLiteral("L=a %length%"));
    QVERIFY(!texts::textOf(m_item)->hasDocument());
    QCOMPARE(renderTurned(*m_scene), edited);
}

ZS_TEST_MAIN(tst_TextsLegend)
#include "tst_texts_legend.moc"
