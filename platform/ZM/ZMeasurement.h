#pragma once

#include "zm_global.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtCore/QScopedPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QVariant>
#include <QtGui/QBrush>
#include <QtGui/QCursor>
#include <QtGui/QPen>
#include <QtGui/QTransform>

class ZMeasurementPrivate;

// One measurement of the model. Every setter changes the value first and then
// signals the new value, and only on a real change; a geometry change ends
// with one geometryUpdated(). Geometry is kept in the measurement's own
// (unrotated) coordinates; rect-based kinds add their rotation on top.
class ZM_EXPORT ZMeasurement : public QObject, public QEnableSharedFromThis<ZMeasurement>
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)

public:
    Q_INVOKABLE ZMeasurement();
    ~ZMeasurement() override;

    QPen pen() const;
    QBrush brush() const;
    QColor penColor() const;
    double opacity() const;
    double zIndex() const;
    bool isVisible() const;
    bool isSelected() const;
    bool isCurrent() const;
    bool showConstructionGraphics() const;
    bool isLegendVisible() const;
    QCursor placeCursor() const;

    // The model link to the enclosing measurement (a group, a two-circle
    // measurement, the measured shape of a legend); not a QObject parent.
    QSharedPointer<ZMeasurement> parent() const;
    void setParent(const QSharedPointer<ZMeasurement> &parent);
    using QObject::setParent;
    // Measurements that named this one as parent (legends among them).
    QList<QWeakPointer<ZMeasurement>> child() const;

    // Extent in the measurement's own coordinates (for rect kinds: the
    // unrotated rectangle).
    virtual QRectF boundingRect() const;
    // Extent in the coordinates of the enclosing scene, rotation applied.
    virtual QRectF measurementBoundingRect() const;
    // Where a legend's arrow should point; (0, 0) means none.
    virtual QPointF anchorPoint() const;
    // A value a legend template can show as %key%; invalid when the kind
    // has no such value, or when a coordinate it is computed from is not
    // finite (never NaN, an infinity or a stand-in number).
    virtual QVariant legendValue(const QString &key) const;

    // Moves the geometry by t, with the signals of the equivalent setters.
    virtual void applyTransform(const QTransform &t);
    // The whole geometry as one value, so undo can restore it exactly.
    virtual QVariant geometryState() const;
    virtual void setGeometryState(const QVariant &state);

public Q_SLOTS:
    virtual void setSelected(bool selected);
    virtual void setCurrent(bool current);
    virtual void setPen(const QPen &pen);
    virtual void setBrush(const QBrush &brush);
    virtual void setOpacity(double opacity);
    virtual void setZIndex(double z);
    virtual void setVisible(bool visible);
    virtual void setShowConstructionGraphics(bool show);
    virtual void setLegendVisible(bool visible);
    void setPlaceCursor(const QCursor &cursor);

Q_SIGNALS:
    void geometryUpdated();
    void penChanged(QPen pen);
    void brushChanged(QBrush brush);
    void opacityChanged(double opacity);
    void zIndexChanged(double z);
    void visibleChanged(bool visible);
    void selectedChanged(bool selected);
    void currentChanged(bool current);
    void showConstructionGraphicsChanged(bool show);
    void penWidthFChanged(double width);
    void isLegendVisibleChanged(bool visible);

protected:
    // Called after the parent link changed; legends follow their parent here.
    virtual void parentChanged(const QSharedPointer<ZMeasurement> &parent);

private:
    Q_DECLARE_PRIVATE(ZMeasurement)
    QScopedPointer<ZMeasurementPrivate> d_ptr;
};
