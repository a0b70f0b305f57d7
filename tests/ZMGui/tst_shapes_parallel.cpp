/*
 * Checks ZGIParallel against the ZMeasurementParallel it shows: its path, its bounding rectangle,
 * its dashed helper lines and its place in the scene's index. Tests build the measurement with
 * makeParallel(), wrap it in an item and hand the item to a scene, which then owns it. From there
 * they change the measurement alone and read the item straight afterwards, so a change has to
 * reach the item within the setter call. The dashed lines are counted through a RecordingDevice,
 * and their extent is computed independently by paintedExtent().
 */
#include "ZTestApplication.h"
#include "ItemTestSupport.h"

#include <ZGIParallel.h>

#include <ZMeasurementParallel.h>

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

using namespace itemtest;

namespace {

QSharedPointer<ZMeasurementParallel> makeParallel(const ZMParallelCore &core)
{
    auto m = QSharedPointer<ZMeasurementParallel>::create();
    m->setCore(core);
    // The dashed lines take their colour from this pen, so parallel() looks for magenta in the
    // recording and in the rendered image.
    m->setPen(QPen(Qt::magenta, 2));
    return m;
}

// What the item's paint must cover: the measurement and every line it draws.
QRectF paintedExtent(const ZMeasurementParallel &m)
{
    const ZMeasurementParallel::ConstructionGeometry g = m.constructionGeometry();
    QRectF r = m.boundingRect();
    for (const QLineF &line : {g.extension1, g.extension2, g.constructionLine1, g.constructionLine2, g.jumper}) {
        // Lines without length count as not drawn, the same rule that parallel() applies to the
        // recorded lines. Normalizing turns a line that runs left or up into a rectangle of
        // positive size.
        if (line.length() > 0)
            r |= QRectF(line.p1(), line.p2()).normalized();
    }
    return r.normalized();
}

} // namespace

class tst_ShapesParallel : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row and delivers pending deleteLater() calls, so no object waiting for
    // deletion reaches into the next row.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void parallel_data();
    void parallel();
    void followsGeometry();
};

void tst_ShapesParallel::parallel_data()
{
    QTest::addColumn<ZMParallelCore>("core");
    QTest::addColumn<bool>("construction");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("drawnLines");

    const ZMParallelCore inside{QPointF(0, 0), QPointF(100, 0), QPointF(20, 50), QPointF(120, 50), 0.5};
    // The jumper stands beyond both lines' ends: both extensions have length.
    const ZMParallelCore beyond{QPointF(0, 0), QPointF(100, 0), QPointF(20, 50), QPointF(120, 50), 1.5};
    // The second line ends where the first begins.
    const ZMParallelCore meeting{QPointF(0, 0), QPointF(100, 0), QPointF(100, 0), QPointF(200, 50), 0.5};
    // A steep second line: its construction line reaches past everything else.
    const ZMParallelCore steep{QPointF(0, 0), QPointF(1000, 0), QPointF(0, 500), QPointF(100, 1000), 0.5};

    // The last column counts lines that have length. The jumper alone gives 1, two extensions
    // raise it to 3, and showing construction graphics adds two more, so a jumper beyond the ends
    // with construction draws 5. Where the lines meet nothing is drawn, even with construction on.
    QTest::newRow("jumper inside") << inside << false << false << 1;
    QTest::newRow("jumper inside, construction") << inside << true << false << 3;
    QTest::newRow("jumper inside, selected") << inside << false << true << 1;
    QTest::newRow("jumper beyond") << beyond << false << false << 3;
    QTest::newRow("jumper beyond, construction") << beyond << true << false << 5;
    QTest::newRow("lines meet") << meeting << false << false << 0;
    QTest::newRow("lines meet, construction") << meeting << true << false << 0;
    QTest::newRow("steep, construction") << steep << true << false << 4;
}

void tst_ShapesParallel::parallel()
{
    QFETCH(ZMParallelCore, core);
    QFETCH(bool, construction);
    QFETCH(bool, selected);
    QFETCH(int, drawnLines);

    const auto m = makeParallel(core);
    m->setShowConstructionGraphics(construction);
    m->setSelected(selected);
    QGraphicsScene scene;
    auto *item = new ZGIParallel(m);
    scene.addItem(item);

    QCOMPARE(item->path().toSubpathPolygons(),
             (QList<QPolygonF>{QPolygonF({core.p1, core.p2}), QPolygonF({core.p3, core.p4})}));

    // Everything painted lies inside the bounds; no fixed margin beyond the
    // pens' reach and the selection look's room.
    const double h = selected ? 48 : 0;
    // The bounds are held from both sides: large enough for what is painted, plus 48 when
    // selected, and at most 4 larger than that.
    QVERIFY(covers(item->boundingRect(), grown(paintedExtent(*m), h)));
    QVERIFY(covers(grown(paintedExtent(*m), h + 4), item->boundingRect()));

    RecordingDevice device;
    device.paintItem(item);
    QCOMPARE(device.lines.size(), drawnLines);
    for (const RecordingDevice::Lines &entry : device.lines) {
        QCOMPARE(entry.lines.size(), 1);
        QVERIFY(entry.lines.at(0).length() > 0);
        QCOMPARE(entry.pen.style(), Qt::DashLine);
        // A cosmetic pen keeps its width of 1.5 at any zoom, and that width is independent of the
        // measurement's pen of 2.
        QVERIFY(entry.pen.isCosmetic());
        QCOMPARE(entry.pen.widthF(), 1.5);
        QCOMPARE(entry.pen.color(), QColor(Qt::magenta));
    }

    const Render render(scene, QRectF(item->boundingRect().toAlignedRect()));
    QVERIFY(render.hasColourNear(QPointF(50, 0), Qt::magenta));
    QVERIFY(render.hasColourNear((core.p3 + core.p4) / 2, Qt::magenta));
}

void tst_ShapesParallel::followsGeometry()
{
    const auto m = makeParallel({QPointF(0, 0), QPointF(100, 0), QPointF(20, 50), QPointF(120, 50), 0.5});
    QGraphicsScene scene;
    auto *item = new ZGIParallel(m);
    scene.addItem(item);
    const QRectF before = item->boundingRect();

    // A jumper moved far beyond the lines: the extensions reach it, and so
    // do the bounds and the scene index.
    m->setJumperOffset(4);
    QVERIFY(item->boundingRect().contains(QPointF(390, 25)));
    // The scene finds items through an index built from their bounds. An item that grew without
    // announcing it would still be looked up at its old place.
    QVERIFY(scene.items(QRectF(380, 20, 10, 10), Qt::IntersectsItemBoundingRect).contains(item));
    m->setJumperOffset(0.5);
    // Moving the jumper back must shrink the bounds exactly to their first value, so they are no
    // running union of past positions.
    QCOMPARE(item->boundingRect(), before);
    QVERIFY(!scene.items(QRectF(380, 20, 10, 10), Qt::IntersectsItemBoundingRect).contains(item));

    m->setP4(QPointF(20, 150));
    QCOMPARE(item->path().toSubpathPolygons().value(1), QPolygonF({QPointF(20, 50), QPointF(20, 150)}));

    // The construction lines show only while the measurement is edited.
    RecordingDevice plain;
    plain.paintItem(item);
    m->setShowConstructionGraphics(true);
    RecordingDevice edited;
    edited.paintItem(item);
    // Compared with the plain recording, because the number of extensions depends on the geometry
    // while construction adds exactly two lines.
    QCOMPARE(edited.lines.size(), plain.lines.size() + 2);
    QCOMPARE(item->path().toSubpathPolygons().value(1), QPolygonF({QPointF(20, 50), QPointF(20, 150)}));
}

ZS_TEST_MAIN(tst_ShapesParallel)
#include "tst_shapes_parallel.moc"
