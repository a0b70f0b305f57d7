/*
 * Lets the two ends of a segment be dragged, one property change per move. onHandleMoved computes
 * the new end from the fixed end and the cursor and pushes it; the measurement's p1Changed and
 * p2Changed signals then call placeHandles, which sets both handles from the stored points. The
 * same path serves changes that come from elsewhere, so handle positions are never a source of
 * truth.
 */
#include "ZGISegmentEditor.h"

#include "IGItemProxy.h"
#include "ZGIEditorSupport.h"
#include "ZGIHandlePlacement.h"
#include "ZGItemHandleRect.h"

#include <ZMGeometryUtils.h>

template <class H>
ZGISegmentEditor<H>::ZGISegmentEditor(QSharedPointer<ZMeasurementSegment> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementSegment>(m, parent)
    , handleP1(new H(this, ZGItemHandleRect::cursorCross(), ZGItemHandleRect::cursorCross(), false))
    , handleP2(new H(this, ZGItemHandleRect::cursorCross(), ZGItemHandleRect::cursorCross(), false))
{
    ZGIEditorSupport::keepFocusWhenPressed(handleP1);
    ZGIEditorSupport::keepFocusWhenPressed(handleP2);
    // Placed before posChanged is connected, so this first placement cannot come back as an edit.
    placeHandles();

    // The moves end with the handles, which the group deletes.
    IGItemProxy *proxy1 = handleP1->proxy();
    QObject::connect(proxy1, &IGItemProxy::posChanged, proxy1,
                     [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onHandleMoved(true, pos, mods); },
                     Qt::DirectConnection);
    IGItemProxy *proxy2 = handleP2->proxy();
    QObject::connect(proxy2, &IGItemProxy::posChanged, proxy2,
                     [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onHandleMoved(false, pos, mods); },
                     Qt::DirectConnection);

    // The context object of these connections is the measurement, which may outlive the editor.
    // They are therefore stored, so that the destructor can cut them.
    if (m) {
        ZMeasurementSegment *sender = m.data();
        p1Connection = QObject::connect(sender, &ZMeasurementSegment::p1Changed, sender,
                                        [this](QPointF) { placeHandles(); }, Qt::DirectConnection);
        p2Connection = QObject::connect(sender, &ZMeasurementSegment::p2Changed, sender,
                                        [this](QPointF) { placeHandles(); }, Qt::DirectConnection);
    }
    macroConnections << bindEditorHandleToMacro(handleP1, QStringLiteral("SegmentEditor_P1"));
    macroConnections << bindEditorHandleToMacro(handleP2, QStringLiteral("SegmentEditor_P2"));

    setHandlesChildEvents(false);
    ZGIEditorSupport::showStatusTip("Press \"Ctrl\" to modify segment with step 15 degrees.");
}

template <class H>
ZGISegmentEditor<H>::~ZGISegmentEditor()
{
    // The lambdas capture this, so they must not fire once the editor is being taken apart.
    macroConnections.clear();
    p2Connection.reset();
    p1Connection.reset();
}

template <class H>
void ZGISegmentEditor<H>::placeHandles()
{
    const QSharedPointer<ZMeasurementSegment> m = measurement();
    if (!m)
        return;
    const QPointF p1 = m->p1();
    const QPointF p2 = m->p2();
    // The last argument is the end where the handle sits, the one before it the opposite end that
    // gives the direction. Both handles are placed on a change of either point, because moving one
    // end also turns the handle at the other.
    ZM::placeRectHandle(handleP1, p2, p1);
    ZM::placeRectHandle(handleP2, p1, p2);
}

template <class H>
void ZGISegmentEditor<H>::onHandleMoved(bool firstEnd, const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementSegment> m = measurement();
    if (!m)
        return;
    // The line starts at the end that is not dragged, and setAngle keeps start and length. With
    // the fixed end at (0,0) and the cursor at (100,-10), the length is about 100.5; if the angle
    // is rounded to 0, the new end is about (100.5, 0). Without Ctrl, line.p2() is the cursor
    // position unchanged.
    QLineF line(firstEnd ? m->p2() : m->p1(), pos);
    if (modifiers.testFlag(Qt::ControlModifier))
        line.setAngle(ZMGeometryUtils::roundAngleToRotateWithCtrl(line.angle()));
    // The handles follow through the point signals.
    ZGIEditorSupport::pushPropertyChange(m, firstEnd ? PropertyType::p1 : PropertyType::p2, QVariant(line.p2()));
}

// The members are defined in this source file, so the header's extern declaration relies on this
// instantiation.
template class ZGISegmentEditor<ZGItemHandleRect>;
