/*
 * Keeps the style, flags and parent link that the measurement kinds share, in a private data
 * object reached through d_func(). A style or flag setter compares, stores and then emits, so a
 * slot that reads the getter back already sees the new value. The parent link is stored on both
 * sides as weak references, and setParent() is where the two sides are kept in step. The geometry
 * methods are neutral defaults that a kind overrides, while legendValue() supplies the caption and
 * serves as the fallback for keys a kind does not answer itself.
 */
#include "ZMeasurement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QWeakPointer>

#include <optional>

class ZMeasurementPrivate
{
public:
    QPen pen = QPen(QColor(0, 200, 0), 2.0);
    QBrush brush;
    double opacity = 1.0;
    double zIndex = 0.0;
    bool visible = true;
    bool selected = false;
    bool current = false;
    bool construction = false;
    bool legendVisible = true;
    // Empty until setPlaceCursor() is called; placeCursor() then falls back to a cross.
    std::optional<QCursor> placeCursor;
    // Weak in both directions, so the links form no ownership cycle and keep no measurement alive;
    // the shared pointers must be held elsewhere.
    QWeakPointer<ZMeasurement> parent;
    // May contain expired entries: child() skips them, and setParent() drops them when it adds a
    // new child.
    QList<QWeakPointer<ZMeasurement>> children;
};

ZMeasurement::ZMeasurement() : d_ptr(new ZMeasurementPrivate) {}

// Defined here because QScopedPointer needs the complete ZMeasurementPrivate type to delete it.
ZMeasurement::~ZMeasurement() = default;

QPen ZMeasurement::pen() const
{
    return d_func()->pen;
}

QBrush ZMeasurement::brush() const
{
    return d_func()->brush;
}

QColor ZMeasurement::penColor() const
{
    return d_func()->pen.color();
}

double ZMeasurement::opacity() const
{
    return d_func()->opacity;
}

double ZMeasurement::zIndex() const
{
    return d_func()->zIndex;
}

bool ZMeasurement::isVisible() const
{
    return d_func()->visible;
}

bool ZMeasurement::isSelected() const
{
    return d_func()->selected;
}

bool ZMeasurement::isCurrent() const
{
    return d_func()->current;
}

bool ZMeasurement::showConstructionGraphics() const
{
    return d_func()->construction;
}

bool ZMeasurement::isLegendVisible() const
{
    return d_func()->legendVisible;
}

QCursor ZMeasurement::placeCursor() const
{
    // Built on demand: a QCursor wants a GUI application.
    return d_func()->placeCursor.value_or(QCursor(Qt::CrossCursor));
}

// Stores the cursor without a comparison or a signal, unlike the style and flag setters.
void ZMeasurement::setPlaceCursor(const QCursor &cursor)
{
    d_func()->placeCursor = cursor;
}

QSharedPointer<ZMeasurement> ZMeasurement::parent() const
{
    // Null both when no parent was set and when the parent has since been destroyed.
    return d_func()->parent.toStrongRef();
}

void ZMeasurement::setParent(const QSharedPointer<ZMeasurement> &parent)
{
    Q_D(ZMeasurement);
    const QSharedPointer<ZMeasurement> old = d->parent.toStrongRef();
    // An expired parent reads as null here, so clearing the link after the parent has died returns
    // early and parentChanged() is not called.
    if (old == parent)
        return;
    if (parent.data() == this) {
        qWarning("ZMeasurement::setParent: a measurement cannot be its own parent");
        return;
    }
    // Null when no QSharedPointer owns this object, for example inside a constructor. The upward
    // link is then still stored, but neither child list is touched.
    const QSharedPointer<ZMeasurement> self = sharedFromThis();
    if (old && self)
        old->d_func()->children.removeAll(self.toWeakRef());
    d->parent = parent;
    if (parent && self) {
        auto &list = parent->d_func()->children;
        // A destroyed child does not take itself off this list, so dead entries are cleared out
        // whenever a new child arrives.
        list.removeIf([](const QWeakPointer<ZMeasurement> &w) { return w.isNull(); });
        list.append(self.toWeakRef());
    }
    // Called last, when both sides of the link are updated, so an override can already query
    // parent(). The argument is null when the measurement was detached.
    parentChanged(parent);
}

// Returns weak references, so an entry can still expire after the call; take a strong reference
// before using it.
QList<QWeakPointer<ZMeasurement>> ZMeasurement::child() const
{
    QList<QWeakPointer<ZMeasurement>> result;
    for (const auto &w : d_func()->children)
        if (!w.isNull())
            result.append(w);
    return result;
}

void ZMeasurement::parentChanged(const QSharedPointer<ZMeasurement> &) {}

QRectF ZMeasurement::boundingRect() const
{
    return QRectF();
}

QRectF ZMeasurement::measurementBoundingRect() const
{
    // Reaches the kind's own boundingRect() through the virtual call. A kind that adds a rotation
    // has to override this, since none is applied here.
    return boundingRect();
}

QPointF ZMeasurement::anchorPoint() const
{
    return QPointF();
}

QVariant ZMeasurement::legendValue(const QString &key) const
{
    if (key != QLatin1String("caption"))
        return QVariant();
    // The kind's name as the tools show it; the nearest known base class
    // answers for kinds without a name of their own.
    static const QHash<QByteArray, const char *> captions = {
        {"ZMeasurementAngle", QT_TRANSLATE_NOOP("QObject", "Angle")},
        {"ZMeasurementAngle4P", QT_TRANSLATE_NOOP("QObject", "Angle")},
        {"ZMeasurementArc", QT_TRANSLATE_NOOP("QObject", "Arc")},
        {"ZMeasurementTwoCircle", QT_TRANSLATE_NOOP("QObject", "Two circles")},
        {"ZMeasurementRing", QT_TRANSLATE_NOOP("QObject", "Ring")},
        {"ZMeasurementCircle", QT_TRANSLATE_NOOP("QObject", "Circle")},
        {"ZMeasurementEllipse", QT_TRANSLATE_NOOP("QObject", "Ellipse")},
        {"ZMeasurementParallel", QT_TRANSLATE_NOOP("QObject", "Parallel")},
        {"ZMeasurementPoint", QT_TRANSLATE_NOOP("QObject", "Point")},
        {"ZMeasurementPolyLine", QT_TRANSLATE_NOOP("QObject", "Polyline")},
        {"ZMeasurementPolygon", QT_TRANSLATE_NOOP("QObject", "Polygon")},
        {"ZMeasurementRect", QT_TRANSLATE_NOOP("QObject", "Rectangle")},
        {"ZMeasurementMicrometer", QT_TRANSLATE_NOOP("QObject", "Micrometer")},
        {"ZMeasurementSegment", QT_TRANSLATE_NOOP("QObject", "Segment")},
        {"ZMeasurementSegment3p", QT_TRANSLATE_NOOP("QObject", "Segment")},
        {"ZMeasurementGroup", QT_TRANSLATE_NOOP("QObject", "Group")},
    };
    // metaObject() is virtual, so the walk starts at the object's real class and goes up to
    // QObject. The names are matched exactly, so renaming a measurement class means changing its
    // key in the table too.
    for (const QMetaObject *mo = metaObject(); mo; mo = mo->superClass()) {
        const auto it = captions.constFind(QByteArray(mo->className()));
        // The static table holds the source texts only. Translating at each call lets the caption
        // follow a language change.
        if (it != captions.constEnd())
            return QCoreApplication::translate("QObject", *it);
    }
    return QVariant();
}

void ZMeasurement::applyTransform(const QTransform &) {}

QVariant ZMeasurement::geometryState() const
{
    return QVariant();
}

void ZMeasurement::setGeometryState(const QVariant &) {}

void ZMeasurement::setSelected(bool selected)
{
    Q_D(ZMeasurement);
    // Returning on an equal value also stops a signal loop when two objects mirror each other's
    // selection.
    if (d->selected == selected)
        return;
    d->selected = selected;
    emit selectedChanged(selected);
}

void ZMeasurement::setCurrent(bool current)
{
    Q_D(ZMeasurement);
    if (d->current == current)
        return;
    d->current = current;
    emit currentChanged(current);
}

void ZMeasurement::setPen(const QPen &pen)
{
    Q_D(ZMeasurement);
    if (d->pen == pen)
        return;
    // The old width has to be read before the pen is overwritten. Going from width 2.0 to 3.0
    // emits both signals, while a change of colour alone emits just penChanged().
    const double oldWidth = d->pen.widthF();
    d->pen = pen;
    emit penChanged(pen);
    if (oldWidth != pen.widthF())
        emit penWidthFChanged(pen.widthF());
}

void ZMeasurement::setBrush(const QBrush &brush)
{
    Q_D(ZMeasurement);
    if (d->brush == brush)
        return;
    d->brush = brush;
    emit brushChanged(brush);
}

void ZMeasurement::setOpacity(double opacity)
{
    Q_D(ZMeasurement);
    // Compared exactly and stored as given, with no clamping to the range 0 to 1.
    if (d->opacity == opacity)
        return;
    d->opacity = opacity;
    emit opacityChanged(opacity);
}

void ZMeasurement::setZIndex(double z)
{
    Q_D(ZMeasurement);
    if (d->zIndex == z)
        return;
    d->zIndex = z;
    emit zIndexChanged(z);
}

void ZMeasurement::setVisible(bool visible)
{
    Q_D(ZMeasurement);
    if (d->visible == visible)
        return;
    d->visible = visible;
    emit visibleChanged(visible);
}

void ZMeasurement::setShowConstructionGraphics(bool show)
{
    Q_D(ZMeasurement);
    if (d->construction == show)
        return;
    d->construction = show;
    emit showConstructionGraphicsChanged(show);
}

void ZMeasurement::setLegendVisible(bool visible)
{
    Q_D(ZMeasurement);
    if (d->legendVisible == visible)
        return;
    d->legendVisible = visible;
    emit isLegendVisibleChanged(visible);
}
