/*
 * Turns drags of a list's point handles into ZMSetPointPos commands and moves the handles when the
 * points change. The two directions meet only in the measurement: a handle's posChanged leads to
 * onHandleMoved, which pushes a command, and the pointChanged signal of a bound point then places
 * the handles that depend on it. rebuildHandles sets up both directions and runs at construction
 * and on every pointsCountUpdated. The connections refer to handles and points by raw pointer or
 * index, so they are dropped before the handles are.
 */
#include "ZGIPointsListEditor.h"

#include "IGItemProxy.h"
#include "ZGIEditorSupport.h"
#include "ZGIHandlePlacement.h"
#include "ZGItemHandleRect.h"

#include <ZMSetPointPos.h>

#include <QtWidgets/QGraphicsScene>

template <class H, int N>
ZGIPointsListEditor<H, N>::ZGIPointsListEditor(QSharedPointer<ZMeasurementPointsList> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementPointsList>(m, parent)
{
    // Without a measurement there is nothing to listen to, and rebuildHandles then leaves the
    // handle list empty.
    if (m) {
        ZMeasurementPointsList *sender = m.data();
        m_countConnection = QObject::connect(sender, &ZMeasurementPointsList::pointsCountUpdated, sender,
                                             [this]() { rebuildHandles(); }, Qt::DirectConnection);
    }
    rebuildHandles();
}

template <class H, int N>
ZGIPointsListEditor<H, N>::~ZGIPointsListEditor()
{
    m_moveConnections.clear();
    m_pointConnections.clear();
    m_handles.clear(); // the group deletes them
    m_macroConnections.clear();
    m_countConnection.reset();
    m_points.reset();
}

template <class H, int N>
void ZGIPointsListEditor<H, N>::rebuildHandles()
{
    // Dropping the macro bindings closes a drag that a handle had open.
    m_moveConnections.clear();
    // These lambdas hold raw handle pointers, so they must be gone before the loop below deletes
    // the handles.
    m_pointConnections.clear();
    m_macroConnections.clear();
    for (H *handle : std::as_const(m_handles)) {
        // Detaching from the group leaves the handle in the scene as a top-level item; removeItem
        // then gives its ownership back, so that deleting it here is the only deletion.
        handle->setParentItem(nullptr);
        if (QGraphicsScene *s = handle->scene())
            s->removeItem(handle);
        delete handle;
    }
    // Cleared ahead of the early return below, so that handles() does not give out deleted items
    // when the measurement is gone.
    m_handles.clear();

    const QSharedPointer<ZMeasurementPointsList> m = measurement();
    m_points.reset();
    if (!m)
        return;
    m_points = QSharedPointer<ZMeasurementBindablePointList>::create(m);
    const QList<QSharedPointer<ZMeasurementLWPoint>> points = m_points->points();
    const int n = int(points.size());
    for (int i = 0; i < n; ++i) {
        H *handle = new H(this, QCursor(Qt::SizeAllCursor), QCursor(Qt::SizeAllCursor), false);
        ZGIEditorSupport::keepFocusWhenPressed(handle);
        IGItemProxy *proxy = handle->proxy();
        // A weak reference keeps the handle's connection from prolonging the measurement's life.
        // The index is captured by value and stays right because a change of the count replaces
        // all handles and their connections.
        const QWeakPointer<ZMeasurementPointsList> weak = m;
        m_moveConnections << ZConnection<>(QObject::connect(
            proxy, &IGItemProxy::posChanged, proxy,
            [this, weak, i](const QPointF &pos, Qt::KeyboardModifiers) {
                if (const QSharedPointer<ZMeasurementPointsList> measurement = weak.toStrongRef())
                    onHandleMoved(measurement, i, pos);
            },
            Qt::DirectConnection));

        const QSharedPointer<ZMeasurementLWPoint> p = points.at(i);
        // Only a point with two neighbours can be turned by its segments. Of four points, 1 and 2
        // come here and 0 and 3 take the other branch; a list of one or two points has end handles
        // only.
        if (i > 0 && i < n - 1) {
            const QSharedPointer<ZMeasurementLWPoint> prev = points.at(i - 1);
            const QSharedPointer<ZMeasurementLWPoint> next = points.at(i + 1);
            // Weak references: the points list owns the points, and a
            // connection must not keep its own sender alive.
            const QWeakPointer<ZMeasurementLWPoint> wp = p, wprev = prev, wnext = next;
            // The argument is ignored: the signal's point is that of whichever sender fired, while
            // the placement needs all three, read at the time of the call.
            auto place = [handle, wp, wprev, wnext](QPointF) {
                const auto a = wprev.toStrongRef();
                const auto v = wp.toStrongRef();
                const auto b = wnext.toStrongRef();
                if (a && v && b)
                    ZM::placeRectHandleAtVertex(handle, a->point(), v->point(), b->point());
            };
            place(QPointF());
            // A move of a neighbour turns this handle too, so it listens to three points. With
            // four points this makes 3 + 3 connections for the inner handles and 1 + 1 for the
            // ends.
            for (const QSharedPointer<ZMeasurementLWPoint> &sender : {p, next, prev})
                m_pointConnections << ZConnection<>(QObject::connect(
                    sender.data(), &ZMeasurementLWPoint::pointChanged, sender.data(), place, Qt::DirectConnection));
        } else {
            auto place = [handle](QPointF point) { ZGIEditorSupport::placeHandle(handle, point, 0.0); };
            place(p->point());
            m_pointConnections << ZConnection<>(QObject::connect(p.data(), &ZMeasurementLWPoint::pointChanged,
                                                                 p.data(), place, Qt::DirectConnection));
        }
        m_macroConnections << bindEditorHandleToMacro(handle, QStringLiteral("PointListEditorHandle"));
        m_handles.append(handle);
    }
}

template <class H, int N>
void ZGIPointsListEditor<H, N>::onHandleMoved(const QSharedPointer<ZMeasurementPointsList> &m, int index,
                                              const QPointF &pos)
{
    // The bounds are checked against the current count because the index dates from the last
    // rebuild. A position equal to the stored point pushes no command.
    if (!m || index < 0 || index >= m->count() || m->pointAt(index) == pos)
        return;
    // The handles follow through the bound points.
    ZGIEditorSupport::push(new ZMSetPointPos(m, index, pos, nullptr));
}

// The template bodies are visible only in this source file, so another handle type or number needs
// its own instantiation here.
template class ZGIPointsListEditor<ZGItemHandleRect, 0>;
