#pragma once

// Helpers shared by the editor tests.

#include "ZEditorTestApplication.h"

#include <IGItem.h>
#include <IGItemProxy.h>
#include <ZGItemHandleCircle.h>
#include <ZGItemHandleRect.h>

#include <ZMeasurement.h>

#include <QtCore/QMetaProperty>
#include <QtGui/QPolygonF>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsItemGroup>
#include <QtWidgets/QGraphicsScene>

#include <cmath>
#include <functional>

namespace EditorTest {

inline ZEditorTestApplication *app()
{
    return ZEditorTestApplication::instance();
}

// A drag as the handle reports it: press, moves, release.
inline void press(IGItem *h, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Q_EMIT h->proxy()->pressed(button, mods);
}

inline void move(IGItem *h, const QPointF &pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Q_EMIT h->proxy()->posChanged(pos, mods);
}

inline void release(IGItem *h, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Q_EMIT h->proxy()->released(button, mods);
}

// The handle among the editor's children, in creation order.
inline IGItem *childHandle(QGraphicsItem *editor, int index)
{
    const QList<QGraphicsItem *> children = editor->childItems();
    if (index < 0 || index >= children.size())
        return nullptr;
    if (auto rect = dynamic_cast<ZGItemHandleRect *>(children.at(index)))
        return rect;
    return dynamic_cast<ZGItemHandleCircle *>(children.at(index));
}

inline QString number(double v, int digits)
{
    if (qAbs(v) < 1e-9)
        v = 0.0;
    return QString::number(v, 'g', digits);
}

inline QString valueText(const QVariant &v, int digits)
{
    switch (v.metaType().id()) {
    case QMetaType::QPointF: {
        const QPointF p = v.toPointF();
        return QStringLiteral("(%1,%2)").arg(number(p.x(), digits), number(p.y(), digits));
    }
    case QMetaType::QRectF: {
        const QRectF r = v.toRectF();
        return QStringLiteral("(%1,%2 %3x%4)")
            .arg(number(r.x(), digits), number(r.y(), digits), number(r.width(), digits), number(r.height(), digits));
    }
    case QMetaType::Double:
        return number(v.toDouble(), digits);
    default:
        if (v.canConvert<QPolygonF>()) {
            QStringList points;
            for (const QPointF &p : v.value<QPolygonF>())
                points << valueText(QVariant(p), digits);
            return points.join(QLatin1Char(' '));
        }
        return v.toString();
    }
}

// The measurement's own geometry properties as "name=value" (those of its
// kind, not ZMeasurement's), with 6 significant digits to read or 17 to
// compare exactly.
inline QStringList state(const ZMeasurement *m, int digits = 6)
{
    QStringList out;
    const QMetaObject *meta = m->metaObject();
    for (int i = ZMeasurement::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const int type = p.metaType().id();
        if (type != QMetaType::QPointF && type != QMetaType::QRectF && type != QMetaType::Double
            && type != qMetaTypeId<QPolygonF>())
            continue;
        out << QStringLiteral("%1=%2").arg(QLatin1String(p.name()), valueText(p.read(m), digits));
    }
    return out;
}

inline bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

using Make = std::function<QSharedPointer<ZMeasurement>()>;
using Build = std::function<QGraphicsItem *(const QSharedPointer<ZMeasurement> &, QGraphicsItemGroup *)>;
using Pick = std::function<IGItem *(QGraphicsItem *)>;


template <class M>
Make measurement(QList<QPair<const char *, QVariant>> values)
{
    return [values]() {
        auto m = QSharedPointer<M>::create();
        for (const auto &v : values)
            m->setProperty(v.first, v.second);
        return QSharedPointer<ZMeasurement>(m);
    };
}

template <class E, class M>
Build editor()
{
    return [](const QSharedPointer<ZMeasurement> &m, QGraphicsItemGroup *parent) -> QGraphicsItem * {
        return new E(qSharedPointerObjectCast<M>(m), parent);
    };
}

inline Pick child(int index)
{
    return [index](QGraphicsItem *e) { return childHandle(e, index); };
}

template <class E>
Pick accessor(ZGItemHandleRect *(E::*get)() const)
{
    return [get](QGraphicsItem *e) -> IGItem * { return (dynamic_cast<E *>(e)->*get)(); };
}

// A scene with a parent group for editors built without a wrapper.
struct Scene
{
    Scene()
    {
        parent = new QGraphicsItemGroup;
        scene.addItem(parent);
    }
    QGraphicsScene scene;
    QGraphicsItemGroup *parent;
};

} // namespace EditorTest
