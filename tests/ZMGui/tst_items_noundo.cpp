/*
 * Selects and drags a ZGISegment and checks that the measurement behind it keeps its state while a
 * critical message is logged. Expected messages are registered before the action, because QTest
 * fails a test whose ignored message does not arrive.
 */
#include <ZGISegment.h>

#include <IApplicationWithUndoStack.h>
#include <ZMeasurementSegment.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

namespace {

const char missingStack[] = "UndoFramework: qApp does not implement IApplicationWithUndoStack";

} // namespace

// Runs under a plain QApplication without an undo stack: the items change
// nothing on their own and say why.
class tst_ItemsNoUndo : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function, when the local scene and the item it owns are
    // already destroyed.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void selectionChangesNothing();
    void dragMovesNothing();
};

void tst_ItemsNoUndo::selectionChangesNothing()
{
    QVERIFY(!dynamic_cast<IApplicationWithUndoStack *>(qApp));
    QGraphicsScene scene;
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    m->setLine(QLineF(0, 0, 100, 0));
    auto item = new ZGISegment(m);
    // QGraphicsItem ignores setSelected(true) without this flag, and then none of the three
    // messages would come.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);

    // Begin, push and end each look for the stack.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtCriticalMsg, missingStack);
    item->setSelected(true);
    // Qt's own flag on the item does change; only the measurement stays unselected.
    QVERIFY(item->isSelected());
    QVERIFY(!m->isSelected());
}

void tst_ItemsNoUndo::dragMovesNothing()
{
    QGraphicsScene scene;
    auto m = QSharedPointer<ZMeasurementSegment>::create();
    const QLineF line(0, 0, 100, 0);
    m->setLine(line);
    m->setSelected(true);
    auto item = new ZGISegment(m);
    item->setFlag(QGraphicsItem::ItemIsMovable);
    scene.addItem(item);

    QTest::ignoreMessage(QtCriticalMsg, missingStack);
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    event.setButtons(Qt::LeftButton);
    // The drag step is scenePos minus lastScenePos, here (20, 10), yet line and item position must
    // stay put.
    event.setLastScenePos(QPointF(10, 0));
    event.setScenePos(QPointF(30, 10));
    scene.sendEvent(item, &event);
    QCOMPARE(m->line(), line);
    QCOMPARE(item->pos(), QPointF(0, 0));
}

QTEST_MAIN(tst_ItemsNoUndo)
#include "tst_items_noundo.moc"
