/*
 * Places measurements through shown QGraphicsView windows, so that widget events take the path
 * from viewport to view to scene. HostView hands the first left press to the PlacerHost; later
 * events go through QGraphicsView to the handle that grabs the mouse. Expected coordinates are
 * mapped back from whole viewport pixels, since that is the precision of the mouse input.
 * Completion is awaited with the QTRY macros, because the finish arrives through the event loop.
 */
#include "PlacerHost.h"
#include "ZTestApplication.h"

#include <ZGIPolylinePlacer.h>
#include <ZGIShapePlacer.h>
#include <ZGItemPaint.h>

#include <ZMeasurementPolyLine.h>
#include <ZMeasurementRect.h>

#include <QtGui/QImage>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>

namespace {

// A view that routes the first left press of a placement to its placer, as
// the program's view does.
class HostView : public QGraphicsView
{
public:
    // The host is only borrowed. The tests declare it before the view, so it is destroyed after
    // it.
    HostView(QGraphicsScene *scene, PlacerHost *host) : QGraphicsView(scene), m_host(host) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Once the host has routed a press, this branch is skipped and later presses reach the
        // handles through the scene.
        if (m_host->placer() && !m_host->routed() && event->button() == Qt::LeftButton) {
            // The host takes a scene event, so one is filled on the stack from the widget event.
            // It lives only for this call.
            QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
            press.setWidget(viewport());
            press.setScenePos(mapToScene(event->position().toPoint()));
            press.setScreenPos(event->globalPosition().toPoint());
            press.setButton(event->button());
            press.setButtons(event->buttons());
            press.setModifiers(event->modifiers());
            // When the host declines the press, it falls through to the normal view handling
            // below.
            if (m_host->routeMouse(&press)) {
                event->accept();
                return;
            }
        }
        QGraphicsView::mousePressEvent(event);
    }

private:
    PlacerHost *m_host;
};

void sendMove(QWidget *viewport, QPoint at, Qt::KeyboardModifiers modifiers)
{
    // Built by hand because QTest::mouseMove takes no modifiers. No button is reported as held,
    // which is how the pointer moves between two clicks.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, modifiers);
    // sendEvent delivers before it returns, so the event may live on the stack.
    QCoreApplication::sendEvent(viewport, &move);
}

// Dark pixels in a small square around a point of the image.
int darkPixelsAround(const QImage &image, QPoint at)
{
    // The square has 17 by 17 pixels, and those outside the image are skipped. A pixel counts as
    // dark when its gray value is below 64 of 255.
    int dark = 0;
    for (int y = at.y() - 8; y <= at.y() + 8; ++y) {
        for (int x = at.x() - 8; x <= at.x() + 8; ++x) {
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 64)
                ++dark;
        }
    }
    return dark;
}

} // namespace

// Placing through a shown view, with the widget events Qt delivers.
class tst_PlacerView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeThroughView();
    void hiddenHandlesStillPlace();
    void polylineEndsOnDoubleClick();
    void escapeWithTheLeftButtonHeld();
};

void tst_PlacerView::placeThroughView()
{
    // A fixed scene rectangle, smaller than the view, keeps the mapping between pixels and scene
    // stable while items are added.
    QGraphicsScene scene(0, 0, 300, 200);
    PlacerHost host(&scene);
    HostView view(&scene, &host);
    view.resize(340, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto m = QSharedPointer<ZMeasurementRect>::create();
    host.host(new ZGIShapePlacer(m));
    QWidget *vp = view.viewport();
    const QPoint a = view.mapFromScene(QPointF(20, 20));
    const QPoint b = view.mapFromScene(QPointF(80, 50));
    QTest::mousePress(vp, Qt::LeftButton, {}, a);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, a);
    sendMove(vp, b, Qt::ControlModifier);
    // The view rounds to whole pixels, so the expected corners come from mapping a and b back
    // instead of from 20,20 and 80,50.
    const QPointF tl = view.mapToScene(a);
    const QPointF br = view.mapToScene(b);
    // Ctrl gives the square the longer side: about 60 across and 30 down make a square of about
    // 60.
    const double side = qMax(br.x() - tl.x(), br.y() - tl.y());
    QCOMPARE(m->rect(), QRectF(tl, QSizeF(side, side)));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, b);
    // No beginInput and endInput surround these events, and the entries are expected without the
    // exclamation mark that scripted input has.
    QTRY_COMPARE(host.log(), (QStringList{"complete", "finished"}));
    QTRY_VERIFY(!host.placer());
    QCOMPARE(m->rect(), QRectF(tl, QSizeF(side, side)));
}

void tst_PlacerView::hiddenHandlesStillPlace()
{
    QGraphicsScene scene(0, 0, 300, 200);
    scene.setBackgroundBrush(Qt::white);
    PlacerHost host(&scene);
    HostView shown(&scene, &host);
    HostView hidden(&scene, &host);
    // The setting belongs to one view, so the same scene shows its handles in one window and not
    // in the other.
    ZM::setMeasurementHandlesVisible(&hidden, false);
    for (QGraphicsView *v : {static_cast<QGraphicsView *>(&shown), static_cast<QGraphicsView *>(&hidden)}) {
        v->resize(340, 240);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
    }

    auto m = QSharedPointer<ZMeasurementRect>::create();
    // Without a pen the rectangle draws no outline that could count as dark pixels near the
    // handle.
    m->setPen(QPen(Qt::NoPen));
    host.host(new ZGIShapePlacer(m));
    QWidget *vp = hidden.viewport();
    const QPoint a = hidden.mapFromScene(QPointF(40, 40));
    // Input goes only to the view with hidden handles, which must still be able to grab and drag
    // them.
    QTest::mousePress(vp, Qt::LeftButton, {}, a);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, a);

    // Both pictures are taken after the release and before the next move, with the handles still
    // around 40,40 on the white background.
    const QImage withHandles = shown.viewport()->grab().toImage();
    const QImage withoutHandles = hidden.viewport()->grab().toImage();
    QVERIFY(darkPixelsAround(withHandles, shown.mapFromScene(QPointF(40, 40))) > 10);
    QCOMPARE(darkPixelsAround(withoutHandles, a), 0);

    const QPoint b = hidden.mapFromScene(QPointF(90, 70));
    sendMove(vp, b, {});
    QTest::mouseClick(vp, Qt::LeftButton, {}, b);
    QTRY_COMPARE(host.log(), (QStringList{"complete", "finished"}));
    QCOMPARE(m->rect(), QRectF(hidden.mapToScene(a), hidden.mapToScene(b)));
}

void tst_PlacerView::polylineEndsOnDoubleClick()
{
    QGraphicsScene scene(0, 0, 300, 200);
    PlacerHost host(&scene);
    HostView view(&scene, &host);
    view.resize(340, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto m = QSharedPointer<ZMeasurementPolyLine>::create();
    host.host(new ZGIPolylinePlacer(m));
    QWidget *vp = view.viewport();
    const QPoint a = view.mapFromScene(QPointF(20, 20));
    const QPoint b = view.mapFromScene(QPointF(120, 30));
    const QPoint c = view.mapFromScene(QPointF(150, 150));
    QTest::mousePress(vp, Qt::LeftButton, {}, a);
    // The first handle comes from the event loop.
    QTRY_VERIFY(scene.mouseGrabberItem());
    // The release has to find the grabbing handle, or the second point would not be started; hence
    // the wait before it.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, a);
    sendMove(vp, b, {});
    QTest::mouseClick(vp, Qt::LeftButton, {}, b);
    sendMove(vp, c, {});
    // Qt's widget sequence of a double click: press, release, double click,
    // release.
    QTest::mousePress(vp, Qt::LeftButton, {}, c);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, c);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, c);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, c);
    QTRY_COMPARE(host.log(), (QStringList{"complete", "finished"}));
    QCOMPARE(m->points(), QPolygonF({view.mapToScene(a), view.mapToScene(b), view.mapToScene(c)}));
}

void tst_PlacerView::escapeWithTheLeftButtonHeld()
{
    // Through the window, so that the application knows the button is down.
    QGraphicsScene scene(0, 0, 300, 200);
    PlacerHost host(&scene);
    HostView view(&scene, &host);
    view.resize(340, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    host.host(new ZGIShapePlacer(QSharedPointer<ZMeasurementRect>::create()));
    QWindow *window = view.windowHandle();
    // The press is sent to the window, so the position is converted from viewport to view
    // coordinates, which includes the frame.
    const QPoint a = view.viewport()->mapTo(&view, view.mapFromScene(QPointF(20, 20)));
    QTest::mousePress(window, Qt::LeftButton, {}, a);
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::MouseButtons(Qt::LeftButton));
    QVERIFY(scene.mouseGrabberItem());
    // Releasing Escape is ignored while the application reports the left button as down, and
    // nothing is logged as cancelled.
    QTest::keyRelease(&view, Qt::Key_Escape);
    QCOMPARE(host.count("cancelled"), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, a);
    // With the button up the same key release cancels, and it must do so once.
    QTest::keyRelease(&view, Qt::Key_Escape);
    QCOMPARE(host.log(), QStringList{"cancelled"});
}

// The moc output follows at the end because the Q_OBJECT class is defined in this source file and
// must be complete before it.
ZS_TEST_MAIN(tst_PlacerView)
#include "tst_placer_view.moc"
