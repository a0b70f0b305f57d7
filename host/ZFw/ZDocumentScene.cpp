#include "ZDocumentScene.h"

#include "ZDocument.h"
#include "ZMeasurePlacement.h"
#include "ZSceneLayer.h"
#include "ZSceneMeasurementCommand.h"
#include "ZToolRegistry.h"
#include "ZUndoTarget.h"

#include <IGraphicsItem.h>
#include <ZGIPlacerBase.h>
#include <ZGILegend.h>
#include <ZApplicationUndoStack.h>
#include <ZMeasurement.h>
#include <ZMeasurementFactory.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementLegendBase.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>

ZDocumentScene::ZDocumentScene(ZDocument *document, QObject *parent)
    : QGraphicsScene(parent)
    , m_document(document)
    , m_imageItem(new QGraphicsPixmapItem)
    , m_layer(std::make_unique<ZSceneLayer>(
          this, [this](QPainter *painter, int count, QGraphicsItem **items, QWidget *widget) {
              QGraphicsScene::drawItems(painter, count, items, nullptr, widget);
          }))
{
    m_undo = new ZApplicationUndoStack(this);
    m_imageItem->setZValue(-1e9);
    m_imageItem->setTransformationMode(Qt::SmoothTransformation);
    addItem(m_imageItem);
    m_layer->added(m_imageItem);
    updateImage();
    if (m_document)
        connect(m_document, &ZDocument::imageChanged, this, &ZDocumentScene::updateImage);
}

ZDocumentScene::~ZDocumentScene()
{
    // A placement in progress goes first, while the scene is whole; then
    // the measurements' items, before the scene deletes what is left.
    if (m_placement)
        delete m_placement.data();
    // The document's steps go with it, before the items they refer to.
    delete std::exchange(m_undo, nullptr);
    const QList<Shown> shown = std::exchange(m_shown, {});
    for (const Shown &entry : shown) {
        delete entry.legendItem;
        delete entry.relation.item;
    }
}

ZDocument *ZDocumentScene::document() const
{
    return m_document;
}

QGraphicsPixmapItem *ZDocumentScene::imageItem() const
{
    return m_imageItem;
}

void ZDocumentScene::updateImage()
{
    const QImage image = m_document ? m_document->image() : QImage();
    const QSize before = m_imageItem->pixmap().size();
    m_imageItem->setPixmap(QPixmap::fromImage(image));
    if (before != image.size())
        setSceneRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
}

// --- the item model

void ZDocumentScene::addRelation(const Relation &relation)
{
    if (!relation.measurement)
        return;
    for (Shown &entry : m_shown) {
        if (entry.relation == relation) {
            entry.relation.item = relation.item;
            return;
        }
    }
    m_shown.append({relation, {}, nullptr});
}

void ZDocumentScene::removeRelation(const Relation &relation)
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).relation == relation) {
            m_shown.removeAt(i);
            return;
        }
    }
}

void ZDocumentScene::clearRelations()
{
    m_shown.clear();
}

QList<Relation> ZDocumentScene::relations() const
{
    QList<Relation> result;
    for (const Shown &entry : m_shown)
        result.append(entry.relation);
    return result;
}

bool ZDocumentScene::containsMeasurement(QSharedPointer<ZMeasurement> measurement) const
{
    return graphicsItemOf(measurement) != nullptr || relationOf(measurement).measurement;
}

QList<QSharedPointer<ZMeasurement>> ZDocumentScene::measurements() const
{
    QList<QSharedPointer<ZMeasurement>> result;
    for (const Shown &entry : m_shown)
        result.append(entry.relation.measurement);
    return result;
}

QSharedPointer<ZMeasurement> ZDocumentScene::measurementOf(const IGraphicsItem *item) const
{
    for (const Shown &entry : m_shown) {
        if (entry.relation.item == item)
            return entry.relation.measurement;
    }
    return {};
}

Relation ZDocumentScene::relationOf(QSharedPointer<ZMeasurement> measurement) const
{
    for (const Shown &entry : m_shown) {
        if (entry.relation.measurement == measurement)
            return entry.relation;
    }
    return {};
}

IGraphicsItem *ZDocumentScene::graphicsItemOf(QSharedPointer<ZMeasurement> measurement) const
{
    return relationOf(measurement).item;
}

QList<IGraphicsItem *> ZDocumentScene::graphicsItems() const
{
    QList<IGraphicsItem *> result;
    for (const Shown &entry : m_shown) {
        if (entry.relation.item)
            result.append(entry.relation.item);
    }
    return result;
}

// --- showing and hiding

IGraphicsItem *ZDocumentScene::showMeasurement(const QSharedPointer<ZMeasurement> &measurement,
                                               const QSharedPointer<ZMeasurementLegendBase> &legend)
{
    if (!measurement)
        return nullptr;
    if (IGraphicsItem *shown = graphicsItemOf(measurement))
        return shown;
    const QString className = QString::fromUtf8(measurement->metaObject()->className());
    ZMeasurementFactory *registry = ZToolRegistry::factory();
    // The registry treats an unknown class as fatal; a measurement no tool
    // shows is refused here instead.
    if (!registry->get(className))
        return nullptr;
    IGraphicsItem *item = registry->createGraphicsItem(className, measurement, this);
    if (!item)
        return nullptr;
    if (item->scene() != this)
        addItem(item);
    m_layer->added(item);
    Shown entry{Relation(item, measurement), legend, nullptr};
    if (legend && item->item()) {
        auto *legendItem = new ZGILegend(legend, item->item());
        addItem(legendItem);
        m_layer->added(legendItem);
        entry.legendItem = legendItem;
    }
    m_shown.append(entry);

    ZMeasurement *raw = measurement.data();
    connect(raw, &ZMeasurement::selectedChanged, this,
            [this, raw](bool selected) { onSelectedChanged(raw, selected); });
    connect(raw, &ZMeasurement::currentChanged, this,
            [this, raw](bool current) { onCurrentChanged(raw, current); });
    Q_EMIT measurementsChanged();
    return item;
}

void ZDocumentScene::hideMeasurement(const QSharedPointer<ZMeasurement> &measurement)
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).relation.measurement != measurement)
            continue;
        const Shown entry = m_shown.takeAt(i);
        disconnect(measurement.data(), nullptr, this, nullptr);
        // Off the scene, the measurement is neither current nor selected;
        // shown again (an undo), it comes back plain.
        const bool wasCurrent = measurement->isCurrent();
        measurement->setCurrent(false);
        measurement->setSelected(false);
        delete entry.legendItem;
        delete entry.relation.item;
        if (wasCurrent || m_current.toStrongRef() == measurement) {
            m_current.clear();
            Q_EMIT currentMeasurementChanged({});
        }
        Q_EMIT measurementsChanged();
        return;
    }
}

QSharedPointer<ZMeasurementLegendBase> ZDocumentScene::legendOf(const QSharedPointer<ZMeasurement> &measurement) const
{
    for (const Shown &entry : m_shown) {
        if (entry.relation.measurement == measurement)
            return entry.legend;
    }
    return {};
}

QSharedPointer<ZMeasurement> ZDocumentScene::currentMeasurement() const
{
    return m_current.toStrongRef();
}

void ZDocumentScene::onSelectedChanged(ZMeasurement *measurement, bool selected)
{
    // A selected measurement becomes the current one (its editor appears);
    // the wrapper ends the current state itself when the selection goes.
    if (selected && !measurement->isCurrent())
        measurement->setCurrent(true);
}

void ZDocumentScene::onCurrentChanged(ZMeasurement *measurement, bool current)
{
    QSharedPointer<ZMeasurement> shared;
    for (const Shown &entry : m_shown) {
        if (entry.relation.measurement.data() == measurement)
            shared = entry.relation.measurement;
    }
    if (!shared)
        return;
    if (current) {
        const QSharedPointer<ZMeasurement> before = m_current.toStrongRef();
        m_current = shared;
        if (before && before != shared)
            before->setCurrent(false);
        Q_EMIT currentMeasurementChanged(shared);
    } else if (m_current.toStrongRef() == shared) {
        m_current.clear();
        Q_EMIT currentMeasurementChanged({});
    }
}

// --- undoable steps

ZApplicationUndoStack *ZDocumentScene::undoStack() const
{
    return m_undo;
}

void ZDocumentScene::addMeasurementUndoable(const QSharedPointer<ZMeasurement> &measurement,
                                            const QSharedPointer<ZMeasurementLegendBase> &legend)
{
    ZUndoTarget target(m_undo);
    m_undo->push(new ZSceneMeasurementCommand(this, measurement, legend, ZSceneMeasurementCommand::Add));
}

bool ZDocumentScene::removeCurrentMeasurement()
{
    const QSharedPointer<ZMeasurement> current = currentMeasurement();
    if (!current)
        return false;
    ZUndoTarget target(m_undo);
    m_undo->push(new ZSceneMeasurementCommand(this, current, legendOf(current), ZSceneMeasurementCommand::Remove));
    return true;
}

// --- placement

ZMeasurePlacement *ZDocumentScene::placement() const
{
    return m_placement;
}

ZMeasurePlacement *ZDocumentScene::beginPlacement(const QString &className)
{
    cancelPlacement();
    auto *placement = new ZMeasurePlacement(this, className);
    if (!placement->isValid()) {
        delete placement;
        return nullptr;
    }
    m_placement = placement;
    // The measurement being edited lets go, so its handles do not take the
    // first press.
    if (const QSharedPointer<ZMeasurement> current = currentMeasurement())
        current->setCurrent(false);
    endLayer();
    // The placer moves from the start, over everything else.
    m_layer->added(placement->placer());
    m_layer->setMoving({placement->placer()});
    return placement;
}

void ZDocumentScene::cancelPlacement()
{
    if (m_placement)
        m_placement->cancel();
}

void ZDocumentScene::placementDone(ZMeasurePlacement *placement, bool placed)
{
    if (m_placement == placement)
        m_placement = nullptr;
    endLayer();
    placement->deleteLater();
    Q_EMIT placementEnded(placed);
}

ZMeasurePlacement *ZDocumentScene::waitingPlacement() const
{
    return m_placement && !m_placement->isStarted() && !m_placement->isEnded() ? m_placement.data() : nullptr;
}

bool ZDocumentScene::event(QEvent *event)
{
    // Whatever the items push while they handle the user's input here
    // belongs to this document.
    bool handled = false;
    ++m_eventDepth;
    if (!m_undo) {
        handled = QGraphicsScene::event(event);
    } else {
        ZUndoTarget target(m_undo);
        handled = QGraphicsScene::event(event);
    }
    --m_eventDepth;
    // What the user's input moved is shown where it went; looked at once
    // the outermost event is handled, when the items it made are whole.
    if (m_eventDepth == 0) {
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseMove:
        case QEvent::GraphicsSceneMouseRelease:
        case QEvent::GraphicsSceneMouseDoubleClick:
        case QEvent::GraphicsSceneWheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            m_layer->checkMoving();
            break;
        default:
            break;
        }
    }
    return handled;
}

void ZDocumentScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (ZMeasurePlacement *placement = waitingPlacement()) {
        if (event->button() == Qt::LeftButton) {
            placement->start(event);
            event->accept();
            // From the first press on the placement moves; the rest holds
            // still.
            if (!placement->isEnded()) {
                QList<QGraphicsItem *> moving{placement->placer(), placement->previewLegendItem()};
                if (IGraphicsItem *preview = placement->previewItem())
                    moving.append(preview);
                m_layer->setMoving(moving);
            }
            return;
        }
        // Any other press before the first one waits for its release (a
        // right release cancels); it reaches no measurement meanwhile.
        event->accept();
        return;
    }
    QGraphicsScene::mousePressEvent(event);
    // A drag of a measurement or of a handle: the rest holds still.
    if (m_layer->moving().isEmpty() && event->button() == Qt::LeftButton) {
        if (const QGraphicsItem *grabber = mouseGrabberItem()) {
            // A group moves its members, and a member its group: those drag
            // without a picture.
            const QGraphicsItem *top = grabber->topLevelItem();
            const auto *wrapper = dynamic_cast<const IGraphicsItem *>(top);
            const QSharedPointer<ZMeasurement> m = wrapper ? measurementOf(wrapper) : nullptr;
            if (!m || (!m->parent() && !qobject_cast<ZMeasurementGroup *>(m.data()))) {
                QList<QGraphicsItem *> moving{const_cast<QGraphicsItem *>(top)};
                for (const Shown &entry : std::as_const(m_shown)) {
                    if (entry.relation.item == wrapper && entry.legendItem)
                        moving.append(entry.legendItem);
                }
                m_layer->setMoving(moving);
                m_dragLayer = true;
            }
        }
    }
}

void ZDocumentScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (ZMeasurePlacement *placement = waitingPlacement()) {
        if (event->button() == Qt::RightButton && !(event->buttons() & Qt::LeftButton))
            placement->cancel();
        event->accept();
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
    if (m_dragLayer && !mouseGrabberItem())
        endLayer();
}

void ZDocumentScene::endLayer()
{
    m_dragLayer = false;
    if (!m_layer->moving().isEmpty())
        m_layer->setMoving({});
}

ZSceneLayer *ZDocumentScene::layer() const
{
    return m_layer.get();
}

void ZDocumentScene::setDrawingItems(bool drawing)
{
    m_drawingItems = drawing;
}

void ZDocumentScene::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                               const QStyleOptionGraphicsItem options[], QWidget *widget)
{
    if (m_drawingItems)
        QGraphicsScene::drawItems(painter, numItems, items, options, widget);
}

void ZDocumentScene::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        if (ZMeasurePlacement *placement = waitingPlacement()) {
            placement->cancel();
            event->accept();
            return;
        }
    }
    QGraphicsScene::keyReleaseEvent(event);
}

void ZDocumentScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // No menu opens over a placement waiting for its first press: the right
    // click is its cancel.
    if (waitingPlacement()) {
        event->accept();
        return;
    }
    QGraphicsScene::contextMenuEvent(event);
}
