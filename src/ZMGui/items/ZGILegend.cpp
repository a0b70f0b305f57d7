#include "ZGILegend.h"

#include "IGItem.h"
#include "ZGIRectWithoutRotationWithArrow.h"
#include "ZGItemPaint.h"

#include <MathUtils.h>
#include <ZClassHasNotchesProxy.h>
#include <ZMGeometryUtils.h>
#include <ZMeasurementLegendBase.h>
#include <ZRotateAngle.h>

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QTextDocument>
#include <QtWidgets/QGraphicsScene>

#include <cmath>

Q_LOGGING_CATEGORY(lcLegendArrow, "gui.legend.arrow")

namespace {

// Tells whether an item the legend only refers to still exists. Measurement
// items carry an alive flag; text-like items and other graphics objects are
// QObjects. Any other item gets a contentless child whose destruction, part of
// the item's own, reports it.
class ParentItemWatch : public QGraphicsItem
{
public:
    ParentItemWatch(QGraphicsItem *parent, QSharedPointer<bool> alive)
        : QGraphicsItem(parent)
        , m_alive(std::move(alive))
    {
        setFlag(QGraphicsItem::ItemHasNoContents, true);
    }
    // Runs while the parent item deletes its children. The flag is shared with the legend, so it
    // can still be read after this object is gone.
    ~ParentItemWatch() override { *m_alive = false; }

    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    QSharedPointer<bool> m_alive;
};

bool finiteLine(const QLineF &l)
{
    return std::isfinite(l.x1()) && std::isfinite(l.y1()) && std::isfinite(l.x2()) && std::isfinite(l.y2());
}

// Exact equality (QPainterPath's own operator== is fuzzy).
bool samePath(const QPainterPath &a, const QPainterPath &b)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    // Plain comparison also means that a NaN coordinate differs from itself, so a shape holding
    // one counts as changed on each call.
    for (int i = 0, n = a.elementCount(); i < n; ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        if (ea.type != eb.type || ea.x != eb.x || ea.y != eb.y)
            return false;
    }
    return true;
}

// Compares what the stroker in redrawArrow() takes from the pen. Colour is left out, so
// recolouring the legend does not rebuild the shape's geometry.
bool sameStroke(const QPen &a, const QPen &b)
{
    return a.joinStyle() == b.joinStyle() && a.capStyle() == b.capStyle() && a.dashOffset() == b.dashOffset()
        && a.dashPattern() == b.dashPattern() && a.miterLimit() == b.miterLimit() && a.widthF() == b.widthF();
}

} // namespace

class ZGILegendPrivate
{
public:
    explicit ZGILegendPrivate(QGraphicsItem *item)
        : parentItem(item)
    {
        if (!item)
            return;
        // The order decides how an item is tracked: one that is both an IGItem and a QObject uses
        // its alive token, and the extra child is made just for items that are neither.
        if (const IGItem *interactive = dynamic_cast<const IGItem *>(item)) {
            parentAlive = interactive->aliveToken();
        } else if (QObject *object = dynamic_cast<QObject *>(item)) {
            parentObject = object;
            parentIsObject = true;
        } else {
            QSharedPointer<bool> alive = QSharedPointer<bool>::create(true);
            watch = new ParentItemWatch(item, alive);
            parentAlive = alive;
        }
    }

    // A parent that is gone has already deleted the watch as its child, leaving the pointer
    // dangling, so live() has to be asked before the delete.
    ~ZGILegendPrivate()
    {
        // The watch belongs to the parent item from now on; it only has to
        // outlive nothing of ours.
        if (watch && live())
            delete watch;
    }

    // Decides from the token or the guarded pointer without touching parentItem itself, which may
    // dangle. A missing token counts as dead.
    bool live() const
    {
        if (!parentItem)
            return false;
        if (parentIsObject)
            return !parentObject.isNull();
        return parentAlive && *parentAlive;
    }

    // redrawArrow() takes the parent item from here at the start of a run, so a deleted item
    // reaches it as null.
    QGraphicsItem *liveParent() const { return live() ? parentItem : nullptr; }

    ZConnection<QMetaObject::Connection> notchSizeConnection;
    ZConnection<QMetaObject::Connection> geometryConnection;
    ZConnection<QMetaObject::Connection> parentGeometryConnection;
    ZConnection<QMetaObject::Connection> originConnection;
    ZConnection<QMetaObject::Connection> parentMeasurementGeometryConnection;
    QList<ZConnection<QMetaObject::Connection>> notchConnections;
    ZConnection<QMetaObject::Connection> opacityConnection;
    ZConnection<QMetaObject::Connection> penConnection;
    ZConnection<QMetaObject::Connection> brushConnection;
    ZConnection<QMetaObject::Connection> parentPenConnection;
    ZConnection<QMetaObject::Connection> parentBrushConnection;
    ZConnection<QMetaObject::Connection> legendVisibleConnection;
    // The display text shown and the box fitted to it, in one connection;
    // while editing, the box follows the edited text instead.
    ZConnection<QMetaObject::Connection> displayConnection;
    ZConnection<QMetaObject::Connection> editConnection;
    ZConnection<QMetaObject::Connection> visibleConnection;

    // What the arrow reads of the shape, kept while the shape, its turn and
    // the legend's pen stay the same: moving only the legend, or a second
    // redraw for one change, strokes none of it again. Kept as paths, which
    // hold curves as curves; the polygons the arrow is fitted to are made
    // from them for each drawing and not kept (flattened, they would take
    // tens of KiB per legend).
    struct ShapeGeometry
    {
        QPainterPath shape;
        QTransform transform;
        QPen pen;
        // The outline stroked with the pen, kept apart from the shape: the
        // widened shape's subpaths are the shape's followed by the stroke's,
        // and the shape itself is shared with the item's own.
        bool haveWidened = false;
        QPainterPath stroke;
    };
    ShapeGeometry shapeGeometry;
    // Needed because a fresh ShapeGeometry cannot be told from the real one of an empty, unturned
    // shape.
    bool shapeGeometryValid = false;

    // What the arrow was last drawn from. One change of the shape reaches
    // the legend through several signals (the shape's, the legend's news of
    // its parent, its own geometry); the arrow is drawn for the first and the
    // others, finding everything as it was, leave it.
    struct ArrowInputs
    {
        QTransform legendToParent;
        QTransform frameToScene;
        QPolygonF textPolygon;
        QPointF anchorPoint;
        double notchSize = 0;
    };
    ArrowInputs arrowInputs;
    // Cleared whenever the arrow is removed for lack of a usable parent, so that the next call
    // cannot take the stored inputs for a drawn arrow.
    bool arrowInputsValid = false;

    QGraphicsItem *parentItem = nullptr;
    QSharedPointer<const bool> parentAlive;
    QPointer<QObject> parentObject;
    bool parentIsObject = false;
    ParentItemWatch *watch = nullptr;
};

ZGILegend::ZGILegend(QSharedPointer<ZMeasurementLegendBase> measurement, QGraphicsItem *parentItem)
    : ZGITextBase(measurement, new ZGIRectWithoutRotationWithArrow(measurement), DocumentMode::OnDemand)
    , d_legend(new ZGILegendPrivate(parentItem))
{
    Q_D(ZGILegend);
    ZMeasurementLegendBase *legend = measurement.data();
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);

    auto redraw = [this] { redrawArrow(); };
    d->notchSizeConnection = connect(legend, &ZMeasurementLegendBase::notchSizeChanged, this, redraw);
    d->geometryConnection = connect(legend, &ZMeasurement::geometryUpdated, this, redraw);
    d->parentGeometryConnection = connect(legend, &ZMeasurementLegendBase::parentGeometryUpdated, this, redraw);
    d->originConnection = connect(legend, &ZMeasurementRectBase::transformOriginPointChanged, this, redraw);
    const QSharedPointer<ZMeasurement> parent = legend->parent();
    if (parent)
        d->parentMeasurementGeometryConnection = connect(parent.data(), &ZMeasurement::geometryUpdated, this, redraw);
    if (ZClassHasNotchesProxy *proxy = static_cast<ZClassHasNotches *>(legend)->proxy()) {
        d->notchConnections << connect(proxy, &ZClassHasNotchesProxy::beginNotchChanged, this, redraw);
        d->notchConnections << connect(proxy, &ZClassHasNotchesProxy::endNotchChanged, this, redraw);
        d->notchConnections << connect(proxy, &ZClassHasNotchesProxy::notchSizeChanged, this, redraw);
    }
    d->opacityConnection = connect(legend, &ZMeasurement::opacityChanged, this, redraw);
    d->penConnection = connect(legend, &ZMeasurement::penChanged, this, redraw);
    d->brushConnection = connect(legend, &ZMeasurement::brushChanged, this, redraw);
    if (parent) {
        d->parentPenConnection = connect(parent.data(), &ZMeasurement::penChanged, this, redraw);
        d->parentBrushConnection = connect(parent.data(), &ZMeasurement::brushChanged, this, redraw);
    }
    d->legendVisibleConnection = connect(legend, &ZMeasurement::isLegendVisibleChanged, this, [this](bool) {
        followVisibility();
        redrawArrow();
    });
    d->displayConnection = connect(legend, &ZMeasurementLegendBase::displayTextChanged, this,
                                   [this, legend](const QString &text) {
                                       qInfo() << "[ZS582] item setTextToShow" << legend << text;
                                       setTextToShow(text);
                                       updateLegendRectDisplay();
                                   });
    d->visibleConnection = connect(legend, &ZMeasurement::visibleChanged, this, [this](bool) {
        followVisibility();
        redrawArrow();
    });

    followVisibility();
    redrawArrow();
    qInfo() << "[ZS582] ZGILegend created for" << legend << "displayText:" << legend->displayText();
    QMetaObject::invokeMethod(this, "setTextToShow", Qt::AutoConnection, Q_ARG(QString, legend->displayText()));
    refreshBoundingRect();
}

ZGILegend::~ZGILegend() = default;

// Gives null when the measurement is not a legend; the callers check for that.
QSharedPointer<ZMeasurementLegendBase> ZGILegend::measurementLegend() const
{
    return qSharedPointerDynamicCast<ZMeasurementLegendBase>(measurement());
}

ZGIRectWithoutRotationWithArrow *ZGILegend::rectItem() const
{
    return dynamic_cast<ZGIRectWithoutRotationWithArrow *>(textRectItem());
}

// Covers the measurement's rectangle; the arrow is set on the frame item, which has bounds of its
// own.
QRectF ZGILegend::calculateBoundingRect() const
{
    const QSharedPointer<ZMeasurementTextBase> m = measurement();
    return m ? m->boundingRect() : QRectF();
}

QPainterPath ZGILegend::shape() const
{
    QPainterPath path;
    if (const ZGIRectWithoutRotationWithArrow *frame = rectItem())
        path.addPath(frame->path());
    return path;
}

QVariant ZGILegend::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = ZGITextBase::itemChange(change, value);
    Q_D(ZGILegend);
    // This notice comes after the change, so the transform() read in redrawArrow() is already the
    // new one.
    if (change == QGraphicsItem::ItemTransformHasChanged && d)
        redrawArrow();
    return result;
}

void ZGILegend::followVisibility()
{
    // Shown only while both the legend and its shape's legend switch say so.
    const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend();
    if (legend)
        setVisible(legend->isVisible() && legend->isLegendVisible());
}

void ZGILegend::redrawArrow()
{
    Q_D(ZGILegend);
    ZGIRectWithoutRotationWithArrow *frame = rectItem();
    const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend();
    if (!d || !frame || !legend)
        return;
    if (!isVisible())
        return;
    auto clearArrow = [frame] {
        frame->setArrowLine(QLineF());
        frame->setArrowPainterPath(QPainterPath());
        frame->update();
    };
    // Without a shape to aim at, the arrow is drawn again on the next
    // trigger, whatever that finds.
    if (ZM::isHeavyOpInProgress()) {
        d->arrowInputsValid = false;
        clearArrow();
        return;
    }
    QGraphicsItem *parent = d->liveParent();
    if (!parent) {
        d->arrowInputsValid = false;
        clearArrow();
        return;
    }

    const QPainterPath parentShape = parent->shape();
    const QRectF parentBounds = parentShape.boundingRect();
    if (parentBounds.width() > 15000 && parentBounds.height() > 15000)
        return;

    const QPen pen = legend->pen();

    ZRotateAngle legendRotation;
    legendRotation.setAngle(rotation(), transformOriginPoint());
    QTransform rotationTransform;
    legendRotation.transform(&rotationTransform);
    const QTransform legendToParent = transform() * rotationTransform;
    const QPolygonF textPolygon = frame->shapeOfCenterRect().toFillPolygon(legendToParent);

    // The shape as it lies on the scene, its own rotation applied; the same
    // frame for the overlap test, the anchor and the subpaths.
    ZRotateAngle parentRotation;
    parentRotation.setAngle(parent->rotation(), parent->transformOriginPoint());
    QTransform parentTransform;
    parentRotation.transform(&parentTransform);

    ZGILegendPrivate::ShapeGeometry &geometry = d->shapeGeometry;
    bool sameShape = true;
    if (!d->shapeGeometryValid || geometry.transform != parentTransform || !sameStroke(geometry.pen, pen)
        || !samePath(geometry.shape, parentShape)) {
        geometry = ZGILegendPrivate::ShapeGeometry();
        geometry.shape = parentShape;
        geometry.transform = parentTransform;
        geometry.pen = pen;
        d->shapeGeometryValid = true;
        sameShape = false;
    }

    // Everything else the arrow depends on; all of it as last time means the
    // frame's arrow is already this one.
    ZGILegendPrivate::ArrowInputs inputs;
    inputs.legendToParent = legendToParent;
    inputs.frameToScene = frame->sceneTransform();
    inputs.textPolygon = textPolygon;
    if (const IZGItemBase *parentBase = dynamic_cast<const IZGItemBase *>(parent)) {
        if (const IZClassHasMeasurement *holder = dynamic_cast<const IZClassHasMeasurement *>(parentBase)) {
            if (const QSharedPointer<ZMeasurement> pm = holder->measurementBase())
                inputs.anchorPoint = pm->anchorPoint();
        }
    }
    inputs.notchSize = legend->notchSize();
    const ZGILegendPrivate::ArrowInputs &last = d->arrowInputs;
    if (sameShape && d->arrowInputsValid && last.legendToParent == inputs.legendToParent
        && last.frameToScene == inputs.frameToScene && last.textPolygon == inputs.textPolygon
        && last.anchorPoint == inputs.anchorPoint && last.notchSize == inputs.notchSize)
        return;
    d->arrowInputs = inputs;
    d->arrowInputsValid = true;
    const QPolygonF parentPolygon = parentShape.toFillPolygon(parentTransform);
    const QPolygonF textArea(textPolygon.boundingRect().adjusted(-20, -20, 20, 20));
    if (!parentPolygon.intersected(textArea).isEmpty()) {
        clearArrow();
        return;
    }

    QPolygonF anchor;
    if (const IZGItemBase *parentBase = dynamic_cast<const IZGItemBase *>(parent)) {
        bool parentInvertible = false;
        const QTransform parentInverse = parentTransform.inverted(&parentInvertible);
        anchor = parentBase->anchorForLegend(parentInvertible ? parentInverse.map(textPolygon) : textPolygon);
        anchor = parentTransform.map(anchor);
    }

    // Every line runs from the legend to the shape, so that the arrow head,
    // which sits at a line's second point, lands on the shape.
    QList<QLineF> candidates;
    if (!anchor.isEmpty()) {
        candidates << MathUtils::findArrowLine(textPolygon, anchor);
    } else {
        if (!geometry.haveWidened) {
            // The shape widened by the legend's pen: the arrow stops at the
            // outside of the shape's outline.
            QPainterPathStroker stroker;
            stroker.setJoinStyle(pen.joinStyle());
            stroker.setCapStyle(pen.capStyle());
            stroker.setDashOffset(pen.dashOffset());
            stroker.setDashPattern(pen.dashPattern());
            stroker.setMiterLimit(pen.miterLimit());
            stroker.setWidth(pen.widthF());
            geometry.stroke = stroker.createStroke(parentShape);
            geometry.haveWidened = true;
        }
        QList<QPolygonF> widenedSubpaths = geometry.shape.toSubpathPolygons(parentTransform);
        widenedSubpaths += geometry.stroke.toSubpathPolygons(parentTransform);
        for (const QPolygonF &subpath : widenedSubpaths) {
            const QLineF line = MathUtils::findArrowLine(textPolygon, subpath);
            if (line.length() > 0)
                candidates << line;
        }
    }
    QLineF parentLine;
    for (const QLineF &line : std::as_const(candidates)) {
        if (parentLine.isNull() || line.length() < parentLine.length())
            parentLine = line;
    }
    if (!(parentLine.length() > 0) || !finiteLine(parentLine)) {
        frame->setArrowPainterPath(QPainterPath());
        frame->setArrowLine(QLineF());
        frame->update();
        return;
    }

    bool invertible = false;
    const QTransform parentToLegend = legendToParent.inverted(&invertible);
    const QLineF itemLine = invertible ? parentToLegend.map(parentLine) : parentLine;

    if (lcLegendArrow().isDebugEnabled()) {
        QGraphicsScene *s = scene();
        qCDebug(lcLegendArrow) << "redrawArrow"
                               << "legend" << legend.data() << "anchor" << anchor << "textRect" << textPolygon
                               << "parentLine" << parentLine << "legendToParent" << legendToParent
                               << "parentToLegend" << parentToLegend << "invertible"
                               << (invertible ? "true" : "false") << "itemLine" << itemLine
                               << "rectItemSceneTransform" << frame->sceneTransform()
                               << "rectItemPreUpdateBounds" << frame->boundingRect() << "sceneRect"
                               << (s ? s->sceneRect() : QRectF());
    }

    QPainterPath head;
    ZMGeometryUtils::drawNotch(itemLine, ZM::Arrow, legend->notchSize(), head);
    // The frame takes the hit area in scene coordinates.
    frame->setArrowPainterPath(frame->sceneTransform().map(head));
    frame->setArrowLine(itemLine);
    frame->update();
}

void ZGILegend::fitLegendRect(const QString &text, double margin)
{
    const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend();
    if (!legend)
        return;
    // Measures the text in a document of its own, so the text being shown or edited is not
    // disturbed.
    QTextDocument document;
    document.setDefaultFont(legend->font());
    // The margin before the text: the document is laid out once less, with
    // the same result.
    document.setDocumentMargin(margin);
    document.setPlainText(text);
    // Setting the width to the ideal one fixes the layout before its size is read.
    document.setTextWidth(document.idealWidth());
    document.setUseDesignMetrics(true);
    QRectF rect = legend->rect();
    // Keeps the top left corner: a rectangle at (10, 20) with a document of 120 by 30 ends at
    // (130, 50), whatever its former size.
    rect.setSize(document.size());
    legend->setRect(rect);
}

void ZGILegend::updateLegendRectDisplay()
{
    if (const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend())
        fitLegendRect(legend->displayText(), 5);
}

// Fits the box to the plain text, which is what the editor starts with, and not to the display
// text shown otherwise.
void ZGILegend::updateLegendRectPlain()
{
    if (const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend())
        fitLegendRect(legend->plainText(), 5);
}

void ZGILegend::actionOnStartEdit()
{
    Q_D(ZGILegend);
    const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend();
    if (!legend)
        return;
    d->displayConnection.reset();
    d->editConnection = connect(this, &ZGITextBase::contentsChanged, this,
                                [this] { fitLegendRect(document()->toPlainText(), 6); });
    setTextToShow(legend->plainText());
    updateLegendRectPlain();
}

void ZGILegend::actionOnStopEdit()
{
    Q_D(ZGILegend);
    const QSharedPointer<ZMeasurementLegendBase> legend = measurementLegend();
    if (!legend)
        return;
    d->editConnection.reset();
    d->displayConnection = connect(legend.data(), &ZMeasurementLegendBase::displayTextChanged, this,
                                   [this](const QString &text) {
                                       setTextToShow(text);
                                       updateLegendRectDisplay();
                                   });
    legend->setPlainText(textToShow());
    setTextToShow(legend->displayText());
    updateLegendRectDisplay();
    textRectItem()->update(QRectF());
}

void ZGILegend::actionOnStartSelectionInteration() {}

void ZGILegend::actionOnStopSelectionInteration() {}
