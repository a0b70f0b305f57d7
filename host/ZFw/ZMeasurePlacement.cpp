#include "ZMeasurePlacement.h"

#include "ZDocumentScene.h"
#include "ZSceneLayer.h"
#include "ZToolPlacers.h"
#include "ZToolRegistry.h"

#include <IGraphicsItem.h>
#include <ZGILegend.h>
#include <ZGIPlacerBase.h>
#include <ZMeasurement.h>
#include <ZMeasurementFactory.h>
#include <ZMeasurementLegendBase.h>

#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <utility>

ZMeasurePlacement::ZMeasurePlacement(ZDocumentScene *scene, const QString &className)
    : QObject(scene), m_scene(scene), m_className(className)
{
    ZMeasurementFactory *registry = ZToolRegistry::factory();
    if (!scene || !registry->get(className) || !ZToolPlacers::canPlace(className))
        return;
    m_measurement = registry->create(className);
    if (!m_measurement)
        return;
    m_legend = registry->createLegend(m_measurement);
    // A tool without a legend text shows no legend (an empty box would
    // point at the measurement).
    if (m_legend && m_legend->plainText().trimmed().isEmpty())
        m_legend.reset();
    ZGIPlacerBase *placer = ZToolPlacers::create(m_measurement);
    if (!placer) {
        m_measurement.reset();
        m_legend.reset();
        return;
    }
    m_placer = placer;
    // At the top level over the image, which lies at the scene origin:
    // scene and measurement coordinates are the same.
    scene->addItem(placer);
    connect(placer, &ZGIPlacerBase::placeFinished, this, &ZMeasurePlacement::onFinished);
    connect(placer, &ZGIPlacerBase::placeCancelled, this, &ZMeasurePlacement::onCancelled);
}

namespace {

// The preview is only looked at: neither it nor any part of it takes a
// click, a hover or the focus, so it can be neither selected nor moved.
void makeInert(QGraphicsItem *item)
{
    item->setFlag(QGraphicsItem::ItemIsSelectable, false);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    item->setFlag(QGraphicsItem::ItemIsFocusable, false);
    item->setAcceptedMouseButtons(Qt::NoButton);
    item->setAcceptHoverEvents(false);
    for (QGraphicsItem *child : item->childItems())
        makeInert(child);
}

} // namespace

ZMeasurePlacement::~ZMeasurePlacement()
{
    removePreview();
    if (m_placer) {
        disconnect(m_placer, nullptr, this, nullptr);
        delete static_cast<QGraphicsItem *>(m_placer.data());
    }
}

bool ZMeasurePlacement::isValid() const
{
    return m_placer != nullptr;
}

QString ZMeasurePlacement::className() const
{
    return m_className;
}

QSharedPointer<ZMeasurement> ZMeasurePlacement::measurement() const
{
    return m_measurement;
}

QSharedPointer<ZMeasurementLegendBase> ZMeasurePlacement::legend() const
{
    return m_legend;
}

ZGIPlacerBase *ZMeasurePlacement::placer() const
{
    return m_placer;
}

bool ZMeasurePlacement::isStarted() const
{
    return m_started;
}

bool ZMeasurePlacement::isEnded() const
{
    return m_ended;
}

void ZMeasurePlacement::start(QGraphicsSceneMouseEvent *press)
{
    if (m_started || m_ended || !m_placer || !m_scene)
        return;
    m_started = true;
    // Sent to the placer, not grabbed for it: it takes its handles' grabs
    // itself.
    press->setPos(m_placer->mapFromScene(press->scenePos()));
    const QPointer<ZMeasurePlacement> guarded(this);
    m_scene->sendEvent(m_placer, press);
    // The press has given the measurement its first point.
    if (guarded && !m_ended)
        showPreview();
}

IGraphicsItem *ZMeasurePlacement::previewItem() const
{
    return m_preview;
}

QGraphicsItem *ZMeasurePlacement::previewLegendItem() const
{
    return m_previewLegend;
}

void ZMeasurePlacement::showPreview()
{
    if (m_preview || !m_scene || !m_measurement)
        return;
    m_preview = ZToolRegistry::factory()->createGraphicsItem(m_className, m_measurement, m_scene);
    if (!m_preview)
        return;
    if (m_preview->scene() != m_scene)
        m_scene->addItem(m_preview);
    makeInert(m_preview);
    m_scene->layer()->added(m_preview);
    if (m_legend && m_preview->item()) {
        placeLegend();
        m_previewLegend = new ZGILegend(m_legend, m_preview->item());
        m_scene->addItem(m_previewLegend);
        makeInert(m_previewLegend);
        m_scene->layer()->added(m_previewLegend);
        // The legend keeps beside the measurement as it grows.
        connect(m_measurement.data(), &ZMeasurement::geometryUpdated, this, [this] {
            if (m_previewLegend)
                placeLegend();
        });
    }
}

void ZMeasurePlacement::removePreview()
{
    if (m_measurement)
        disconnect(m_measurement.data(), &ZMeasurement::geometryUpdated, this, nullptr);
    delete std::exchange(m_previewLegend, nullptr);
    delete std::exchange(m_preview, nullptr);
}

void ZMeasurePlacement::cancel()
{
    if (m_ended)
        return;
    // From outside the placer's own event handling (a tool change, a closing
    // document): it can leave the scene at once.
    m_leaveSceneNow = true;
    if (m_placer)
        m_placer->cancel(); // emits placeCancelled, which ends the placement
    else
        end(false);
}

void ZMeasurePlacement::onFinished()
{
    if (m_ended)
        return;
    // The preview gives way to the measurement's own item.
    removePreview();
    if (m_legend)
        placeLegend();
    if (m_scene && m_measurement)
        m_scene->addMeasurementUndoable(m_measurement, m_legend);
    end(true);
}

void ZMeasurePlacement::placeLegend()
{
    // Made before the measurement had points, the legend's box lies at the
    // origin; it goes beside the placed measurement, above and to the right,
    // within the image where there is room.
    const QRectF shape = m_measurement->boundingRect();
    QRectF box = m_legend->rect();
    box.moveTopLeft(QPointF(shape.right() + 16, shape.top() - box.height() - 16));
    if (m_scene) {
        const QRectF image = m_scene->sceneRect();
        if (box.right() > image.right())
            box.moveRight(qMax(image.left(), shape.left() - 16));
        if (box.top() < image.top())
            box.moveTop(qMin(image.bottom() - box.height(), shape.bottom() + 16));
    }
    m_legend->setRect(box);
    m_legend->setTransformOriginPoint(box.center());
}

void ZMeasurePlacement::onCancelled()
{
    // A second gesture before the deferred delete changes nothing.
    end(false);
}

void ZMeasurePlacement::end(bool placed)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_placer) {
        disconnect(m_placer, nullptr, this, nullptr);
        // Deleted from the event loop, since this may run inside its own
        // signal, in the middle of its handle's event; when the end comes from
        // outside, it takes no further input meanwhile.
        if (m_leaveSceneNow) {
            if (QGraphicsScene *scene = m_placer->scene())
                scene->removeItem(m_placer);
        }
        if (m_scene)
            m_scene->layer()->leaving(m_placer);
        m_placer->deleteLater();
    }
    removePreview();
    if (!placed) {
        m_measurement.reset();
        m_legend.reset();
    }
    Q_EMIT ended(placed);
    if (m_scene)
        m_scene->placementDone(this, placed);
}
