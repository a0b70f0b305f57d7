// The document view: zooming by the wheel and by the View menu, about the
// pointer, within limits, with handles that keep their size on screen.

#include "HostTestSupport.h"

#include <Application.h>
#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZDocumentScene.h>
#include <ZDocumentView.h>
#include <ZDocumentWindow.h>
#include <ZMeasurePlacement.h>
#include <ZMeasureTools.h>

#include <SceneDriver.h>
#include <ZGIPlacerBase.h>

#include <QtGui/QAction>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>

class tst_HostView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void viewMenuOffersTheZooms();
    void wheel_data();
    void wheel();
    void zoomKeepsThePointUnderThePointer();
    void fitAndActualSize();
    void zoomStaysWithinLimits();
    void handlesKeepTheirScreenSize();

private:
    ZDocumentView *view() const { return m_document->view(); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    void wheelAt(const QPointF &pos, int delta, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<MainWindow> m_window;
    QPointer<ZDocumentWindow> m_document;
};

void tst_HostView::init()
{
    m_window = std::make_unique<MainWindow>();
    m_window->setup();
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1000, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_document = HostTest::openSample(m_window.get());
    QVERIFY(m_document);
    m_document->showMaximized();
    SceneDriver::settle();
    // Smaller than the image at one to one, so that it scrolls.
    QVERIFY(view()->viewport()->width() < 800 && view()->viewport()->height() < 600);
}

void tst_HostView::cleanup()
{
    m_window.reset();
    SceneDriver::settle();
}

void tst_HostView::wheelAt(const QPointF &pos, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(pos, view()->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view()->viewport(), &event);
}

void tst_HostView::viewMenuOffersTheZooms()
{
    const struct
    {
        const char *name;
        QString text;
        QKeySequence shortcut;
    } rows[] = {
        {"actionZoomIn", QStringLiteral("Zoom &In"), QKeySequence(QKeySequence::ZoomIn)},
        {"actionZoomOut", QStringLiteral("Zoom &Out"), QKeySequence(QKeySequence::ZoomOut)},
        {"actionZoomFit", QStringLiteral("&Fit"), QKeySequence(QStringLiteral("Ctrl+9"))},
        {"actionZoomActualSize", QStringLiteral("&Actual Size"), QKeySequence(QStringLiteral("Ctrl+0"))},
    };
    QMenu *viewMenu = m_window->viewMenu();
    QVERIFY(m_window->menuBar()->actions().contains(viewMenu->menuAction()));
    for (const auto &row : rows) {
        QAction *zoom = action(row.name);
        QVERIFY2(zoom, row.name);
        QCOMPARE(zoom->text(), row.text);
        QCOMPARE(zoom->shortcut(), row.shortcut);
        QVERIFY(viewMenu->actions().contains(zoom));
        QVERIFY(zoom->isEnabled());
    }
    QCOMPARE(view()->zoom(), 1.0);
    action("actionZoomIn")->trigger();
    QCOMPARE(view()->zoom(), 1.25);
    action("actionZoomOut")->trigger();
    action("actionZoomOut")->trigger();
    QCOMPARE(view()->zoom(), 0.8);
    // Without a document there is nothing to zoom.
    m_document->close();
    SceneDriver::settle();
    QVERIFY(!action("actionZoomIn")->isEnabled());
}

void tst_HostView::wheel_data()
{
    QTest::addColumn<bool>("fitFirst");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("ctrl+wheel up zooms in") << false << int(Qt::ControlModifier) << 120 << true;
    QTest::newRow("ctrl+wheel down zooms out") << false << int(Qt::ControlModifier) << -120 << true;
    QTest::newRow("the wheel scrolls where it can") << false << int(Qt::NoModifier) << -120 << false;
    QTest::newRow("the wheel zooms where nothing scrolls") << true << int(Qt::NoModifier) << 120 << true;
}

void tst_HostView::wheel()
{
    QFETCH(bool, fitFirst);
    QFETCH(int, modifiers);
    QFETCH(int, delta);
    QFETCH(bool, zooms);
    if (fitFirst) {
        view()->fitToWindow();
        QCOMPARE(view()->verticalScrollBar()->maximum(), view()->verticalScrollBar()->minimum());
    }
    const double before = view()->zoom();
    const int scrolled = view()->verticalScrollBar()->value();
    wheelAt(QPointF(100, 100), delta, Qt::KeyboardModifiers(modifiers));
    if (zooms) {
        QCOMPARE(view()->zoom(), delta > 0 ? before * 1.25 : before / 1.25);
    } else {
        QCOMPARE(view()->zoom(), before);
        QVERIFY(view()->verticalScrollBar()->value() != scrolled);
    }
}

void tst_HostView::zoomKeepsThePointUnderThePointer()
{
    view()->zoomTo(2.0, QPointF(0, 0));
    view()->centerOn(400, 300);
    const QPointF at(150, 120);
    const QPointF scenePoint = view()->mapToScene(at.toPoint());
    for (int delta : {120, 120, -120, 240}) {
        wheelAt(at, delta, Qt::ControlModifier);
        const QPointF now = view()->viewportTransform().map(scenePoint);
        QVERIFY2(QLineF(now, at).length() <= 1.5,
                 qPrintable(QStringLiteral("the point went to %1,%2").arg(now.x()).arg(now.y())));
    }
}

void tst_HostView::fitAndActualSize()
{
    view()->zoomTo(3.0, QPointF(0, 0));
    action("actionZoomFit")->trigger();
    // The scroll bars go once the layout has run.
    SceneDriver::settle();
    const QRectF shown = view()->viewportTransform().mapRect(view()->scene()->sceneRect());
    QVERIFY2(QRectF(view()->viewport()->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(view()->viewport()->width())
                            .arg(view()->viewport()->height())));
    // The image fills the view in one direction.
    const QSize room = view()->viewport()->size();
    QVERIFY(qAbs(shown.width() - room.width()) <= 2 || qAbs(shown.height() - room.height()) <= 2);
    action("actionZoomActualSize")->trigger();
    QCOMPARE(view()->zoom(), 1.0);
}

void tst_HostView::zoomStaysWithinLimits()
{
    view()->zoomTo(1e6, QPointF(0, 0));
    QCOMPARE(view()->zoom(), ZDocumentView::maximumZoom());
    wheelAt(QPointF(10, 10), 120, Qt::ControlModifier);
    QCOMPARE(view()->zoom(), ZDocumentView::maximumZoom());
    view()->zoomTo(0.0, QPointF(0, 0));
    QCOMPARE(view()->zoom(), ZDocumentView::minimumZoom());
    view()->zoomTo(qQNaN(), QPointF(0, 0));
    QCOMPARE(view()->zoom(), ZDocumentView::minimumZoom());
}

void tst_HostView::handlesKeepTheirScreenSize()
{
    m_window->measureTools()->choose(QStringLiteral("ZMeasurementSegment"));
    QVERIFY(m_document->scene()->placement());
    SceneDriver driver(m_document->scene());
    driver.press({200, 200});
    driver.release({200, 200});
    driver.move({260, 220});
    QGraphicsItem *handle = m_document->scene()->mouseGrabberItem();
    QVERIFY(handle);
    const auto onScreen = [&] {
        return handle->deviceTransform(view()->viewportTransform()).mapRect(handle->boundingRect()).size();
    };
    const QSizeF atOne = onScreen();
    QVERIFY(!atOne.isEmpty());
    view()->zoomTo(4.0, QPointF(0, 0));
    QCOMPARE(onScreen(), atOne);
    view()->zoomTo(0.25, QPointF(0, 0));
    QCOMPARE(onScreen(), atOne);
    m_document->scene()->cancelPlacement();
}

ZS_HOST_TEST_MAIN(tst_HostView)
#include "tst_host_view.moc"
