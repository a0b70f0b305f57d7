#include "ZSceneLayer.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QVarLengthArray>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

class ZSceneLayerPrivate : public QObject
{
public:
    struct Picture
    {
        QImage image;
        QTransform transform;
        QSize size;
        qreal ratio = 0;
        // The top-level items it holds: the still ones below every other
        // item in the viewport when it was made.
        QSet<const QGraphicsItem *> held;
    };

    // The still items of the whole viewport drawn into the picture, bottom
    // first up to the first item that moves, over the view's background.
    // Drawn for the view, in a paint of its whole viewport (so that the
    // scene culls nothing inside it): the items' device caches are the
    // view's own, brought up to date as the view draws. A cache of their
    // own would keep what they showed when it was last drawn.
    void makePicture(Picture *picture, QGraphicsView *view, QWidget *widget, const QTransform &viewTransform,
                     QPainter::RenderHints hints, const ZSceneLayer::DrawItems &draw)
    {
        const qreal ratio = widget->devicePixelRatioF();
        const QRectF area = viewTransform.inverted().mapRect(QRectF(widget->rect()));
        // The view finds the items of a paint with a few pixels' margin;
        // the picture holds every item that a paint can find.
        const QRectF reach = viewTransform.inverted().mapRect(QRectF(widget->rect().adjusted(-8, -8, 8, 8)));
        const QList<QGraphicsItem *> all =
            scene->items(reach, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder, viewTransform);
        QList<QGraphicsItem *> held;
        picture->held.clear();
        for (QGraphicsItem *item : all) {
            const QGraphicsItem *top = item->topLevelItem();
            if (!still.contains(top))
                break;
            held.append(item);
            picture->held.insert(top);
        }
        picture->image = QImage(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture->image.setDevicePixelRatio(ratio);
        picture->transform = viewTransform;
        picture->size = widget->size();
        picture->ratio = ratio;
        QPainter p(&picture->image);
        p.setRenderHints(hints);
        p.setWorldTransform(viewTransform);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(area, view->backgroundBrush());
        p.setRenderHints(hints);
        if (!held.isEmpty())
            draw(&p, int(held.size()), held.data(), widget);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painting[static_cast<QWidget *>(watched)] = static_cast<QPaintEvent *>(event)->region();
        return false;
    }

    void watch(QWidget *viewport)
    {
        if (watched.contains(viewport))
            return;
        watched.append(viewport);
        viewport->installEventFilter(this);
    }

    QGraphicsView *viewOf(QWidget *widget) const
    {
        return widget ? qobject_cast<QGraphicsView *>(widget->parentWidget()) : nullptr;
    }

    QGraphicsScene *scene = nullptr;
    bool active = false;
    QSet<const QGraphicsItem *> still;
    QHash<QWidget *, Picture> pictures;
    // The views that paint indirectly for the layer, with the flag as it was.
    QList<QPair<QPointer<QGraphicsView>, bool>> views;
    // The viewports whose paints are watched, and the region each paints.
    QList<QPointer<QWidget>> watched;
    QHash<QWidget *, QRegion> painting;
};

ZSceneLayer::ZSceneLayer(QGraphicsScene *scene) : d_ptr(new ZSceneLayerPrivate)
{
    d_ptr->scene = scene;
}

ZSceneLayer::~ZSceneLayer()
{
    end();
    Q_D(ZSceneLayer);
    for (const QPointer<QWidget> &viewport : std::as_const(d->watched)) {
        if (viewport)
            viewport->removeEventFilter(d);
    }
}

void ZSceneLayer::begin(const QList<QGraphicsItem *> &still)
{
    Q_D(ZSceneLayer);
    end();
    d->active = true;
    for (const QGraphicsItem *item : still)
        d->still.insert(item);
    // Only a view that paints indirectly hands its items to the scene.
    for (QGraphicsView *view : d->scene->views()) {
        const bool was = view->optimizationFlags().testFlag(QGraphicsView::IndirectPainting);
        view->setOptimizationFlag(QGraphicsView::IndirectPainting, true);
        d->views.append({view, was});
        // The picture is made in a paint of the whole viewport.
        d->watch(view->viewport());
        view->viewport()->update();
    }
}

void ZSceneLayer::end()
{
    Q_D(ZSceneLayer);
    if (!d->active)
        return;
    d->active = false;
    d->still.clear();
    d->pictures.clear();
    d->painting.clear();
    // What is on the screen is what the items paint, so no repaint is due.
    for (const auto &entry : std::as_const(d->views)) {
        if (entry.first)
            entry.first->setOptimizationFlag(QGraphicsView::IndirectPainting, entry.second);
    }
    d->views.clear();
}

bool ZSceneLayer::isActive() const
{
    Q_D(const ZSceneLayer);
    return d->active;
}

void ZSceneLayer::drawItems(QPainter *painter, int count, QGraphicsItem *items[], QWidget *widget,
                            const DrawItems &draw)
{
    Q_D(ZSceneLayer);
    QGraphicsView *view = d->viewOf(widget);
    if (!d->active || !view || count <= 0) {
        draw(painter, count, items, widget);
        return;
    }
    const QTransform viewTransform = painter->worldTransform();
    const qreal ratio = widget->devicePixelRatioF();
    const QRegion painting = d->painting.take(widget);
    ZSceneLayerPrivate::Picture &picture = d->pictures[widget];
    if (picture.image.isNull() || picture.transform != viewTransform || picture.size != widget->size()
        || picture.ratio != ratio) {
        if (!(QRegion(widget->rect()) - painting).isEmpty()) {
            // Drawn as usual this time; the next paint, of the whole
            // viewport, makes the picture.
            d->pictures.remove(widget);
            d->watch(widget);
            widget->update();
            draw(painter, count, items, widget);
            return;
        }
        d->makePicture(&picture, view, widget, viewTransform, painter->renderHints(), draw);
    }

    // The items come bottom first; the held ones must all lie below the
    // rest, or the picture cannot stand for them in this paint.
    QVarLengthArray<QGraphicsItem *, 256> rest;
    for (int i = 0; i < count; ++i) {
        if (!picture.held.contains(items[i]->topLevelItem())) {
            rest.append(items[i]);
        } else if (!rest.isEmpty()) {
            // The stacking has changed under the picture: the next paint
            // makes it anew, below the lowest item that moves.
            d->pictures.remove(widget);
            draw(painter, count, items, widget);
            return;
        }
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(QPointF(0, 0), picture.image);
    painter->restore();
    if (!rest.isEmpty())
        draw(painter, int(rest.size()), rest.data(), widget);
}
