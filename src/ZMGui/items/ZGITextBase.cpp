#include "ZGITextBase.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGITextImpl.h"

#include <ZMeasurementTextBase.h>

#include <QtCore/QDebug>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractGraphicsShapeItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

class ZGITextBasePrivate
{
public:
    ZGITextImpl *textItem = nullptr;
    QAbstractGraphicsShapeItem *frameItem = nullptr;
    // The frame seen through its other interface: the same object as frameItem, not a further one
    // to delete.
    IZGItemBase *frameBase = nullptr;
    ZConnection<QMetaObject::Connection> selectedConnection;
    ZConnection<QMetaObject::Connection> originConnection;
    ZConnection<QMetaObject::Connection> angleConnection;
    ZConnection<QMetaObject::Connection> fontConnection;
    ZConnection<QMetaObject::Connection> documentConnection;
    // Whether the text holds the scene's keyboard grab, as the scene reports
    // it to the text (Qt also ends a grab on its own, when the text is hidden).
    bool keyboardGrabbed = false;
    // Set while editing stops: the text loses its focus on the way, and that
    // focus loss is no second end of editing.
    bool stoppingEdit = false;
};

ZGITextBase::ZGITextBase(QSharedPointer<ZMeasurementTextBase> measurement, QAbstractGraphicsShapeItem *frame,
                         DocumentMode mode)
    : QObject(nullptr)
    , ZGItemBase<ZMeasurementTextBase, QGraphicsItemGroup>(measurement)
    , d_text(new ZGITextBasePrivate)
{
    Q_D(ZGITextBase);
    ZMeasurementTextBase *m = measurement.data();
    d->textItem = new ZGITextImpl(measurement, mode == DocumentMode::OnDemand);
    d->frameItem = frame;
    d->frameBase = dynamic_cast<IZGItemBase *>(frame);
    Q_ASSERT(d->frameBase);

    frame->setParentItem(this);
    d->textItem->setParentItem(this);

    if (d->frameBase)
        d->frameBase->setUseMeasurementZValue(false);
    d->textItem->setUseMeasurementZValue(false);
    setZValue(m->zIndex());
    frame->setZValue(textFrameZValue);
    d->textItem->setZValue(textItemZValue);

    frame->setFlag(QGraphicsItem::ItemIsSelectable, true);
    frame->setFlag(QGraphicsItem::ItemIsMovable, true);

    d->angleConnection = QObject::connect(m, &ZMeasurementRectBase::angleChanged, m,
                                          [this](double angle) { setRotation(ZGIShapeGeometry::rotationFor(angle)); }, Qt::DirectConnection);
    d->originConnection = QObject::connect(m, &ZMeasurementRectBase::transformOriginPointChanged, m,
                                           [this](const QPointF &origin) { setTransformOriginPoint(ZGIShapeGeometry::finitePoint(origin)); },
                                           Qt::DirectConnection);
    d->selectedConnection = QObject::connect(m, &ZMeasurement::selectedChanged, m,
                                             [this](bool selected) {
                                                 if (!selected)
                                                     onStopSelection();
                                             },
                                             Qt::DirectConnection);
    d->fontConnection = QObject::connect(m, &ZMeasurementTextBase::fontChanged, m,
                                         [this](const QFont &) {
                                             updateMetric();
                                             update();
                                         },
                                         Qt::DirectConnection);

    setTransformOriginPoint(ZGIShapeGeometry::finitePoint(m->transformOriginPoint()));
    setRotation(ZGIShapeGeometry::rotationFor(m->angle()));

    d->textItem->setFlag(QGraphicsItem::ItemIsMovable, true);
    d->textItem->setFlag(QGraphicsItem::ItemIsSelectable, true);

    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);

    setCacheMode(QGraphicsItem::NoCache);
    frame->setCacheMode(QGraphicsItem::NoCache);
    d->textItem->setCacheMode(QGraphicsItem::NoCache);

    frame->setFocusProxy(d->textItem);
    setFocusProxy(d->textItem);

    setHandlesChildEvents(false);

    // Reported from the document once there is one; until then
    // setTextToShow() and updateMetric() report what it would.
    auto followDocument = [this](QTextDocument *doc) {
        d_func()->documentConnection = QObject::connect(doc, &QTextDocument::contentsChanged, this,
                                                        &ZGITextBase::contentsChanged);
    };
    if (d->textItem->hasDocument())
        followDocument(d->textItem->document());
    else
        d->textItem->setDocumentMadeHandler(followDocument);
    refreshBoundingRect();
}

ZGITextBase::~ZGITextBase()
{
    Q_D(ZGITextBase);
    // The group deletes its children only after this object has stopped being
    // a text base: nothing they report on the way out may reach it.
    d->textItem->setDocumentMadeHandler(nullptr);
    d->documentConnection.reset();
    d->fontConnection.reset();
    d->angleConnection.reset();
    d->originConnection.reset();
    d->selectedConnection.reset();
    if (scene()) {
        d->textItem->removeSceneEventFilter(this);
        d->frameItem->removeSceneEventFilter(this);
        if (d->keyboardGrabbed)
            d->textItem->ungrabKeyboard();
    }
}

bool ZGITextBase::isTextLike() const
{
    return true;
}

QString ZGITextBase::textToShow() const
{
    Q_D(const ZGITextBase);
    return d->textItem->shownText();
}

void ZGITextBase::setTextToShow(const QString &text)
{
    Q_D(ZGITextBase);
    const bool reported = d->textItem->hasDocument();
    d->textItem->setShownText(text);
    if (!reported)
        Q_EMIT contentsChanged();
    updateMetric();
}

QTextDocument *ZGITextBase::document() const
{
    Q_D(const ZGITextBase);
    return d->textItem->textDocument();
}

QAbstractGraphicsShapeItem *ZGITextBase::textRectItem() const
{
    Q_D(const ZGITextBase);
    return d->frameItem;
}

// The frame alone sets the extent, with 5 units added per side: 100 by 40 at (0,0) becomes 110 by
// 50 at (-5,-5).
QRectF ZGITextBase::calculateBoundingRect() const
{
    Q_D(const ZGITextBase);
    if (!d || !d->frameItem)
        return QRectF();
    return d->frameItem->boundingRect().adjusted(-5, -5, 5, 5);
}

// Compares the whole set of flags: the TextBrowserInteraction set by onStartSelectionByEvent()
// does not count as editing.
bool ZGITextBase::isEditing() const
{
    Q_D(const ZGITextBase);
    return d->textItem->textInteractionFlags() == Qt::TextEditorInteraction;
}

void ZGITextBase::beginEdit()
{
    Q_D(ZGITextBase);
    d->textItem->textDocument();
    measurement()->setSelected(true);
    actionOnStartEdit();
    initTextItemOnStartEdit();
    QTextCursor cursor = d->textItem->textCursor();
    cursor.select(QTextCursor::Document);
    d->textItem->setTextCursor(cursor);
    d->textItem->setFocus(Qt::MouseFocusReason);
}

void ZGITextBase::onBeginEditByEvent(QGraphicsSceneMouseEvent *event)
{
    Q_D(ZGITextBase);
    if (isEditing())
        return;
    d->textItem->textDocument();
    measurement()->setSelected(true);
    initTextItemOnStartEdit();
    initRectItemOnStartEdit();
    actionOnStartEdit();

    // The event arrives in the coordinates of whichever item was clicked, the
    // text or the frame; the scene position means the same for both.
    const QPointF pos = d->textItem->mapFromScene(event->scenePos());
    QTextDocument *doc = d->textItem->textDocument();
    int position = doc->documentLayout()->hitTest(pos, Qt::FuzzyHit);
    if (position < 0)
        position = doc->characterCount() - 1;
    QTextCursor cursor = d->textItem->textCursor();
    cursor.setPosition(qBound(0, position, doc->characterCount() - 1));
    d->textItem->setTextCursor(cursor);
    d->textItem->setFocus(Qt::MouseFocusReason);
}

// Reached from the focus filter and from onStopSelection(). The flag is raised around the whole
// sequence, since taking the interaction away from the text makes it lose focus, and the filter
// would otherwise call this method again in the middle.
void ZGITextBase::onStopEdit()
{
    Q_D(ZGITextBase);
    if (d->stoppingEdit)
        return;
    d->stoppingEdit = true;
    initRectItemOnStopEdit();
    initTextItemOnStopEdit();
    actionOnStopEdit();
    QTextCursor cursor = d->textItem->textCursor();
    cursor.clearSelection();
    d->textItem->setTextCursor(cursor);
    d->stoppingEdit = false;
}

bool ZGITextBase::onStartSelectionByEvent(QGraphicsSceneMouseEvent *)
{
    Q_D(ZGITextBase);
    d->textItem->textDocument();
    measurement()->setSelected(true);
    actionOnStartSelectionInteration();
    d->textItem->setTextInteractionFlags(Qt::TextBrowserInteraction);
    d->textItem->setFocus(Qt::MouseFocusReason);
    return true;
}

void ZGITextBase::onStopSelection()
{
    Q_D(ZGITextBase);
    // Deselected while editing (an undo, say): end the edit properly, or the
    // text would stay immovable and keep the keyboard.
    if (isEditing())
        onStopEdit();
    measurement()->setSelected(false);
    actionOnStopSelectionInteration();
    // Without a document there is no selection to clear.
    if (d->textItem->hasDocument()) {
        QTextCursor cursor = d->textItem->textCursor();
        cursor.clearSelection();
        d->textItem->setTextCursor(cursor);
    }
    d->textItem->stopTextInteraction();
}

void ZGITextBase::initTextItemOnStartEdit()
{
    Q_D(ZGITextBase);
    ZGITextImpl *text = d->textItem;
    text->textDocument();
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    text->setFlag(QGraphicsItem::ItemIsFocusable, true);
    text->setFlag(QGraphicsItem::ItemIsMovable, false);
    // Qt refuses (with a warning) a grab outside a scene or while hidden.
    if (text->scene() && text->isVisible() && !d->keyboardGrabbed)
        text->grabKeyboard();
    text->setCursors(QCursor(Qt::IBeamCursor), QCursor(Qt::IBeamCursor));
}

void ZGITextBase::initTextItemOnStopEdit()
{
    Q_D(ZGITextBase);
    ZGITextImpl *text = d->textItem;
    text->setFlag(QGraphicsItem::ItemIsMovable, true);
    text->stopTextInteraction();
    if (d->keyboardGrabbed && text->scene())
        text->ungrabKeyboard();
    d->keyboardGrabbed = false;
    text->setCursors(QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor));
}

void ZGITextBase::initRectItemOnStartEdit()
{
    Q_D(ZGITextBase);
    // The frame must stay put together with the text while typing, or a drag on it would pull the
    // two apart.
    d->frameItem->setFlag(QGraphicsItem::ItemIsMovable, false);
}

void ZGITextBase::initRectItemOnStopEdit()
{
    Q_D(ZGITextBase);
    d->frameItem->setFlag(QGraphicsItem::ItemIsMovable, true);
}

void ZGITextBase::updateMetric()
{
    Q_D(ZGITextBase);
    const bool reported = d->textItem->hasDocument();
    d->textItem->setLineHeight(lineHeightFactor * QFontMetricsF(measurement()->font()).height());
    if (!reported)
        Q_EMIT contentsChanged();
}

// Sees the events of both parts before they do: true keeps an event from the part, false lets it
// through. Only events of the text and double clicks on the frame are treated specially.
bool ZGITextBase::sceneEventFilter(QGraphicsItem *watched, QEvent *event)
{
    Q_D(ZGITextBase);
    if (watched == d->textItem) {
        switch (event->type()) {
        case QEvent::GrabKeyboard:
            d->keyboardGrabbed = true;
            return false;
        case QEvent::UngrabKeyboard:
            d->keyboardGrabbed = false;
            return false;
        case QEvent::FocusOut: {
            // A popup such as a context menu takes the focus only for a while, so the edit goes
            // on.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason) {
                event->setAccepted(false);
                return false;
            }
            // Nothing to end when the text was merely selectable, or when onStopEdit() itself is
            // causing this focus loss.
            if (!isEditing() || d->stoppingEdit)
                return false;
            onStopEdit();
            event->accept();
            qDebug() << "OnStopEdit";
            qDebug() << "selected" << measurement()->isSelected();
            return true;
        }
        case QEvent::GraphicsSceneMousePress:
            // A right press is swallowed, so the text neither moves its caret nor changes its
            // selection.
            if (static_cast<QGraphicsSceneMouseEvent *>(event)->button() == Qt::RightButton) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::GraphicsSceneMouseDoubleClick:
            // A double click during editing is the text's own (it selects a
            // word); the one that starts editing leaves the caret where the
            // text was clicked, so the text does not see it.
            if (isEditing())
                return false;
            onBeginEditByEvent(static_cast<QGraphicsSceneMouseEvent *>(event));
            event->accept();
            return true;
        default:
            return false;
        }
    }
    if (watched == d->frameItem && event->type() == QEvent::GraphicsSceneMouseDoubleClick) {
        onBeginEditByEvent(static_cast<QGraphicsSceneMouseEvent *>(event));
        // Unlike a double click on the text, this one is also passed on to the frame.
        return false;
    }
    return QGraphicsItem::sceneEventFilter(watched, event);
}

bool ZGITextBase::sceneEvent(QEvent *event)
{
    // Goes straight to QGraphicsItem, past the group's own event handling.
    return QGraphicsItem::sceneEvent(event);
}

void ZGITextBase::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event);
}

void ZGITextBase::mouseMoveEvent(QGraphicsSceneMouseEvent *)
{
    // The group is never dragged itself.
}

void ZGITextBase::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseDoubleClickEvent(event);
}

QVariant ZGITextBase::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    Q_D(ZGITextBase);
    // Qt accepts a scene event filter only between items of the same scene, so this waits until
    // the group has one. On removal scene() is null and nothing is installed.
    if (change == QGraphicsItem::ItemSceneHasChanged && scene() && d) {
        d->textItem->installSceneEventFilter(this);
        d->frameItem->installSceneEventFilter(this);
    }
    // A click on the text or the frame deselects every other item of the
    // scene, the group among them; the measurement stays selected as long as
    // one of its parts does.
    if (change == QGraphicsItem::ItemSelectedHasChanged && !value.toBool() && d
        && (d->textItem->isSelected() || d->frameItem->isSelected()))
        return QGraphicsItemGroup::itemChange(change, value);
    // A deselection gets here only when neither text nor frame is still selected; other changes
    // come here directly.
    return ZGItemBase<ZMeasurementTextBase, QGraphicsItemGroup>::itemChange(change, value);
}
