/*
 * Links a measurement's state to its graphics in a Qt scene, in both directions. Focus on the
 * wrapper selects the measurement and loss of focus deselects it; the measurement's signals then
 * come back to the wrapper, where a deselection ends the current state and a change of the current
 * state builds or destroys the editor. The connections are direct, so this chain runs inside the
 * call that started it. In the scene the wrapper is the parent of the item, and the item is the
 * parent of the finished editor, which fixes the order of destruction.
 */
#pragma once

#include "IGraphicsItem.h"
#include "ISceneInterface.h"
#include "ZClassHasMeasurement.h"

#include <ZConnection.h>
#include <ZMeasurement.h>

#include <QtGui/QFocusEvent>
#include <QtWidgets/QGraphicsScene>

#include <limits>

// The scene wrapper of one measurement: owns the measurement's item (Item)
// and, while the measurement is current, its editor (Editor, constructed
// from the measurement and a parent item). Becoming current creates the
// editor, ceasing to be current destroys it, losing the selection ends the
// current state, and the wrapper's z value follows the measurement's z index.
template <class Item, class Editor, class M>
class GraphicsItem : public ZClassHasMeasurement<M>, public IGraphicsItem
{
public:
    // Takes ownership of the item; item and scene must not be null, which only the assertions
    // check.
    GraphicsItem(QSharedPointer<M> measurement, Item *item, ISceneInterface *scene);
    ~GraphicsItem() override;

    QPainterPath shape() const override;
    QPainterPath opaqueArea() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QGraphicsItem *item() const override;
    QGraphicsItem *editor() const override;
    void createEditor() override;
    void destroyEditor() override;
    void raiseToTop() override;
    void restoreZValue() override;

    // Reactions to the measurement's currentChanged and selectedChanged.
    void onCurrentChanged(bool current);
    void onSelectedChanged(bool selected);

protected:
    bool sceneEventFilter(QGraphicsItem *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void leaveCurrentOnDeselect();
    QGraphicsItem *itemAsGraphicsItem() const;

    // Null while no editor exists. It is a child of m_item, so it has to be deleted first.
    Editor *m_editor = nullptr;
    Item *m_item = nullptr;
    // The connected lambdas capture this wrapper, so the connections must not outlive it.
    ZConnection<QMetaObject::Connection> m_currentConnection;
    ZConnection<QMetaObject::Connection> m_selectedConnection;
    ZConnection<QMetaObject::Connection> m_zIndexConnection;
};

template <class Item, class Editor, class M>
GraphicsItem<Item, Editor, M>::GraphicsItem(QSharedPointer<M> measurement, Item *item, ISceneInterface *scene)
    : ZClassHasMeasurement<M>(measurement)
    , IGraphicsItem()
    , m_item(item)
{
    Q_ASSERT(item);
    Q_ASSERT(scene);
    // The interface itself is not a QGraphicsScene, hence the cast; if it fails, the wrapper stays
    // outside any scene.
    if (auto graphicsScene = dynamic_cast<QGraphicsScene *>(scene))
        graphicsScene->addItem(this);
    if (QGraphicsItem *i = itemAsGraphicsItem())
        i->setParentItem(this);
    // QGraphicsItemGroup takes over its children's events by default; switched off, the item and
    // the editor get their own mouse and focus events.
    setHandlesChildEvents(false);

    // Without a measurement the wrapper still shows its item, but follows no signals and keeps the
    // default z value.
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    if (!m)
        return;
    ZMeasurement *sender = m.data();
    // The measurement is both sender and context, so Qt drops the connection when the measurement
    // dies, but not when the wrapper does; the destructor resets it for that case.
    m_currentConnection = QObject::connect(sender, &ZMeasurement::currentChanged, sender,
                                           [this](bool current) { onCurrentChanged(current); },
                                           Qt::DirectConnection);
    m_selectedConnection = QObject::connect(sender, &ZMeasurement::selectedChanged, sender,
                                            [this](bool selected) { onSelectedChanged(selected); },
                                            Qt::DirectConnection);
    m_zIndexConnection = QObject::connect(sender, &ZMeasurement::zIndexChanged, sender,
                                          [this](double z) { setZValue(z); }, Qt::DirectConnection);
    // The signal reports only later changes, so the starting value is copied here.
    setZValue(m->zIndex());
}

template <class Item, class Editor, class M>
GraphicsItem<Item, Editor, M>::~GraphicsItem()
{
    // The editor goes before the item: as the item's child it would be deleted along with it, and
    // m_editor would then point to freed memory.
    if (m_editor) {
        if (QGraphicsScene *s = scene())
            s->removeItem(m_editor);
        delete m_editor;
        m_editor = nullptr;
    }
    if (m_item) {
        QGraphicsItem *i = itemAsGraphicsItem();
        if (QGraphicsScene *s = scene())
            s->removeItem(i);
        delete m_item;
        m_item = nullptr;
    }
    m_zIndexConnection.reset();
    m_selectedConnection.reset();
    m_currentConnection.reset();
}

template <class Item, class Editor, class M>
QGraphicsItem *GraphicsItem<Item, Editor, M>::itemAsGraphicsItem() const
{
    return m_item;
}

template <class Item, class Editor, class M>
QPainterPath GraphicsItem<Item, Editor, M>::shape() const
{
    // The wrapper is hit exactly where its item is. The path is not mapped, so it fits only while
    // the item sits untransformed at the wrapper's origin.
    if (const QGraphicsItem *i = itemAsGraphicsItem())
        return i->shape();
    return QGraphicsItem::shape();
}

template <class Item, class Editor, class M>
QPainterPath GraphicsItem<Item, Editor, M>::opaqueArea() const
{
    if (const QGraphicsItem *i = itemAsGraphicsItem())
        return i->opaqueArea();
    // An empty path tells Qt that nothing behind the wrapper is fully covered.
    return QPainterPath();
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                          QWidget *widget)
{
    // The group draws at most a selection frame; the item and the editor are children and paint
    // themselves.
    QGraphicsItemGroup::paint(painter, option, widget);
}

template <class Item, class Editor, class M>
QGraphicsItem *GraphicsItem<Item, Editor, M>::item() const
{
    return itemAsGraphicsItem();
}

template <class Item, class Editor, class M>
QGraphicsItem *GraphicsItem<Item, Editor, M>::editor() const
{
    return m_editor;
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::createEditor()
{
    // A repeated call replaces the editor, so there are never two for one measurement.
    if (m_editor)
        destroyEditor();
    // Built under the wrapper, so that the editor is in the scene while its
    // constructor builds its handles.
    m_editor = new Editor(this->measurement(), this);
    // Moved under the item, the editor shares the item's coordinates and follows it.
    m_editor->setParentItem(itemAsGraphicsItem());
    // Z values order siblings only, so this puts the editor above the item's other children, not
    // above other measurements.
    m_editor->setZValue(std::numeric_limits<double>::max());
    // Qt requires both items to be in the same scene for a filter.
    m_editor->installSceneEventFilter(this);
    m_editor->setVisible(true);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::destroyEditor()
{
    if (!m_editor)
        return;
    // Must come before removeItem: Qt keeps scene event filters in the scene, and an item without
    // a scene can no longer drop its own.
    m_editor->removeSceneEventFilter(this);
    if (QGraphicsScene *s = scene())
        s->removeItem(m_editor);
    m_editor->hide();
    delete m_editor;
    m_editor = nullptr;
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::raiseToTop()
{
    // The measurement's z index is left alone, so restoreZValue can return to it. A zIndexChanged
    // signal in the meantime replaces the raised value.
    setZValue(topZValue);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::restoreZValue()
{
    if (const QSharedPointer<ZMeasurement> m = this->measurementBase())
        setZValue(m->zIndex());
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::onCurrentChanged(bool current)
{
    // A second "not current" signal is harmless, since destroyEditor returns when there is no
    // editor.
    if (current)
        createEditor();
    else
        destroyEditor();
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::onSelectedChanged(bool selected)
{
    if (!selected)
        leaveCurrentOnDeselect();
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::leaveCurrentOnDeselect()
{
    const QSharedPointer<ZMeasurement> m = this->measurementBase();
    // Only a current measurement is changed; the editor is not touched here but goes when
    // currentChanged arrives.
    if (m && m->isCurrent())
        m->setCurrent(false);
}

template <class Item, class Editor, class M>
bool GraphicsItem<Item, Editor, M>::sceneEventFilter(QGraphicsItem *watched, QEvent *event)
{
    if (watched == itemAsGraphicsItem() && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
        event->accept();
    // The base filter returns false, so the event still goes on to the watched item, accepted or
    // not.
    return QGraphicsItem::sceneEventFilter(watched, event);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::focusInEvent(QFocusEvent *event)
{
    // Selecting does not make the measurement current, so focus alone builds no editor.
    if (const QSharedPointer<ZMeasurement> m = this->measurementBase())
        m->setSelected(true);
    QGraphicsItem::focusInEvent(event);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::focusOutEvent(QFocusEvent *event)
{
    // Through the direct connections this can destroy the editor before the call returns. The
    // local shared pointer keeps the measurement alive meanwhile.
    if (const QSharedPointer<ZMeasurement> m = this->measurementBase())
        m->setSelected(false);
    QGraphicsItem::focusOutEvent(event);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt's default ignores the press if the wrapper is neither selectable nor movable, and the
    // press then goes to the item beneath.
    QGraphicsItem::mousePressEvent(event);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Drags the wrapper only if its movable flag is set.
    QGraphicsItem::mouseMoveEvent(event);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
}

template <class Item, class Editor, class M>
void GraphicsItem<Item, Editor, M>::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    // Swallowed: a double click on the wrapper is not turned into a press.
}
