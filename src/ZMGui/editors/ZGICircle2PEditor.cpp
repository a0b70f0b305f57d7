#include "ZGICircle2PEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"

#include <ZMeasurementRectBase.h>

class ZGICircle2PEditorPrivate : public ZGIEditorPrivate
{
public:
    ZConnection<> transformOriginConnection;
    ZConnection<> angleConnection;
};

ZGICircle2PEditor::ZGICircle2PEditor(QSharedPointer<ZMeasurementCircle2p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircle2p>(m, parent)
    , d_ptr(new ZGICircle2PEditorPrivate)
{
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Circle2PEditor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Circle2PEditor_P2"), {}},
    };
    if (m) {
        m->setShowConstructionGraphics(true);
    }
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    if (m) {
        ZMeasurementCircle2p *sender = m.data();
        d_func()->transformOriginConnection = QObject::connect(
            sender, &ZMeasurementRectBase::transformOriginPointChanged, sender,
        [this](QPointF origin) { setTransformOriginPoint(origin); }, Qt::DirectConnection);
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

ZGICircle2PEditor::~ZGICircle2PEditor()
{
    d_func()->angleConnection.reset();
    d_func()->transformOriginConnection.reset();
    d_ptr.reset();
}

ZGItemHandleRect *ZGICircle2PEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGICircle2PEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGICircle2PEditorPrivate *ZGICircle2PEditor::d_func()
{
    return d_ptr.data();
}

const ZGICircle2PEditorPrivate *ZGICircle2PEditor::d_func() const
{
    return d_ptr.data();
}
