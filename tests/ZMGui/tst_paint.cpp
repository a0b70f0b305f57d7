#include "ZTestApplication.h"
#include "ZTestItemBase.h"

#include <IZGItemBase.h>
#include <ZGISegment.h>
#include <ZGISegmentWithNotches.h>
#include <ZGItemPaint.h>
#include <ZGItemPaint_p.h>

#include <MathUtils.h>
#include <ZMGeometryUtils.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementSegment.h>
#include <ZMeasurementSegmentWithNotches.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsEllipseItem>
#include <QtWidgets/QGraphicsPathItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>

#include <memory>

namespace {

// A middle grey that fails isRed(), isDark() and isLight() alike, so an unpainted pixel cannot
// pass for a painted one.
const QColor background(128, 128, 128);

// A path item with room around its path and a configurable interface, for the
// paint functions on their own.
class TestItem : public QGraphicsPathItem, public ZTestItemBase
{
public:
    // The room is what the bounding rectangle leaves around the path. With 0 there is no space for
    // a halo, which selectionLook() uses as a case of its own.
    explicit TestItem(const QPainterPath &path, double room = 30)
        : m_room(room)
    {
        setPath(path);
    }

    QRectF boundingRect() const override { return path().boundingRect().adjusted(-m_room, -m_room, m_room, m_room); }
    QPainterPath highlightPath() const override { return highlight; }
    QList<QLineF> endLines() const override { return ends; }
    bool isTextLike() const override { return textLike; }

    // Public on purpose of use: tests fill these fields directly before they call a paint or
    // contour function.
    QPainterPath highlight;
    QList<QLineF> ends;
    bool textLike = false;

private:
    double m_room;
};

QPainterPath linePath(const QLineF &line)
{
    QPainterPath p;
    p.moveTo(line.p1());
    p.lineTo(line.p2());
    return p;
}

// The fill is required, because the pixels of a new QImage are uninitialized.
QImage blank(int w = 200, int h = 100)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

// Compares with the exact background colour, so even a faintly tinted antialiased pixel counts as
// changed.
int changedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) != background ? 1 : 0;
    return n;
}

// Source and target rectangles are the same, so one scene unit is one pixel and pixelColor(x, y)
// shows the scene at (x, y). Painting is ended before the image is handed to the caller.
QImage renderScene(QGraphicsScene &scene, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

// Works with limits instead of exact values, as antialiasing may mix a little of the neighbouring
// colour into a pixel.
bool isRed(const QColor &c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// The limit of 100 here and the one of 200 in isLight() leave a gap between them, so no colour is
// both dark and light.
bool isDark(const QColor &c)
{
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}

bool isLight(const QColor &c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

} // namespace

class tst_Paint : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void mapping_data();
    void mapping();
    void contour_data();
    void contour();
    void haloMargin();
    void selectionLook_data();
    void selectionLook();
    void renderedSegmentScene();
    void keptHaloPaintsAsStroked_data();
    void keptHaloPaintsAsStroked();
    void legendAnchor();
};

// The heavy operation flag is global and selectionLook() sets it. A failed check leaves the test
// function early, so the flag is cleared here, where it happens after a failure too.
void tst_Paint::cleanup()
{
    ZM::setHeavyOpInProgress(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Paint::mapping_data()
{
    QTest::addColumn<QString>("setup");
    // The same pair of numbers is passed to both functions, once as a position in the scene and
    // once as a difference between two positions.
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("expectedPoint");
    QTest::addColumn<QPointF>("expectedDelta");

    QTest::newRow("plain item") << "plain" << QPointF(10, 20) << QPointF(10, 20) << QPointF(10, 20);
    // The position loses the parent's offset, (110 - 100, 70 - 50) = (10, 20), while a difference
    // is not affected by a shift and stays (110, 70).
    QTest::newRow("parent at (100, 50)") << "moved parent" << QPointF(110, 70) << QPointF(10, 20) << QPointF(110, 70);
    // Scaling affects both: (20 / 2, 40 / 2) = (10, 20).
    QTest::newRow("parent scaled by 2") << "scaled parent" << QPointF(20, 40) << QPointF(10, 20) << QPointF(10, 20);
    // A handle that ignores transformations maps into its carrier's coordinates.
    QTest::newRow("handle on scaled parent") << "handle" << QPointF(20, 40) << QPointF(10, 20) << QPointF(10, 20);
    // The parent is turned by 90 degrees through its rotation property, yet the point comes back
    // unchanged.
    QTest::newRow("rotation property ignored") << "rotated" << QPointF(10, 20) << QPointF(10, 20) << QPointF(10, 20);
    // A horizontal scale of 0 has no inverse, so the input is expected back as it is; the same
    // holds for a null item.
    QTest::newRow("not invertible") << "degenerate" << QPointF(10, 20) << QPointF(10, 20) << QPointF(10, 20);
    QTest::newRow("null item") << "null" << QPointF(10, 20) << QPointF(10, 20) << QPointF(10, 20);
}

void tst_Paint::mapping()
{
    QFETCH(QString, setup);
    QFETCH(QPointF, point);
    QFETCH(QPointF, expectedPoint);
    QFETCH(QPointF, expectedDelta);

    QGraphicsRectItem parent;
    // Owned by the parent item, which deletes it at the end of the test. The parent must therefore
    // stay on the stack until the last use of item.
    auto child = new QGraphicsRectItem(&parent);
    QGraphicsItem *item = child;
    if (setup == "plain") {
        item = &parent;
    } else if (setup == "moved parent") {
        parent.setPos(100, 50);
    } else if (setup == "scaled parent") {
        parent.setTransform(QTransform::fromScale(2, 2));
    } else if (setup == "handle") {
        parent.setTransform(QTransform::fromScale(2, 2));
        child->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        // This offset must not show in the result. Mapping into the handle's own coordinates would
        // subtract it, and the expected (10, 20) would not come out.
        child->setPos(3, 3);
    } else if (setup == "rotated") {
        parent.setRotation(90);
    } else if (setup == "degenerate") {
        parent.setTransform(QTransform::fromScale(0, 1));
    } else if (setup == "null") {
        item = nullptr;
    }
    QCOMPARE(ZM::sceneToMeasurement(item, point), expectedPoint);
    QCOMPARE(ZM::sceneDeltaToMeasurement(item, point), expectedDelta);
}

void tst_Paint::contour_data()
{
    QTest::addColumn<QString>("kind");
    // In the unit of QGraphicsEllipseItem, sixteenths of a degree: 5760 is 360 degrees, 11520 is
    // 720 and 1440 is 90.
    QTest::addColumn<int>("span");
    // Evaluated for the ellipse rows alone; in the other rows the value has no effect on the
    // result.
    QTest::addColumn<bool>("closed");

    QTest::newRow("path") << "path" << 0 << false;
    QTest::newRow("rect") << "rect" << 0 << true;
    QTest::newRow("ellipse, span 0") << "ellipse" << 0 << true;
    QTest::newRow("ellipse, full turn") << "ellipse" << 5760 << true;
    QTest::newRow("ellipse, two turns") << "ellipse" << 11520 << true;
    QTest::newRow("ellipse, quarter") << "ellipse" << 1440 << false;
    QTest::newRow("polygon") << "polygon" << 0 << true;
    QTest::newRow("highlight first") << "highlight" << 0 << false;
    QTest::newRow("other kind: shape") << "text" << 0 << true;
    QTest::newRow("empty path: shape") << "empty path" << 0 << true;
}

void tst_Paint::contour()
{
    QFETCH(QString, kind);
    QFETCH(int, span);
    QFETCH(bool, closed);

    const QRectF rect(0, 0, 40, 20);
    std::unique_ptr<QGraphicsItem> item;
    // Kept apart from item because this object is handed over twice, as the graphics item and as
    // its interface. In that case item stays null.
    std::unique_ptr<TestItem> withInterface;
    QPainterPath expected;
    if (kind == "path") {
        item = std::make_unique<QGraphicsPathItem>(linePath(QLineF(0, 0, 40, 20)));
        expected = linePath(QLineF(0, 0, 40, 20));
    } else if (kind == "rect") {
        item = std::make_unique<QGraphicsRectItem>(rect);
        expected.addRect(rect);
    } else if (kind == "ellipse") {
        auto e = std::make_unique<QGraphicsEllipseItem>(rect);
        e->setStartAngle(16 * 30);
        e->setSpanAngle(span);
        // True for 0, 5760 and 11520. For these the start angle does not matter and the whole
        // ellipse is expected.
        if (span % 5760 == 0) {
            expected.addEllipse(rect);
        } else {
            // QPainterPath takes whole degrees where the item takes sixteenths: the start 16 * 30
            // becomes 30 and the span 1440 becomes 90. Moving to the start of the arc first avoids
            // a line from the origin.
            expected.arcMoveTo(rect, 30);
            expected.arcTo(rect, 30, span / 16.0);
        }
        item = std::move(e);
    } else if (kind == "polygon") {
        const QPolygonF polygon({QPointF(0, 0), QPointF(40, 0), QPointF(20, 20)});
        item = std::make_unique<QGraphicsPolygonItem>(polygon);
        expected.addPolygon(polygon);
        // addPolygon() leaves the outline open, so the edge from (20, 20) back to (0, 0) has to be
        // added.
        expected.closeSubpath();
    } else if (kind == "highlight") {
        withInterface = std::make_unique<TestItem>(linePath(QLineF(0, 0, 40, 20)));
        withInterface->highlight = linePath(QLineF(5, 5, 6, 6));
        expected = withInterface->highlight;
    } else if (kind == "text") {
        auto text = std::make_unique<QGraphicsSimpleTextItem>(QStringLiteral("Xy"));
        // Read before the move below, after which the local pointer is null.
        expected = text->shape();
        item = std::move(text);
    } else if (kind == "empty path") {
        auto p = std::make_unique<QGraphicsPathItem>();
        p->setPen(QPen(Qt::black, 4));
        expected = p->shape();
        item = std::move(p);
    }

    const QPainterPath contour = withInterface
                                     ? ZM::measurementContourPath(withInterface.get(), withInterface.get())
                                     : ZM::measurementContourPath(item.get(), nullptr);
    QCOMPARE(contour, expected);
    if (kind == "ellipse") {
        // A partial span is an open arc without radii to the centre.
        const QPointF first = contour.elementAt(0);
        const QPointF last = contour.elementAt(contour.elementCount() - 1);
        // A closed outline returns to its first point; the quarter arc ends 90 degrees further on.
        QCOMPARE(first == last, closed);
    }
    QVERIFY(ZM::measurementContourPath(nullptr, nullptr).isEmpty());
}

void tst_Paint::haloMargin()
{
    QCOMPARE(ZM::selectionHaloMargin(static_cast<const ZMeasurement *>(nullptr)), 0.0);
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    QCOMPARE(ZM::selectionHaloMargin(m.data()), 0.0);
    m->setSelected(true);
    // The same 48 by which the plain and the notched segment items widen their bounds when
    // selected. Null and unselected measurements need no margin.
    QCOMPARE(ZM::selectionHaloMargin(m.data()), 48.0);
}

// When the halo and the centre line are painted, by direct calls of the paint
// functions into an image.
void tst_Paint::selectionLook_data()
{
    // Each row after the first departs from the plain selected case in one respect, so a failing
    // row points to the condition that was mishandled.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("halo");
    QTest::addColumn<bool>("centreLine");

    QTest::newRow("selected") << "selected" << true << true;
    QTest::newRow("not selected") << "unselected" << false << false;
    QTest::newRow("parent selected") << "parent selected" << true << true;
    QTest::newRow("text-like") << "text-like" << false << false;
    QTest::newRow("legend") << "legend" << false << false;
    QTest::newRow("heavy operation") << "heavy" << false << false;
    QTest::newRow("thin line: halo only") << "thin" << true << false;
    QTest::newRow("no room: centre line only") << "no room" << false << true;
    QTest::newRow("zoomed out to nothing") << "zero lod" << false << false;
}

void tst_Paint::selectionLook()
{
    QFETCH(QString, setup);
    QFETCH(bool, halo);
    QFETCH(bool, centreLine);

    const QLineF line(20, 50, 180, 50);
    TestItem item(linePath(line), setup == "no room" ? 0 : 30);
    // Two real end lines and one of zero length, which has no direction and must not produce a
    // tick.
    item.ends = {QLineF(line.p2(), line.p1()), line, QLineF(line.p1(), line.p1())};

    QSharedPointer<ZMeasurement> m;
    QSharedPointer<ZMeasurement> parent;
    if (setup == "legend") {
        m = QSharedPointer<ZMeasurementLegendBase>::create();
        m->setPen(QPen(Qt::red, 6));
        m->setSelected(true);
    } else {
        auto s = QSharedPointer<ZMeasurementSegment>::create();
        s->setLine(line);
        s->setPen(QPen(Qt::red, setup == "thin" ? 2 : 6));
        // In the "parent selected" case the measurement itself stays unselected, and the look has
        // to come from the parent attached below.
        s->setSelected(setup != "unselected" && setup != "parent selected");
        m = s;
    }
    if (setup == "parent selected") {
        // Stored in the outer variable, so the parent stays alive during all paint calls of the
        // test.
        parent = QSharedPointer<ZMeasurementSegment>::create();
        parent->setSelected(true);
        m->setParent(parent);
    }
    item.textLike = setup == "text-like";
    // Has to precede the paint calls, which depend on it. cleanup() clears it again.
    ZM::setHeavyOpInProgress(setup == "heavy");
    QCOMPARE(ZM::isHeavyOpInProgress(), setup == "heavy");

    // The inner block ends the painter before the image is read. No antialiasing is switched on,
    // so the probes further down meet pixels of full colour.
    QImage haloImage = blank();
    {
        QPainter painter(&haloImage);
        // With a scale of 0 the whole drawing collapses, and nothing may be painted although the
        // measurement is selected.
        if (setup == "zero lod")
            painter.scale(0, 0);
        ZM::paintZGItemBase(&item, &item, m, &painter, nullptr, nullptr);
    }
    QCOMPARE(changedPixels(haloImage) > 0, halo);
    // The form without interface finds it on the item.
    QImage crossCast = blank();
    {
        QPainter painter(&crossCast);
        if (setup == "zero lod")
            painter.scale(0, 0);
        ZM::paintZGItemBase(&item, m, &painter, nullptr, nullptr);
    }
    QCOMPARE(crossCast, haloImage);
    if (halo) {
        // Light just outside the line, dark at the band's edge: the band is
        // w + 4 light and w + 6 dark pixels wide.
        const int w = int(m->pen().widthF());
        // For w = 6 the three probes lie at y = 46, 44 and 42, for w = 2 at y = 48, 46 and 44:
        // light band, dark edge, and untouched background beyond it.
        QVERIFY(isLight(haloImage.pixelColor(100, 50 - (w / 2 + 1))));
        QVERIFY(isDark(haloImage.pixelColor(100, 50 - (w + 6) / 2)));
        QCOMPARE(haloImage.pixelColor(100, 50 - (w + 6) / 2 - 2), background);
    }

    // A fresh image, so the pixels that change come from the centre line and its ticks and not
    // from the halo.
    QImage lineImage = blank();
    {
        QPainter painter(&lineImage);
        if (setup == "zero lod")
            painter.scale(0, 0);
        ZM::paintSelectionCenterline(&item, &item, m, &painter);
    }
    QCOMPARE(changedPixels(lineImage) > 0, centreLine);
    if (centreLine) {
        // Along the line, and a tick across each end reaching 3 pixels beyond
        // the line's edge: (6 / 2 + 3) = 6 pixels from the centre; none at the
        // degenerate end line.
        QVERIFY(lineImage.pixelColor(100, 50) != background);
        // One tick is probed above the line and the other below it. The offset of 5 lies within
        // the reach of 6, and the offset of 9 further down lies beyond it.
        QVERIFY(lineImage.pixelColor(180, 50 - 5) != background);
        QVERIFY(lineImage.pixelColor(20, 50 + 5) != background);
        QCOMPARE(lineImage.pixelColor(180, 50 - 9), background);
    }
}

// A whole scene rendered into an image: the line in its pen, the notches
// filled with the pen colour, and the halo around the selected segment only.
void tst_Paint::renderedSegmentScene()
{
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 240, 160);
    auto plain = QSharedPointer<ZMeasurementSegment>::create();
    plain->setLine(QLineF(20, 40, 220, 40));
    plain->setPen(QPen(Qt::red, 6));
    auto plainItem = new ZGISegment(plain);
    scene.addItem(plainItem);

    auto notched = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
    notched->setLine(QLineF(20, 120, 220, 120));
    notched->setPen(QPen(Qt::red, 2));
    notched->setNotchSize(20);
    notched->setBeginNotch(ZM::Arrow);
    notched->setEndNotch(ZM::Arrow);
    auto notchedItem = new ZGISegmentWithNotches(notched);
    scene.addItem(notchedItem);

    const QSize size(240, 160);
    QImage image = renderScene(scene, size);
    QVERIFY(isRed(image.pixelColor(120, 40)));
    // The pen of width 6 covers y = 37 to 43, so y = 35 is clear of the line and would change only
    // through a halo.
    QCOMPARE(image.pixelColor(120, 40 - 5), background);

    // Inside the arrow heads, away from the 2 pixel line.
    const QPainterPath notches = notchedItem->notchPath();
    QVERIFY(!notches.isEmpty());
    int inside = 0;
    int red = 0;
    for (int y = 100; y < 140; ++y) {
        for (int x = 0; x < 240; ++x) {
            // Rows closer than 3 to the line are skipped, as its red pixels would otherwise be
            // taken for notch filling. Adding 0.5 tests the centre of the pixel instead of its
            // corner.
            if (std::abs(y - 120) < 3 || !notches.contains(QPointF(x + 0.5, y + 0.5)))
                continue;
            ++inside;
            red += isRed(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    // Guards the next check: with no pixel inside the notches, the comparison 0 >= 0 would succeed
    // without proving anything.
    QVERIFY(inside > 10);
    // A fifth of the pixels may be off, since those on the edges of the arrow heads are partly
    // background.
    QVERIFY(red >= inside * 8 / 10);
    QCOMPARE(image.pixelColor(120, 120 - 6), background);

    plain->setSelected(true);
    image = renderScene(scene, size);
    QVERIFY(isLight(image.pixelColor(120, 40 - 4)));
    // With w = 6 the dark edge covers one pixel on each side, y = 34 above and y = 45 below.
    // Finding it on either side is enough.
    QVERIFY(isDark(image.pixelColor(120, 40 - 6)) || isDark(image.pixelColor(120, 40 + 5)));
    // The centre line runs over the red line; beside it the line stays red.
    QVERIFY(!isRed(image.pixelColor(120, 40)) || !isRed(image.pixelColor(121, 40)) || !isRed(image.pixelColor(124, 40)));
    // Row 42 still belongs to the red line, which ends at y = 43, but lies beside the centre line
    // at y = 40.
    QVERIFY(isRed(image.pixelColor(120, 42)));
    // The other segment is untouched by the selection look.
    QCOMPARE(image.pixelColor(120, 120 - 6), background);

    // Without the outline the halo goes, the notches stay.
    notched->setSelected(true);
    // The measurement is selected at this point, so the missing halo is due to this switch alone.
    notchedItem->setCanDrawOutline(false);
    notchedItem->update();
    image = renderScene(scene, size);
    // For the pen of width 2 the dark edge of a halo would lie at y = 116, so plain background
    // there shows that no halo was drawn.
    QCOMPARE(image.pixelColor(120, 120 - 4), background);
    QVERIFY(!notches.isEmpty());
    int stillRed = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < 240; ++x)
            if (std::abs(y - 120) >= 3 && notches.contains(QPointF(x + 0.5, y + 0.5)))
                stillRed += isRed(image.pixelColor(x, y)) ? 1 : 0;
    // The loop visits the same pixels as the first count, so its number of inside pixels can be
    // used again.
    QVERIFY(stillRed >= inside * 8 / 10);
}

// The halo kept between paints looks as the one stroked at each paint does,
// under every view transform (stroked directly where the view is not an even
// scale), and follows a change of the contour or of the scale.
void tst_Paint::keptHaloPaintsAsStroked_data()
{
    // The product applies its left factor first. In the "zoomed out, moved" row the point (20, 30)
    // becomes (10, 15) and is then shifted to (40, 25).
    QTest::addColumn<QTransform>("view");
    QTest::newRow("unscaled") << QTransform();
    QTest::newRow("zoomed in") << QTransform::fromScale(2.5, 2.5);
    QTest::newRow("zoomed out, moved") << QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(30, 10);
    QTest::newRow("turned") << QTransform().rotate(30) * QTransform::fromTranslate(60, -20);
    QTest::newRow("stretched") << QTransform::fromScale(2, 1);
}

void tst_Paint::keptHaloPaintsAsStroked()
{
    QFETCH(QTransform, view);
    auto m = QSharedPointer<ZMeasurementSegmentWithNotches>::create();
    m->setLine(QLineF(20, 30, 150, 70));
    m->setPen(QPen(Qt::red, 3));
    m->setNotchSize(12);
    m->setEndNotch(ZM::Arrow);
    m->setSelected(true);
    ZGISegmentWithNotches item(m);

    // Lives through all calls below, because the checks build on each other: the first cached
    // paint fills it, the second reuses it, and the later ones must notice that its content no
    // longer fits.
    ZGSelectionHaloCache cache;
    // Captures by reference, so each call uses the present view and the present state of the
    // measurement. The argument selects between the cached halo and the one stroked anew.
    auto paintHalo = [&](bool kept) {
        QImage image = blank(400, 260);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(view);
        if (kept)
            ZM::paintSelectionHalo(&item, &item, m, &painter, &cache);
        else
            ZM::paintZGItemBase(&item, &item, m, &painter, nullptr, nullptr);
        return image;
    };
    // Alike but along the bands' antialiased edges.
    auto alike = [](const QImage &a, const QImage &b) {
        // A pixel differs if one of its colour channels is off by more than 40. Fewer than 60 such
        // pixels are accepted out of 400 * 260 = 104000.
        int differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y);
                const QColor q = b.pixelColor(x, y);
                differing += qMax(qMax(qAbs(p.red() - q.red()), qAbs(p.green() - q.green())),
                                  qAbs(p.blue() - q.blue())) > 40 ? 1 : 0;
            }
        }
        return differing < 60;
    };

    const QImage stroked = paintHalo(false);
    // Without this, two empty images would count as alike and the comparisons below would pass
    // with no halo at all.
    QVERIFY(changedPixels(stroked) > 500);
    QVERIFY(alike(paintHalo(true), stroked));
    // Drawn again from what was kept.
    QVERIFY(alike(paintHalo(true), stroked));
    // A new contour.
    m->setLine(QLineF(40, 120, 180, 20));
    QVERIFY(alike(paintHalo(true), paintHalo(false)));
    // A new scale.
    view.scale(1.5, 1.5);
    QVERIFY(alike(paintHalo(true), paintHalo(false)));
}

void tst_Paint::legendAnchor()
{
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 100, 0));
    ZGISegment item(m);

    // The legend's text next to the shape: no anchor needed.
    const QPolygonF near(QRectF(40, 10, 30, 10));
    QVERIFY(ZM::legendAnchorByGItemPath(m, &item, near).isEmpty());

    const QPolygonF far(QRectF(300, 300, 40, 20));
    // A null point stands for "no anchor" here, so the expected result depends on what the
    // measurement reports.
    const QPointF anchor = m->anchorPoint();
    const QPolygonF target = ZM::legendAnchorByGItemPath(m, &item, far);
    if (anchor.isNull()) {
        QVERIFY(target.isEmpty());
    } else {
        // A single target point is written as a polygon holding it twice, both for the input and
        // for the result. The target is where the arrow from the legend ends.
        const QLineF line = MathUtils::findArrowLine(far, QPolygonF({anchor, anchor}));
        QCOMPARE(target, QPolygonF({line.p2(), line.p2()}));
        QCOMPARE(item.anchorForLegend(far), target);
    }

    // A measurement without an anchor point offers none.
    auto none = QSharedPointer<ZMeasurement>::create();
    QCOMPARE(none->anchorPoint(), QPointF(0, 0));
    QVERIFY(ZM::legendAnchorByGItemPath(none, &item, far).isEmpty());
    // Without an item there is no path to point at, and the result is empty even for a measurement
    // that has a line.
    QVERIFY(ZM::legendAnchorByGItemPath(m, nullptr, far).isEmpty());
}

ZS_TEST_MAIN(tst_Paint)
#include "tst_paint.moc"
