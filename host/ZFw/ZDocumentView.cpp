#include "ZDocumentView.h"

#include "ZDocumentScene.h"
#include "ZSceneLayer.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace {
// One notch of the wheel, or one Zoom In.
constexpr double zoomStep = 1.25;
} // namespace

ZDocumentView::ZDocumentView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    // What is in the middle stays there when the view changes size, also
    // when a zoom makes the scroll bars come or go.
    setResizeAnchor(AnchorViewCenter);
}

ZDocumentView::~ZDocumentView() = default;

double ZDocumentView::zoom() const
{
    return transform().m11();
}

double ZDocumentView::minimumZoom()
{
    return 1.0 / 32.0;
}

double ZDocumentView::maximumZoom()
{
    return 64.0;
}

void ZDocumentView::zoomTo(double zoom, const QPointF &viewportPoint)
{
    if (!std::isfinite(zoom))
        return;
    zoom = qBound(minimumZoom(), zoom, maximumZoom());
    const double before = this->zoom();
    if (qFuzzyCompare(zoom, before))
        return;
    const QPointF scenePoint = viewportTransform().inverted().map(viewportPoint);
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(NoAnchor);
    setTransform(QTransform::fromScale(zoom, zoom));
    setTransformationAnchor(anchor);
    // The scene point goes back under the viewport point.
    const QPointF now = viewportTransform().map(scenePoint);
    const QPointF shift = now - viewportPoint;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(shift.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(shift.y()));
    Q_EMIT zoomChanged(zoom);
}

void ZDocumentView::zoomIn()
{
    zoomTo(zoom() * zoomStep, zoomAnchor());
}

void ZDocumentView::zoomOut()
{
    zoomTo(zoom() / zoomStep, zoomAnchor());
}

void ZDocumentView::fitToWindow()
{
    const QRectF image = sceneRect();
    if (image.isEmpty())
        return;
    // The room the image has once the scroll bars are gone, as they will be.
    const QSizeF room = maximumViewportSize();
    const double fit = qMin(room.width() / image.width(), room.height() / image.height());
    zoomTo(fit, QRectF(viewport()->rect()).center());
    centerOn(image.center());
}

void ZDocumentView::actualSize()
{
    zoomTo(1.0, zoomAnchor());
}

QPointF ZDocumentView::zoomAnchor() const
{
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pointer))
        return pointer;
    return QRectF(viewport()->rect()).center();
}

void ZDocumentView::paintEvent(QPaintEvent *event)
{
    // A crowded scene is shown from its layer's picture.
    auto *documentScene = qobject_cast<ZDocumentScene *>(scene());
    if (!documentScene || !documentScene->layer()->isEnabled()) {
        QGraphicsView::paintEvent(event);
        return;
    }
    if (m_primedScene != documentScene) {
        // Qt draws items for the viewport only where the view's own last
        // paint reached: one paint of everything, drawing no items, once.
        m_primedScene = documentScene;
        const OptimizationFlags flags = optimizationFlags();
        setOptimizationFlag(IndirectPainting, true);
        documentScene->setDrawingItems(false);
        constexpr int reach = 1 << 15;
        QPaintEvent everywhere(QRect(-reach, -reach, 2 * reach, 2 * reach));
        QGraphicsView::paintEvent(&everywhere);
        documentScene->setDrawingItems(true);
        setOptimizationFlags(flags);
    }
    QPainter painter(viewport());
    documentScene->layer()->paint(this, &painter, event->region());
}

void ZDocumentView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // The wheel scrolls where it can; Ctrl, or nothing to scroll, zooms.
    const QScrollBar *bar = verticalScrollBar();
    const bool canScroll = bar->minimum() < bar->maximum();
    if (!(event->modifiers() & Qt::ControlModifier) && canScroll) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    event->accept();
    zoomTo(zoom() * std::pow(zoomStep, delta / 120.0), event->position());
}
