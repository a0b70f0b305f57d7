#include "ZSceneLayer.h"

#include <QtCore/QPointer>
#include <QtCore/QVarLengthArray>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

#include <algorithm>
#include <limits>
#include <map>
#include <cmath>
#include <utility>

namespace {

// Qt widens an item's update by two pixels for antialiasing; the layer's
// own areas hold at least that.
constexpr int deviceMargin = 3;

} // namespace

// Sits on a top-level item and passes on what Qt tells an item's effect:
// that the item or anything under it changed. It draws the item as it is.
class ZSceneLayerTracker : public QGraphicsEffect
{
public:
    enum State
    {
        Still, // in the picture
        Pending, // to be drawn onto the picture
        Moving, // drawn over the picture, for the interaction
        Promoted, // a still item above a moving one it meets
        Leaving, // drawn over the picture until it is gone
        Overlay, // of a higher z than the items placed under it: drawn over the picture
        Detached // no longer a top-level item of the scene
    };

    explicit ZSceneLayerTracker(ZSceneLayerPrivate *layer, QGraphicsItem *item) : m_layer(layer), m_item(item) {}
    ~ZSceneLayerTracker() override;

    QGraphicsItem *item() const { return m_item; }
    bool isLive() const { return state == Moving || state == Promoted || state == Leaving || state == Overlay; }
    // Stacking among the top-level items: z value, then the order they
    // came in (as Qt stacks them).
    bool isAbove(const ZSceneLayerTracker *other) const
    {
        if (z != other->z)
            return z > other->z;
        return sequence > other->sequence;
    }

    ZSceneLayerPrivate *m_layer;
    QGraphicsItem *m_item;
    QRectF area; // the item and everything under it, in scene coordinates
    QRect drawn; // where it was last drawn over the picture, in the view
    quint64 stamp = 0; // the last look-up that found it
    qreal z = 0;
    quint64 sequence = 0;
    // Found on the scene rather than told when it came: its place among
    // the items of its z value is not known.
    bool sequenceKnown = true;
    State state = Still;
    ZSceneLayerTracker *previous = nullptr;
    ZSceneLayerTracker *next = nullptr;

protected:
    void draw(QPainter *painter) override { drawSource(painter); }
    void sourceChanged(ChangeFlags flags) override;
};

// Qt's order of painting top-level items: bottom first.
static bool stacksBelow(const ZSceneLayerTracker *a, const ZSceneLayerTracker *b)
{
    return b->isAbove(a);
}

class ZSceneLayerPrivate
{
public:
    struct Picture
    {
        QPointer<QGraphicsView> view;
        QImage image;
        QTransform transform;
        qreal ratio = 0;
        // Where the picture must be drawn anew, in its own pixels.
        QRegion dirty;
        // The updates the layer asked of the view since its last paint.
        QRegion requested;

        QRect bounds() const { return QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()); }
    };

    QGraphicsScene *scene = nullptr;
    ZSceneLayer::DrawItems draw;
    bool enabled = true;
    quint64 sequence = 0;
    quint64 stamp = 0;
    ZSceneLayerTracker *first = nullptr;
    // Every tracker by its place in the stacking, bottom first, and those
    // whose place among their z value is not known.
    std::map<std::pair<qreal, quint64>, ZSceneLayerTracker *> stacking;
    QList<ZSceneLayerTracker *> unsequenced;
    QList<ZSceneLayerTracker *> live;
    QList<ZSceneLayerTracker *> pending;
    // The still items above the lowest moving one: those a moving item may
    // come under.
    QList<ZSceneLayerTracker *> above;
    QList<Picture> pictures;
    // At most so many items of a higher z are drawn over the picture.
    static constexpr int mostLifted = 16;

    static ZSceneLayerTracker *trackerOf(const QGraphicsItem *item)
    {
        return item ? dynamic_cast<ZSceneLayerTracker *>(item->graphicsEffect()) : nullptr;
    }

    static QRectF areaOf(const QGraphicsItem *item)
    {
        return item->mapRectToScene(item->boundingRect() | item->childrenBoundingRect());
    }

    static QRect deviceRect(const QRectF &area, const QTransform &transform)
    {
        if (area.isNull())
            return {};
        return transform.mapRect(area).toAlignedRect().adjusted(-deviceMargin, -deviceMargin, deviceMargin,
                                                                deviceMargin);
    }

    static std::pair<qreal, quint64> keyOf(const ZSceneLayerTracker *tracker)
    {
        return {tracker->z, tracker->sequence};
    }

    void restack(ZSceneLayerTracker *tracker, qreal z)
    {
        if (tracker->z == z)
            return;
        stacking.erase(keyOf(tracker));
        tracker->z = z;
        stacking.emplace(keyOf(tracker), tracker);
    }

    void link(ZSceneLayerTracker *tracker)
    {
        stacking.emplace(keyOf(tracker), tracker);
        if (!tracker->sequenceKnown)
            unsequenced.append(tracker);
        tracker->next = first;
        if (first)
            first->previous = tracker;
        first = tracker;
    }

    void unlink(ZSceneLayerTracker *tracker)
    {
        stacking.erase(keyOf(tracker));
        unsequenced.removeOne(tracker);
        if (tracker->previous)
            tracker->previous->next = tracker->next;
        else if (first == tracker)
            first = tracker->next;
        if (tracker->next)
            tracker->next->previous = tracker->previous;
        tracker->previous = tracker->next = nullptr;
        live.removeOne(tracker);
        pending.removeOne(tracker);
        above.removeOne(tracker);
    }

    ZSceneLayerTracker *track(QGraphicsItem *item, bool known)
    {
        ZSceneLayerTracker *tracker = trackerOf(item);
        if (tracker && (tracker->state != ZSceneLayerTracker::Detached || tracker->m_layer != this))
            return tracker;
        if (!tracker && item->graphicsEffect())
            return nullptr; // an effect of its own: drawn as usual, never from a picture
        const bool made = !tracker;
        if (made)
            tracker = new ZSceneLayerTracker(this, item);
        tracker->state = ZSceneLayerTracker::Still;
        tracker->sequence = ++sequence;
        tracker->sequenceKnown = known;
        tracker->area = areaOf(item);
        tracker->z = item->zValue();
        link(tracker);
        if (made)
            item->setGraphicsEffect(tracker);
        return tracker;
    }

    // The picture needs drawing anew over the area; the view shows it anew.
    void invalidate(const QRectF &area)
    {
        for (Picture &picture : pictures) {
            if (!picture.image.isNull())
                picture.dirty += deviceRect(area, picture.transform) & picture.bounds();
        }
        request(area);
    }

    void request(const QRectF &area)
    {
        for (Picture &picture : pictures) {
            if (!picture.view)
                continue;
            const QRect rect = deviceRect(area, picture.view->viewportTransform());
            if (rect.isEmpty())
                continue;
            picture.requested += rect;
            picture.view->viewport()->update(rect);
        }
    }

    void changed(ZSceneLayerTracker *tracker)
    {
        QGraphicsItem *item = tracker->item();
        if (tracker->state == ZSceneLayerTracker::Detached)
            return;
        const QRectF before = tracker->area;
        if (item->parentItem() || item->scene() != scene) {
            // Taken under another item or off the scene: its pixels go; the
            // item it went under tells of its own change.
            detach(tracker);
            return;
        }
        tracker->area = areaOf(item);
        restack(tracker, item->zValue());
        const QRectF both = before.isNull() ? tracker->area : before | tracker->area;
        if (tracker->state == ZSceneLayerTracker::Still)
            invalidate(both);
        else
            request(both);
    }

    void detach(ZSceneLayerTracker *tracker)
    {
        const bool inPicture = tracker->state == ZSceneLayerTracker::Still;
        unlink(tracker);
        tracker->state = ZSceneLayerTracker::Detached;
        if (inPicture)
            invalidate(tracker->area);
        else
            request(tracker->area);
    }

    void gone(ZSceneLayerTracker *tracker)
    {
        if (tracker->state == ZSceneLayerTracker::Detached)
            return;
        detach(tracker);
    }

    // The still items above the tracker that its area meets.
    QList<ZSceneLayerTracker *> covering(const ZSceneLayerTracker *tracker) const
    {
        QList<ZSceneLayerTracker *> list;
        const auto meets = [tracker](const ZSceneLayerTracker *other) {
            return other != tracker && other->state == ZSceneLayerTracker::Still
                   && other->area.intersects(tracker->area);
        };
        for (auto it = stacking.upper_bound(keyOf(tracker)); it != stacking.end(); ++it) {
            if (meets(it->second))
                list.append(it->second);
        }
        for (ZSceneLayerTracker *other : unsequenced) {
            if (other->z == tracker->z && !other->isAbove(tracker) && meets(other))
                list.append(other);
        }
        return list;
    }

    // A few items of a higher z that new items come under are drawn over
    // the picture from then on, so that the new ones can go onto it.
    int liftedCount() const
    {
        return int(std::count_if(live.cbegin(), live.cend(), [](const ZSceneLayerTracker *tracker) {
            return tracker->state == ZSceneLayerTracker::Overlay;
        }));
    }

    bool lift(const QList<ZSceneLayerTracker *> &covering, const ZSceneLayerTracker *tracker)
    {
        if (liftedCount() + covering.size() > mostLifted)
            return false;
        for (const ZSceneLayerTracker *other : covering) {
            if (other->z <= tracker->z)
                return false;
        }
        for (ZSceneLayerTracker *other : covering) {
            invalidate(other->area);
            other->state = ZSceneLayerTracker::Overlay;
            live.append(other);
        }
        return true;
    }

    Picture &pictureOf(QGraphicsView *view)
    {
        for (int i = int(pictures.size()) - 1; i >= 0; --i) {
            if (!pictures.at(i).view)
                pictures.removeAt(i);
        }
        for (Picture &picture : pictures) {
            if (picture.view == view)
                return picture;
        }
        pictures.append(Picture{});
        pictures.last().view = view;
        return pictures.last();
    }

    // The picture fits the view as it is now: a new size draws all of it
    // anew, a scroll moves what it holds and draws only what comes in.
    void fit(Picture &picture, QGraphicsView *view)
    {
        QWidget *viewport = view->viewport();
        const qreal ratio = viewport->devicePixelRatioF();
        const QTransform transform = view->viewportTransform();
        const QSize size = viewport->size() * ratio;
        if (picture.image.size() != size || picture.ratio != ratio) {
            // Opaque, as the window's own pixels are: drawing onto it takes
            // the raster engine's faster ways.
            picture.image = QImage(size, QImage::Format_RGB32);
            picture.image.setDevicePixelRatio(ratio);
            picture.ratio = ratio;
            picture.transform = transform;
            picture.dirty = viewport->rect();
            return;
        }
        if (picture.transform == transform)
            return;
        const QTransform &was = picture.transform;
        const bool sameScale = qFuzzyCompare(was.m11(), transform.m11()) && qFuzzyCompare(was.m22(), transform.m22())
                               && qFuzzyIsNull(was.m12()) && qFuzzyIsNull(transform.m12())
                               && qFuzzyIsNull(was.m21()) && qFuzzyIsNull(transform.m21())
                               && was.type() <= QTransform::TxScale && transform.type() <= QTransform::TxScale;
        const qreal fx = transform.dx() - was.dx();
        const qreal fy = transform.dy() - was.dy();
        const int dx = qRound(fx);
        const int dy = qRound(fy);
        picture.transform = transform;
        if (!sameScale || !qFuzzyIsNull(fx - dx) || !qFuzzyIsNull(fy - dy)) {
            picture.dirty = viewport->rect();
            return;
        }
        // Moved by whole pixels: the pixels that stay move along.
        QImage moved(picture.image.size(), picture.image.format());
        moved.setDevicePixelRatio(ratio);
        moved.fill(Qt::transparent);
        {
            QPainter p(&moved);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(dx, dy), picture.image);
        }
        picture.image = std::move(moved);
        QRegion dirty = picture.dirty.translated(dx, dy);
        dirty += QRegion(viewport->rect()) - QRegion(viewport->rect().translated(dx, dy));
        picture.dirty = dirty & viewport->rect();
    }

    // The still items over the region drawn anew into the picture; items
    // the layer does not know yet are taken in as still ones.
    void render(Picture &picture, QGraphicsView *view, const QRegion &region)
    {
        // A few rectangles far apart are drawn one by one: their bounding
        // rectangle may hold many more items. Rectangles that fill most of
        // it are drawn at once: an item across two would be drawn twice.
        const QRect bounds = region.boundingRect();
        qint64 covered = 0;
        for (const QRect &rect : region)
            covered += qint64(rect.width()) * rect.height();
        const bool apart = covered * 2 < qint64(bounds.width()) * bounds.height();
        if (region.rectCount() > 1 && region.rectCount() <= 8 && apart) {
            for (const QRect &rect : region)
                renderPart(picture, view, QRegion(rect));
            return;
        }
        // Drawn within one rectangle: a clip of many spans costs more than
        // drawing the picture anew a little beyond what it must.
        renderPart(picture, view, apart ? region : QRegion(bounds));
    }

    void renderPart(Picture &picture, QGraphicsView *view, const QRegion &region)
    {
        const QTransform transform = picture.transform;
        const QRectF sceneArea =
            transform.inverted().mapRect(QRectF(region.boundingRect().adjusted(-1, -1, 1, 1)));
        // Looked up unsorted and put in order by the top-level items alone:
        // Qt's own sort of every item found climbs to the common ancestor
        // of each pair compared. Where a top-level item's place among those
        // of its z value is not known, Qt sorts.
        const QList<QGraphicsItem *> found =
            scene->items(sceneArea, Qt::IntersectsItemBoundingRect, Qt::SortOrder(-1), transform);
        ++stamp;
        bool ordered = true;
        QVarLengthArray<ZSceneLayerTracker *, 256> tops;
        for (QGraphicsItem *item : found) {
            QGraphicsItem *top = item->topLevelItem();
            ZSceneLayerTracker *tracker = trackerOf(top);
            if (!tracker || tracker->state == ZSceneLayerTracker::Detached)
                tracker = track(top, false);
            if (!tracker) {
                ordered = false; // an effect of its own
                break;
            }
            if (tracker->stamp == stamp)
                continue;
            tracker->stamp = stamp;
            if (tracker->state != ZSceneLayerTracker::Still)
                continue;
            ordered = ordered && tracker->sequenceKnown;
            tops.append(tracker);
        }
        QVarLengthArray<QGraphicsItem *, 256> items;
        if (ordered) {
            std::sort(tops.begin(), tops.end(),
                      stacksBelow);
            for (ZSceneLayerTracker *tracker : tops)
                items.append(tracker->item());
        } else {
            const QList<QGraphicsItem *> sorted =
                scene->items(sceneArea, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder, transform);
            for (QGraphicsItem *item : sorted) {
                const ZSceneLayerTracker *tracker = trackerOf(item->topLevelItem());
                if (tracker && tracker->state != ZSceneLayerTracker::Still)
                    continue;
                items.append(item);
            }
        }
        QPainter painter(&picture.image);
        painter.setClipRegion(region);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(region.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setWorldTransform(transform);
        painter.fillRect(sceneArea, view->backgroundBrush());
        if (scene->backgroundBrush().style() != Qt::NoBrush)
            painter.fillRect(sceneArea, scene->backgroundBrush());
        painter.setRenderHints(view->renderHints());
        if (!items.isEmpty())
            draw(&painter, int(items.size()), items.data(), view->viewport());
    }

    // New items and items that held still again go onto the picture,
    // bottom first, where nothing still lies above them; elsewhere their
    // area is drawn anew.
    void compose()
    {
        if (pending.isEmpty())
            return;
        QList<ZSceneLayerTracker *> list = std::exchange(pending, {});
        std::sort(list.begin(), list.end(),
                  stacksBelow);
        for (ZSceneLayerTracker *tracker : list) {
            tracker->state = ZSceneLayerTracker::Still;
            QGraphicsItem *item = tracker->item();
            if (item->scene() != scene)
                continue;
            const QList<ZSceneLayerTracker *> above = covering(tracker);
            const bool onTop = above.isEmpty() || lift(above, tracker);
            for (Picture &picture : pictures) {
                if (picture.image.isNull() || !picture.view)
                    continue;
                const QRect rect = deviceRect(tracker->area, picture.transform) & picture.bounds();
                if (rect.isEmpty())
                    continue;
                if (!onTop || picture.dirty.intersects(rect) || !item->isVisible()) {
                    picture.dirty += rect;
                    continue;
                }
                QPainter painter(&picture.image);
                painter.setClipRect(rect);
                painter.setWorldTransform(picture.transform);
                painter.setRenderHints(picture.view->renderHints());
                draw(&painter, 1, &item, picture.view->viewport());
            }
        }
    }

    // Still items above the lowest moving one that a live item meets are
    // taken out of the picture and drawn with the live items.
    void promote()
    {
        if (live.isEmpty() || above.isEmpty())
            return;
        bool grew = true;
        while (grew) {
            grew = false;
            for (ZSceneLayerTracker *candidate : std::as_const(above)) {
                if (candidate->isLive())
                    continue;
                for (const ZSceneLayerTracker *tracker : std::as_const(live)) {
                    if (tracker->area.intersects(candidate->area) && candidate->isAbove(tracker)) {
                        if (candidate->state == ZSceneLayerTracker::Still)
                            invalidate(candidate->area);
                        pending.removeOne(candidate);
                        candidate->state = ZSceneLayerTracker::Promoted;
                        live.append(candidate);
                        grew = true;
                        break;
                    }
                }
            }
        }
    }

    // A move is not told to an item's effect, and Qt does not repaint for
    // an item it did not draw for the view: the live items' areas are
    // taken anew, and where they were and are now is shown anew.
    void checkLive()
    {
        for (ZSceneLayerTracker *tracker : std::as_const(live)) {
            QGraphicsItem *item = tracker->item();
            if (item->scene() != scene)
                continue;
            const QRectF now = areaOf(item);
            if (now == tracker->area)
                continue;
            const QRectF before = tracker->area;
            tracker->area = now;
            request(before.isNull() ? now : before | now);
        }
    }

    // Where Qt repaints for the live items: where they were drawn and where
    // they are now (their areas as checkLive took them).
    QRegion liveAreas(const QTransform &transform) const
    {
        QRegion region;
        for (const ZSceneLayerTracker *tracker : live) {
            region += tracker->drawn;
            region += deviceRect(tracker->area, transform);
        }
        return region;
    }

    void drawLive(QPainter *painter, QWidget *viewport, const QTransform &transform, const QRegion &region)
    {
        QVarLengthArray<ZSceneLayerTracker *, 16> shown;
        for (ZSceneLayerTracker *tracker : std::as_const(live)) {
            QGraphicsItem *item = tracker->item();
            const QRect rect = deviceRect(tracker->area, transform);
            if (item->scene() == scene && item->isVisible() && region.intersects(rect)) {
                shown.append(tracker);
                tracker->drawn = rect;
            }
        }
        if (shown.isEmpty())
            return;
        std::sort(shown.begin(), shown.end(),
                  stacksBelow);
        QVarLengthArray<QGraphicsItem *, 16> items;
        for (ZSceneLayerTracker *tracker : shown)
            items.append(tracker->item());
        painter->setWorldTransform(transform);
        draw(painter, int(items.size()), items.data(), viewport);
    }
};

ZSceneLayerTracker::~ZSceneLayerTracker()
{
    if (m_layer)
        m_layer->gone(this);
}

void ZSceneLayerTracker::sourceChanged(ChangeFlags flags)
{
    if (m_layer && flags != SourceAttached && flags != SourceDetached)
        m_layer->changed(this);
}

ZSceneLayer::ZSceneLayer(QGraphicsScene *scene, DrawItems draw) : d_ptr(new ZSceneLayerPrivate)
{
    d_ptr->scene = scene;
    d_ptr->draw = std::move(draw);
}

ZSceneLayer::~ZSceneLayer()
{
    Q_D(ZSceneLayer);
    // The items may outlive the layer (the scene deletes them after it).
    for (ZSceneLayerTracker *tracker = d->first; tracker;) {
        ZSceneLayerTracker *next = tracker->next;
        tracker->m_layer = nullptr;
        tracker->previous = tracker->next = nullptr;
        tracker = next;
    }
}

void ZSceneLayer::added(QGraphicsItem *item)
{
    Q_D(ZSceneLayer);
    if (!item || item->parentItem() || item->scene() != d->scene)
        return;
    ZSceneLayerTracker *tracker = ZSceneLayerPrivate::trackerOf(item);
    const bool wasStill = tracker && tracker->state == ZSceneLayerTracker::Still;
    if (tracker && tracker->state != ZSceneLayerTracker::Detached) {
        // Back on the scene: on top of its z value again.
        d->unlink(tracker);
        tracker->state = ZSceneLayerTracker::Detached;
    }
    if (wasStill)
        d->invalidate(tracker->area);
    tracker = d->track(item, true);
    if (!tracker)
        return;
    tracker->state = ZSceneLayerTracker::Pending;
    d->pending.append(tracker);
    if (!d->live.isEmpty()) {
        for (const ZSceneLayerTracker *other : std::as_const(d->live)) {
            if (tracker->isAbove(other)) {
                d->above.append(tracker);
                break;
            }
        }
    }
    d->request(tracker->area);
}

void ZSceneLayer::setMoving(const QList<QGraphicsItem *> &items)
{
    Q_D(ZSceneLayer);
    QList<ZSceneLayerTracker *> moving;
    for (QGraphicsItem *item : items) {
        if (!item || item->parentItem() || item->scene() != d->scene)
            continue;
        ZSceneLayerTracker *tracker = ZSceneLayerPrivate::trackerOf(item);
        if (!tracker || tracker->state == ZSceneLayerTracker::Detached)
            tracker = d->track(item, false);
        if (tracker && !moving.contains(tracker))
            moving.append(tracker);
    }
    // What moved or came up with it holds still again.
    int lifted = d->liftedCount();
    const QList<ZSceneLayerTracker *> before = std::exchange(d->live, {});
    qreal movedZ = -std::numeric_limits<qreal>::infinity();
    for (const ZSceneLayerTracker *tracker : before) {
        if (tracker->state == ZSceneLayerTracker::Moving)
            movedZ = std::max(movedZ, tracker->z);
    }
    for (ZSceneLayerTracker *tracker : before) {
        if (tracker->state == ZSceneLayerTracker::Leaving || tracker->state == ZSceneLayerTracker::Overlay
            || moving.contains(tracker)) {
            d->live.append(tracker);
            continue;
        }
        // An item of a higher z that a moving one came under will be come
        // under again: it stays over the picture, as a lifted one.
        if (tracker->state == ZSceneLayerTracker::Promoted && tracker->z > movedZ
            && lifted < ZSceneLayerPrivate::mostLifted) {
            tracker->state = ZSceneLayerTracker::Overlay;
            ++lifted;
            d->live.append(tracker);
            continue;
        }
        tracker->state = ZSceneLayerTracker::Pending;
        d->pending.append(tracker);
        d->request(tracker->area);
    }
    d->above.clear();
    for (ZSceneLayerTracker *tracker : moving) {
        if (tracker->state == ZSceneLayerTracker::Leaving)
            continue;
        if (tracker->state == ZSceneLayerTracker::Still)
            d->invalidate(tracker->area);
        d->pending.removeOne(tracker);
        if (!d->live.contains(tracker))
            d->live.append(tracker);
        tracker->state = ZSceneLayerTracker::Moving;
    }
    if (moving.isEmpty())
        return;
    const ZSceneLayerTracker *lowest = *std::min_element(
        moving.cbegin(), moving.cend(), stacksBelow);
    for (auto it = d->stacking.upper_bound(ZSceneLayerPrivate::keyOf(lowest)); it != d->stacking.end(); ++it) {
        if (!it->second->isLive())
            d->above.append(it->second);
    }
    for (ZSceneLayerTracker *tracker : std::as_const(d->unsequenced)) {
        if (!tracker->isLive() && tracker->z == lowest->z && !tracker->isAbove(lowest))
            d->above.append(tracker);
    }
}

QList<QGraphicsItem *> ZSceneLayer::moving() const
{
    Q_D(const ZSceneLayer);
    QList<QGraphicsItem *> items;
    for (const ZSceneLayerTracker *tracker : d->live) {
        if (tracker->state == ZSceneLayerTracker::Moving)
            items.append(tracker->item());
    }
    return items;
}

void ZSceneLayer::leaving(QGraphicsItem *item)
{
    Q_D(ZSceneLayer);
    ZSceneLayerTracker *tracker = ZSceneLayerPrivate::trackerOf(item);
    if (!tracker || tracker->m_layer != d || tracker->state == ZSceneLayerTracker::Detached)
        return;
    if (item->scene() != d->scene) {
        d->detach(tracker);
        return;
    }
    if (tracker->state == ZSceneLayerTracker::Still)
        d->invalidate(tracker->area);
    d->pending.removeOne(tracker);
    if (!d->live.contains(tracker))
        d->live.append(tracker);
    tracker->state = ZSceneLayerTracker::Leaving;
}

bool ZSceneLayer::paint(QGraphicsView *view, QPainter *painter, const QRegion &region)
{
    Q_D(ZSceneLayer);
    if (!d->enabled || !view || view->scene() != d->scene)
        return false;
    ZSceneLayerPrivate::Picture &picture = d->pictureOf(view);
    // The scene takes a view's paint as the end of a whole-scene update
    // (until then it drops every item's update): a paint of no items for
    // the viewport tells it so.
    d->draw(painter, 0, nullptr, view->viewport());
    d->checkLive();
    const QRegion requested = std::exchange(picture.requested, {});
    d->fit(picture, view);
    // What neither the layer nor the live items asked for (the window
    // shown again, a still item moved or gone) is drawn anew.
    picture.dirty += (region - requested - d->liveAreas(picture.transform)) & picture.bounds();
    d->promote();
    d->compose();
    const QRegion redraw = picture.dirty & region;
    if (!redraw.isEmpty()) {
        d->render(picture, view, redraw);
        picture.dirty -= redraw;
    }
    const qreal ratio = picture.ratio;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : region)
        painter->drawImage(rect, picture.image, QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHints(view->renderHints());
    painter->setClipRegion(region);
    d->drawLive(painter, view->viewport(), picture.transform, region);
    painter->restore();
    return true;
}

void ZSceneLayer::checkMoving()
{
    Q_D(ZSceneLayer);
    d->checkLive();
}

void ZSceneLayer::setEnabled(bool enabled)
{
    Q_D(ZSceneLayer);
    if (d->enabled == enabled)
        return;
    d->enabled = enabled;
    // What the views show is drawn anew either way.
    for (ZSceneLayerPrivate::Picture &picture : d->pictures) {
        picture.image = QImage();
        if (picture.view)
            picture.view->viewport()->update();
    }
}

bool ZSceneLayer::isEnabled() const
{
    Q_D(const ZSceneLayer);
    return d->enabled;
}
