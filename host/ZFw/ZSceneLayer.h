#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/qglobal.h>

#include <functional>
#include <memory>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QRegion;
class QWidget;
class QPainter;
class ZSceneLayerPrivate;

// What a view of a crowded scene shows, kept as one picture per view: a
// paint copies the picture and draws over it only the items that move (a
// placement, a drag), so its cost does not grow with the number of
// measurements. Every top-level item carries a small graphics effect that
// passes on each change Qt makes known for it or for anything under it (an
// update, a new geometry, a child shown, hidden or added); the picture is
// drawn anew where a still item changed, and an item added on top of the
// items under it is drawn onto the picture instead. A moving item is drawn
// over the picture; a still item above it that it comes under is taken
// out of the picture and drawn with the moving items, so the stacking stays
// as Qt's. Whatever part of a paint nothing explains (the window shown
// again, a still item moved or a child of it deleted, which Qt repaints
// for) is drawn anew, and items the layer does not know yet are taken in.
class ZFW_EXPORT ZSceneLayer
{
public:
    // The scene's own drawing of the items with everything under them, in
    // Qt's stacking order, for the viewport given: Qt keeps where it drew
    // each item for the view and repaints there when it moves or goes (a
    // child deleted tells its item's effect nothing). The view's own first
    // paint must have reached everywhere (see ZDocumentView), or Qt culls.
    using DrawItems = std::function<void(QPainter *, int, QGraphicsItem **, QWidget *)>;

    ZSceneLayer(QGraphicsScene *scene, DrawItems draw);
    ~ZSceneLayer();

    // A top-level item just added to the scene: above every item before it
    // of the same z value.
    void added(QGraphicsItem *item);

    // The top-level items that move from now on (the others hold still);
    // an empty list ends the interaction.
    void setMoving(const QList<QGraphicsItem *> &items);
    QList<QGraphicsItem *> moving() const;
    // The moving items may have moved (the scene handled an input event):
    // what they left and where they are now is shown anew. Qt tells an
    // item's effect of every change but a move.
    void checkMoving();
    // A moving item on its way out (removed or deleted soon): drawn as it
    // moves until it is gone, never taken into the picture.
    void leaving(QGraphicsItem *item);

    // The view's paint of the region of its viewport from its picture;
    // false (the layer off, another scene) leaves the paint to the view.
    bool paint(QGraphicsView *view, QPainter *painter, const QRegion &region);

    // Off, every view paints as usual (for a comparison).
    void setEnabled(bool enabled);
    bool isEnabled() const;

private:
    Q_DECLARE_PRIVATE(ZSceneLayer)
    std::unique_ptr<ZSceneLayerPrivate> d_ptr;
};
