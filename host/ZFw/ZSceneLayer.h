#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/qglobal.h>

#include <functional>
#include <memory>

class QGraphicsItem;
class QGraphicsScene;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class ZSceneLayerPrivate;

// The still part of a scene drawn from one picture per view while the user
// places or drags something: each mouse step repaints the region it
// touches, and in a crowded image nearly every measurement meets it. The
// picture is made in the first paint of the whole viewport (begin asks for
// one), by the scene's own drawing for the view of the still items up to the
// first item that moves (so it holds exactly the pixels they paint now, from
// the view's own item caches); every paint then copies it and
// draws only the items above it, in Qt's order. A change of the view's
// transform or size makes it anew; a paint that finds a held item above one
// that moves draws as usual and has the picture made anew. The still items
// are taken not to change meanwhile.
class ZFW_EXPORT ZSceneLayer
{
public:
    using DrawItems = std::function<void(QPainter *, int, QGraphicsItem **, QWidget *)>;

    explicit ZSceneLayer(QGraphicsScene *scene);
    ~ZSceneLayer();

    // The top-level items (with everything under them) that hold still; the
    // scene's views paint through the scene's drawItems until end().
    void begin(const QList<QGraphicsItem *> &still);
    void end();
    bool isActive() const;

    // The scene's drawItems while active: the still items from the picture,
    // the others through draw (the scene's own drawing).
    void drawItems(QPainter *painter, int count, QGraphicsItem *items[], QWidget *widget, const DrawItems &draw);

private:
    Q_DECLARE_PRIVATE(ZSceneLayer)
    std::unique_ptr<ZSceneLayerPrivate> d_ptr;
};
