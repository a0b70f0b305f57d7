#include "ZGICircle3PEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"

#include <ZMeasurementRectBase.h>

class ZGICircle3PEditorPrivate : public ZGIEditorPrivate
{
public:
    ZConnection<> transformOriginConnection;
    ZConnection<> angleConnection;
};

ZGICircle3PEditor::ZGICircle3PEditor(QSharedPointer<ZMeasurementCircle3p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircle3p>(m, parent)
    , d_ptr(new ZGICircle3PEditorPrivate)
{
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Circle3PEditor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Circle3PEditor_P2"), {}},
        {PropertyType::p3, QStringLiteral("Circle3PEditor_P3"), {}},
    };
    if (m) {
        m->setShowConstructionGraphics(true);
    }
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    if (m) {
        ZMeasurementCircle3p *sender = m.data();
        d_func()->transformOriginConnection = QObject::connect(
            sender, &ZMeasurementRectBase::transformOriginPointChanged, sender,
        [this](QPointF origin) {
            setTransformOriginPoint(origin);
            d_func()->updateHandles();
        }, Qt::DirectConnection);
        // The circle's item turns by the measurement's angle; the editor
        // turns back by it, now and after every change (an undone rotation
        // too), so that the handles stay on their points.
        d_func()->angleConnection = QObject::connect(sender, &ZMeasurementRectBase::angleChanged, sender,
                                                     [this](double angle) { setRotation(angle); },
                                                     Qt::DirectConnection);
    }
    setHandlesChildEvents(false);
    if (m) {
        setTransformOriginPoint(m->transformOriginPoint());
        setRotation(m->angle());
    }
}

ZGICircle3PEditor::~ZGICircle3PEditor()
{
    d_func()->angleConnection.reset();
    d_func()->transformOriginConnection.reset();
    d_ptr.reset();
}

ZGItemHandleRect *ZGICircle3PEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGICircle3PEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGICircle3PEditor::handle3() const
{
    return d_func()->handleAt(2);
}

ZGICircle3PEditorPrivate *ZGICircle3PEditor::d_func()
{
    return d_ptr.data();
}

const ZGICircle3PEditorPrivate *ZGICircle3PEditor::d_func() const
{
    return d_ptr.data();
}
