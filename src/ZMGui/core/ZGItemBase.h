#pragma once

#include "IGItemPressableHoverable.h"
#include "IPH_QGraphicsEllipseItem.h"
#include "IPH_QGraphicsItemGroup.h"
#include "IPH_QGraphicsPathItem.h"
#include "IPH_QGraphicsPolygonItem.h"
#include "IPH_QGraphicsRectItem.h"
#include "IZGItemBase.h"
#include "ZClassHasMeasurement.h"
#include "ZGItemData.h"
#include "ZGItemPaint.h"
#include "ZGItemPaint_p.h"
#include "ZGUndoFramework.h"
#include "zmgui_global.h"

#include <PropertyType.h>
#include <ZMCommands.h>
#include <ZMeasurement.h>
#include <ZConnection.h>

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

// The base of every measurement item: a Qt graphics item of kind Q that
// follows its measurement of kind M (geometry, pen, brush, opacity, z index,
// visibility, selection), paints the common selection look around Q's own
// painting, and turns the two changes an item makes on its own, a change of
// its selection and a drag, into commands on the application's undo stack.
//
// The bounding rectangle is drawing data like the paths: it is kept in the
// item and refreshed only after prepareGeometryChange(), so the scene's index
// always learns about a change while the old rectangle is still reported. The
// measurement has already changed when it signals, so a rectangle read live
// from it would leave stale index entries behind.
template <class M, class Q>
class ZGItemBase : public ZClassHasMeasurement<M>, public Q, public IZGItemBase
{
public:
    explicit ZGItemBase(QSharedPointer<M> measurement);
    ~ZGItemBase() override;

    QRectF boundingRect() const override;
    // The outline Qt's shape item strokes from its geometry and pen, kept
    // until either changes: hit tests and the legend's arrow ask for it far
    // more often than the item changes.
    QPainterPath shape() const override;
    QPolygonF anchorForLegend(const QPolygonF &textPolygon) const override;

    bool useMeasurementOpacity() const override;
    void setUseMeasurementOpacity(bool use) override;
    bool useMeasurementZValue() const override;
    void setUseMeasurementZValue(bool use) override;
    bool useMeasurementVisibility() const override;
    void setUseMeasurementVisibility(bool use) override;
    bool useMeasurementSelection() const override;
    void setUseMeasurementSelection(bool use) override;

    bool canDrawOutline() const;
    void setCanDrawOutline(bool canDraw);

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // What Q paints itself, between the selection halo and the notches.
    virtual void paintContent(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget);
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;

    // The bounding rectangle for the current drawing data: the measurement's
    // rectangle with room for the selection look. Item classes with bounds of
    // their own override this.
    virtual QRectF calculateBoundingRect() const;
    // Announces a geometry change to the scene, then takes the new bounds.
    // Items call it after every change of what calculateBoundingRect() reads.
    void refreshBoundingRect();

    // Bounds handed to the scene index must be finite: non-finite geometry
    // (NaN or infinite coordinates) gives an empty rectangle, for every item
    // kind, since a NaN rectangle would poison the index and every later
    // query over it.
    static QRectF finiteBounds(const QRectF &r);

    // Wires the item's own reactions to its measurement's pen and brush
    // changes into the item's connection members; the base repaints on both
    // already. Items that follow only the pen leave the brush out.
    template <class OnPen, class OnBrush = std::nullptr_t>
    void connectPenAndBrush(ZConnection<QMetaObject::Connection> &penConnection, OnPen onPen,
                            ZConnection<QMetaObject::Connection> *brushConnection = nullptr,
                            OnBrush onBrush = nullptr)
    {
        const QSharedPointer<ZMeasurement> m = this->measurementBase();
        if (!m)
            return;
        ZMeasurement *sender = m.data();
        penConnection = QObject::connect(sender, &ZMeasurement::penChanged, sender, std::move(onPen),
                                         Qt::DirectConnection);
        if constexpr (!std::is_same_v<OnBrush, std::nullptr_t>) {
            if (brushConnection)
                *brushConnection = QObject::connect(sender, &ZMeasurement::brushChanged, sender,
                                                    std::move(onBrush), Qt::DirectConnection);
        }
    }

private:
    void onGeometryUpdated();
    void onSelectedChanged(bool selected);
    void onVisibleChanged(bool visible);
    void onZIndexChanged(double z);
    void onOpacityChanged(double opacity);
    void syncSelectionFromMeasurement();

    bool m_canDrawOutline = true;
    bool m_useOpacity = false;
    bool m_useSelection = false;
    bool m_useVisibility = false;
    bool m_useZValue = false;
    ZConnection<QMetaObject::Connection> m_selectionConnection;
    ZConnection<QMetaObject::Connection> m_visibilityConnection;
    ZConnection<QMetaObject::Connection> m_zValueConnection;
    ZConnection<QMetaObject::Connection> m_opacityConnection;
    ZConnection<QMetaObject::Connection> m_geometryConnection;
    ZConnection<QMetaObject::Connection> m_penConnection;
    ZConnection<QMetaObject::Connection> m_brushConnection;
    QRectF m_boundingRect;
    // What the kept shape was made from; the inputs are implicitly shared
    // with the item's own, so an unchanged item compares in constant time.
    struct ShapeCache
    {
        QPainterPath path;
        QPolygonF polygon;
        QRectF rect;
        int startAngle = 0;
        int spanAngle = 0;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        QPen pen;
        QPainterPath shape;
    };
    mutable std::unique_ptr<ShapeCache> m_shapeCache;
    // The selection halo's stroke, made on the first paint that shows it.
    std::unique_ptr<ZGSelectionHaloCache> m_haloCache;
    // Set while the item applies a state of its measurement to itself: Qt
    // reports those changes back through itemChange(), and they must not turn
    // into commands (during undo or redo they would run into the stack).
    int m_followingMeasurement = 0;
};

template <class M, class Q>
ZGItemBase<M, Q>::ZGItemBase(QSharedPointer<M> measurement)
    : ZClassHasMeasurement<M>(measurement)
    , Q(nullptr)
    , IZGItemBase()
{
    Q::setCacheMode(QGraphicsItem::DeviceCoordinateCache);

    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (m) {
        ZMeasurement *sender = m.data();
        m_geometryConnection = QObject::connect(sender, &ZMeasurement::geometryUpdated, sender,
                                                [this] { onGeometryUpdated(); }, Qt::DirectConnection);
        m_penConnection = QObject::connect(sender, &ZMeasurement::penChanged, sender,
                                           [this](const QPen &) { Q::update(); }, Qt::DirectConnection);
        m_brushConnection = QObject::connect(sender, &ZMeasurement::brushChanged, sender,
                                             [this](const QBrush &) { Q::update(); }, Qt::DirectConnection);
    }

    setUseMeasurementOpacity(true);
    setUseMeasurementSelection(true);
    setUseMeasurementVisibility(true);
    setUseMeasurementZValue(true);

    if (m) {
        ++m_followingMeasurement;
        Q::setSelected(m->isSelected());
        Q::setZValue(m->zIndex());
        Q::setVisible(m->isVisible());
        Q::setOpacity(m->opacity());
        --m_followingMeasurement;
    }

    Q::setData(ZGItemData::key(), QVariant::fromValue(ZGItemData()));
    m_boundingRect = finiteBounds(calculateBoundingRect());
}

template <class M, class Q>
ZGItemBase<M, Q>::~ZGItemBase()
{
    // Reverse order of declaration: no reaction can reach the item from here on.
    m_brushConnection.reset();
    m_penConnection.reset();
    m_geometryConnection.reset();
    m_opacityConnection.reset();
    m_zValueConnection.reset();
    m_visibilityConnection.reset();
    m_selectionConnection.reset();
}

template <class M, class Q>
QRectF ZGItemBase<M, Q>::boundingRect() const
{
    return m_boundingRect;
}

template <class M, class Q>
QPainterPath ZGItemBase<M, Q>::shape() const
{
    constexpr bool isPath = std::is_base_of_v<QGraphicsPathItem, Q>;
    constexpr bool isEllipse = std::is_base_of_v<QGraphicsEllipseItem, Q>;
    constexpr bool isRect = std::is_base_of_v<QGraphicsRectItem, Q>;
    constexpr bool isPolygon = std::is_base_of_v<QGraphicsPolygonItem, Q>;
    if constexpr (isPath || isEllipse || isRect || isPolygon) {
        ShapeCache *c = m_shapeCache.get();
        const QPen pen = Q::pen();
        bool same = c && c->pen == pen;
        if constexpr (isPath)
            same = same && c->path == Q::path();
        if constexpr (isEllipse)
            same = same && c->rect == Q::rect() && c->startAngle == Q::startAngle() && c->spanAngle == Q::spanAngle();
        if constexpr (isRect)
            same = same && c->rect == Q::rect();
        if constexpr (isPolygon)
            same = same && c->fillRule == Q::fillRule() && c->polygon == Q::polygon();
        if (same)
            return c->shape;
        if (!c) {
            m_shapeCache = std::make_unique<ShapeCache>();
            c = m_shapeCache.get();
        }
        c->pen = pen;
        if constexpr (isPath)
            c->path = Q::path();
        if constexpr (isEllipse) {
            c->rect = Q::rect();
            c->startAngle = Q::startAngle();
            c->spanAngle = Q::spanAngle();
        }
        if constexpr (isRect)
            c->rect = Q::rect();
        if constexpr (isPolygon) {
            c->fillRule = Q::fillRule();
            c->polygon = Q::polygon();
        }
        c->shape = Q::shape();
        return c->shape;
    } else {
        return Q::shape();
    }
}

template <class M, class Q>
QRectF ZGItemBase<M, Q>::calculateBoundingRect() const
{
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (!m)
        return QRectF();
    const double margin = ZM::selectionHaloMargin(m.data()) + 20;
    return m->boundingRect().normalized().adjusted(-margin, -margin, margin, margin);
}

template <class M, class Q>
void ZGItemBase<M, Q>::refreshBoundingRect()
{
    Q::prepareGeometryChange();
    m_boundingRect = finiteBounds(calculateBoundingRect());
}

template <class M, class Q>
QRectF ZGItemBase<M, Q>::finiteBounds(const QRectF &r)
{
    if (std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()))
        return r;
    return QRectF();
}

template <class M, class Q>
QPolygonF ZGItemBase<M, Q>::anchorForLegend(const QPolygonF &textPolygon) const
{
    return ZM::legendAnchorByGItemPath(this->measurementBase(), this, textPolygon);
}

template <class M, class Q>
bool ZGItemBase<M, Q>::useMeasurementOpacity() const
{
    return m_useOpacity;
}

template <class M, class Q>
void ZGItemBase<M, Q>::setUseMeasurementOpacity(bool use)
{
    if (use == m_useOpacity)
        return;
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (use && m)
        m_opacityConnection = QObject::connect(m.data(), &ZMeasurement::opacityChanged, m.data(),
                                               [this](double opacity) { onOpacityChanged(opacity); },
                                               Qt::DirectConnection);
    else
        m_opacityConnection.reset();
    m_useOpacity = use;
}

template <class M, class Q>
bool ZGItemBase<M, Q>::useMeasurementZValue() const
{
    return m_useZValue;
}

template <class M, class Q>
void ZGItemBase<M, Q>::setUseMeasurementZValue(bool use)
{
    if (use == m_useZValue)
        return;
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (use && m)
        m_zValueConnection = QObject::connect(m.data(), &ZMeasurement::zIndexChanged, m.data(),
                                              [this](double z) { onZIndexChanged(z); }, Qt::DirectConnection);
    else
        m_zValueConnection.reset();
    m_useZValue = use;
}

template <class M, class Q>
bool ZGItemBase<M, Q>::useMeasurementVisibility() const
{
    return m_useVisibility;
}

template <class M, class Q>
void ZGItemBase<M, Q>::setUseMeasurementVisibility(bool use)
{
    if (use == m_useVisibility)
        return;
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (use && m)
        m_visibilityConnection = QObject::connect(m.data(), &ZMeasurement::visibleChanged, m.data(),
                                                  [this](bool visible) { onVisibleChanged(visible); },
                                                  Qt::DirectConnection);
    else
        m_visibilityConnection.reset();
    m_useVisibility = use;
}

template <class M, class Q>
bool ZGItemBase<M, Q>::useMeasurementSelection() const
{
    return m_useSelection;
}

template <class M, class Q>
void ZGItemBase<M, Q>::setUseMeasurementSelection(bool use)
{
    if (use == m_useSelection)
        return;
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (use && m)
        m_selectionConnection = QObject::connect(m.data(), &ZMeasurement::selectedChanged, m.data(),
                                                 [this](bool selected) { onSelectedChanged(selected); },
                                                 Qt::DirectConnection);
    else
        m_selectionConnection.reset();
    m_useSelection = use;
}

template <class M, class Q>
bool ZGItemBase<M, Q>::canDrawOutline() const
{
    return m_canDrawOutline;
}

template <class M, class Q>
void ZGItemBase<M, Q>::setCanDrawOutline(bool canDraw)
{
    m_canDrawOutline = canDraw;
}

template <class M, class Q>
void ZGItemBase<M, Q>::onGeometryUpdated()
{
    refreshBoundingRect();
    // Setting the cache mode again drops the cached image.
    Q::setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

template <class M, class Q>
void ZGItemBase<M, Q>::onSelectedChanged(bool selected)
{
    // The bounds depend on the selected state.
    refreshBoundingRect();
    ++m_followingMeasurement;
    Q::setSelected(selected);
    --m_followingMeasurement;
    Q::update();
}

template <class M, class Q>
void ZGItemBase<M, Q>::onVisibleChanged(bool visible)
{
    // Qt deselects an item it hides; that follows from the measurement and is
    // no selection change of the user's. Shown again, the item takes the
    // measurement's selection back, so that the scene can clear it.
    ++m_followingMeasurement;
    Q::setVisible(visible);
    --m_followingMeasurement;
    if (visible)
        syncSelectionFromMeasurement();
}

template <class M, class Q>
void ZGItemBase<M, Q>::onZIndexChanged(double z)
{
    Q::setZValue(z);
}

template <class M, class Q>
void ZGItemBase<M, Q>::onOpacityChanged(double opacity)
{
    Q::setOpacity(opacity);
}

template <class M, class Q>
void ZGItemBase<M, Q>::syncSelectionFromMeasurement()
{
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (!m || !m_useSelection || !Q::flags().testFlag(QGraphicsItem::ItemIsSelectable))
        return;
    if (Q::isSelected() == m->isSelected())
        return;
    ++m_followingMeasurement;
    Q::setSelected(m->isSelected());
    --m_followingMeasurement;
}

template <class M, class Q>
void ZGItemBase<M, Q>::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_Selected;

    // Very large shapes are not painted far outside the scene. An item whose
    // bounds lie inside that limit needs no clip: it would cut nothing, and
    // setting it costs the painter a clip region as large as the device.
    QGraphicsScene *s = Q::scene();
    const QRectF limit = s ? s->sceneRect().adjusted(-1000, -1000, 1000, 1000) : QRectF();
    if (s && !limit.contains(Q::sceneBoundingRect())) {
        QPainterPath clip;
        clip.addPolygon(Q::mapFromScene(limit));
        clip.closeSubpath();
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->setClipping(true);
    }

    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (m_canDrawOutline && m && (m->isSelected() || (m->parent() && m->parent()->isSelected()))) {
        if (!m_haloCache)
            m_haloCache = std::make_unique<ZGSelectionHaloCache>();
        ZM::paintSelectionHalo(this, this, m, painter, m_haloCache.get());
    }
    paintContent(painter, &plain, widget);
    ZM::paintNotches(painter, m, notchPath());
    if (m_canDrawOutline)
        ZM::paintSelectionCenterline(this, this, m, painter);
}

template <class M, class Q>
void ZGItemBase<M, Q>::paintContent(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q::paint(painter, option, widget);
}

template <class M, class Q>
void ZGItemBase<M, Q>::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!Q::flags().testFlag(QGraphicsItem::ItemIsMovable)) {
        Q::mouseMoveEvent(event);
        return;
    }
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (!m || !m->isSelected())
        return;
    // The item never moves itself: the command moves the measurement, and the
    // item follows its geometry signals.
    const QPointF delta = ZM::sceneDeltaToMeasurement(this, event->scenePos() - event->lastScenePos());
    QTransform transform;
    transform.translate(delta.x(), delta.y());
    ZGUndoFramework::push(new ZMTransformCommand(m, transform, nullptr));
}

template <class M, class Q>
QVariant ZGItemBase<M, Q>::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    if (change == QGraphicsItem::ItemSelectedHasChanged && m_followingMeasurement == 0) {
        // A selection change of the user's (a click, a rubber band, the scene
        // clearing its selection). Only a real change pushes a command; the
        // undo stack leaves no step for a macro that stays empty.
        const QSharedPointer<ZMeasurement> m = this->measurementBase();
        const bool selected = value.toBool();
        static const QString macro = QStringLiteral("ZGItemBase_selectedChanged_macro");
        ZGUndoFramework::beginMacro(macro);
        if (m && m->isSelected() != selected)
            ZGUndoFramework::push(new ZMPropertyCommand(m, PropertyType::selected, QVariant(selected),
                                                        Mergeble(0), nullptr));
        ZGUndoFramework::endMacro(macro);
    } else if (change == QGraphicsItem::ItemFlagsHaveChanged) {
        // Qt ignores setSelected() on an item that is not selectable yet, so
        // an item made for a selected measurement takes the state only once
        // its creator makes it selectable.
        syncSelectionFromMeasurement();
    }
    return Q::itemChange(change, value);
}

// The instances the measurement items derive from, exported by this library.
class ZMeasurementAngle4P;
class ZMeasurementAngle;
class ZMeasurementArc;
class ZMeasurementCircle2p2;
class ZMeasurementCircle3p2;
class ZMeasurementEllipse;
class ZMeasurementGroup;
class ZMeasurementMicrometer;
class ZMeasurementParallel;
class ZMeasurementPoint;
class ZMeasurementPolyLine;
class ZMeasurementPolyLineWithNotches;
class ZMeasurementPolygon;
class ZMeasurementRectBase;
class ZMeasurementRing;
class ZMeasurementSegment3p;
class ZMeasurementSegment;
class ZMeasurementSegmentWithNotches;
class ZMeasurementTextBase;
class ZMeasurementTextSimple;

extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementAngle, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementAngle4P, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementArc, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementMicrometer, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementParallel, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementPoint, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementPolyLine, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementPolyLineWithNotches, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementSegment, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementSegment3p, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementSegmentWithNotches, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementTextSimple, IPH_QGraphicsPathItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementCircle2p2, IPH_QGraphicsItemGroup>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementCircle3p2, IPH_QGraphicsItemGroup>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementRing, IPH_QGraphicsItemGroup>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementGroup, IPH_QGraphicsItemGroup>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementEllipse, IPH_QGraphicsEllipseItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementRectBase, IPH_QGraphicsRectItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementPolygon, IPH_QGraphicsPolygonItem>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementRectBase, IGItemPressableHoverable<QGraphicsPathItem>>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementTextBase, QGraphicsItemGroup>;
extern template class ZMGUI_EXPORT ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>;
