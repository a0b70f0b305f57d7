#include "ZGITextImpl.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGITextBase.h"
#include "ZGItemCursorFSM.h"

#include <ZMeasurementTextBase.h>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace {

// A document's blocks drop their shaped glyphs after each layout, and every
// paint shapes the text again. The text changes far less often than it is
// painted: the blocks keep what they shaped until their text changes.
void keepShapedText(QTextDocument *doc)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (QTextLayout *layout = block.layout())
            layout->setCacheEnabled(true);
    }
}

} // namespace

class ZGITextImplPrivate
{
public:
    ZGITextImplPrivate(ZGITextImpl *q)
        : cursor(q, q, QCursor(Qt::OpenHandCursor), QCursor(Qt::ClosedHandCursor))
    {
    }

    ZConnection<QMetaObject::Connection> originConnection;
    ZConnection<QMetaObject::Connection> textColorConnection;
    ZConnection<QMetaObject::Connection> fontConnection;
    ZConnection<QMetaObject::Connection> rectConnection;
    ZConnection<QMetaObject::Connection> contentsConnection;
    ZConnection<QMetaObject::Connection> sizeConnection;
    ZGItemCursorFSM cursor;
};

ZGITextImpl::ZGITextImpl(QSharedPointer<ZMeasurementTextBase> measurement)
    : ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>(measurement)
    , d_impl(new ZGITextImplPrivate(this))
{
    Q_D(ZGITextImpl);
    ZMeasurementTextBase *m = measurement.data();
    // Creates the document and its layout; the item's own reaction to a new
    // document size is connected first, so the bounds below read the new size.
    QTextDocument *doc = document();

    d->originConnection = QObject::connect(m, &ZMeasurementRectBase::transformOriginPointChanged, m,
                                           [this](const QPointF &) {
                                               refreshBoundingRect();
                                               update();
                                           },
                                           Qt::DirectConnection);
    d->fontConnection = QObject::connect(m, &ZMeasurementTextBase::fontChanged, m,
                                         [this](const QFont &font) {
                                             setFont(font);
                                             refreshBoundingRect();
                                             update();
                                         },
                                         Qt::DirectConnection);
    d->rectConnection = QObject::connect(m, &ZMeasurementRectBase::rectChanged, m,
                                         [this](const QRectF &rect) {
                                             setPos(ZGIShapeGeometry::finitePoint(rect.normalized().topLeft()));
                                             // Qt lays the whole document out again on every
                                             // call, even for the width it already has.
                                             QTextDocument *doc = document();
                                             if (doc->pageSize() != QSizeF(-1, -1))
                                                 doc->setTextWidth(-1);
                                             refreshBoundingRect();
                                             update();
                                         },
                                         Qt::DirectConnection);
    d->textColorConnection = QObject::connect(m, &ZMeasurementTextBase::textColorChanged, m,
                                              [this](const QColor &color) {
                                                  setDefaultTextColor(color);
                                                  update();
                                              },
                                              Qt::DirectConnection);
    d->contentsConnection = QObject::connect(doc, &QTextDocument::contentsChanged, doc,
                                             [this] {
                                                 keepShapedText(document());
                                                 update();
                                             },
                                             Qt::DirectConnection);
    d->sizeConnection = QObject::connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                                         doc, [this](const QSizeF &) { refreshBoundingRect(); },
                                         Qt::DirectConnection);

    setPos(ZGIShapeGeometry::finitePoint(m->rect().normalized().topLeft()));
    setFont(m->font());
    setDefaultTextColor(m->textColor());

    doc->setDocumentMargin(ZGITextBase::documentMargin);
    doc->setDefaultFont(m->font());
    doc->setUseDesignMetrics(false);
    doc->setTextWidth(-1);
    keepShapedText(doc);

    setTextInteractionFlags(Qt::NoTextInteraction);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setUseMeasurementOpacity(false);
    setAcceptHoverEvents(true);
    refreshBoundingRect();
}

ZGITextImpl::~ZGITextImpl()
{
    Q_D(ZGITextImpl);
    d->sizeConnection.reset();
    d->contentsConnection.reset();
}

void ZGITextImpl::setCursors(const QCursor &hovered, const QCursor &pressed)
{
    Q_D(ZGITextImpl);
    d->cursor.setHoveredCursor(hovered);
    d->cursor.setPressedCursor(pressed);
}

QRectF ZGITextImpl::calculateBoundingRect() const
{
    const QSharedPointer<ZMeasurementTextBase> m = measurement();
    if (!m)
        return QRectF();
    const QRectF rect = m->rect().normalized();
    QRectF bounds(0, 0, rect.width(), rect.height());
    // Lines keep their natural width, so text may reach past the rectangle.
    bounds |= QGraphicsTextItem::boundingRect();
    // With the fixed line height the glyphs of the last line reach below its
    // line box by the part of the font height the line height leaves out.
    const double overflow = QFontMetricsF(font()).height() * (1.0 - ZGITextBase::lineHeightFactor);
    return bounds.adjusted(-1, -1, 1, std::max(0.0, overflow) + 1);
}

QVariant ZGITextImpl::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    // A click on the frame deselects every other item of the scene, the text
    // among them; the measurement stays selected as long as one of its parts
    // (the group, the frame, the text) does.
    if (change == QGraphicsItem::ItemSelectedHasChanged && !value.toBool()) {
        if (QGraphicsItem *group = parentItem()) {
            bool otherPartSelected = group->isSelected();
            for (QGraphicsItem *part : group->childItems())
                otherPartSelected = otherPartSelected || (part != this && part->isSelected());
            if (otherPartSelected)
                return IGItemPressableHoverable<QGraphicsTextItem>::itemChange(change, value);
        }
    }
    return ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>::itemChange(change, value);
}

void ZGITextImpl::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // No dashed focus rectangle of QGraphicsTextItem.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_HasFocus;
    ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>::paint(painter, &plain, widget);
}
