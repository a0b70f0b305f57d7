#include "ZGITextImpl.h"

#include "ZGIShapeGeometry_p.h"
#include "ZGITextBase.h"
#include "ZGItemCursorFSM.h"

#include <ZMeasurementTextBase.h>

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextFrame>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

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

    // The lines a document of the item's configuration lays out, each block
    // in a layout of its own: the same glyphs at the same places, drawn the
    // way the document draws them.
    struct Lines
    {
        std::vector<std::unique_ptr<QTextLayout>> blocks;
        QSizeF size;
        // The root frame inside its side margins: the document's drawing
        // passes it to its blocks as their clip.
        QRectF frameInside;
    };

    bool layOut();
    void drawLines(QPainter *painter, const QRectF &exposed) const;

    ZConnection<QMetaObject::Connection> originConnection;
    ZConnection<QMetaObject::Connection> textColorConnection;
    ZConnection<QMetaObject::Connection> fontConnection;
    ZConnection<QMetaObject::Connection> rectConnection;
    ZConnection<QMetaObject::Connection> contentsConnection;
    ZConnection<QMetaObject::Connection> sizeConnection;
    ZGItemCursorFSM cursor;

    bool hasDocument = false;
    std::function<void(QTextDocument *)> documentMade;
    // Without a document: what it would hold.
    QString text;
    double lineHeight = -1; // none: the blocks keep Qt's line height
    QFont font;
    QColor color;
    Lines lines;
    bool linesValid = false;
};

namespace {

bool sameLine(const QTextLine &a, const QTextLine &b)
{
    return a.textStart() == b.textStart() && a.textLength() == b.textLength() && a.position() == b.position()
        && a.width() == b.width() && a.naturalTextWidth() == b.naturalTextWidth() && a.ascent() == b.ascent()
        && a.descent() == b.descent() && a.leading() == b.leading() && a.leadingIncluded() == b.leadingIncluded()
        && a.height() == b.height() && a.horizontalAdvance() == b.horizontalAdvance();
}

// The document the item would hold, configured as the item configures its
// own, with the text and line height given.
void fillDocument(QTextDocument *doc, const QString &text, const QFont &font, double lineHeight)
{
    doc->setDocumentMargin(ZGITextBase::documentMargin);
    doc->setDefaultFont(font);
    doc->setUseDesignMetrics(false);
    doc->setTextWidth(-1);
    doc->setPlainText(text);
    if (lineHeight >= 0) {
        QTextBlockFormat format;
        format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
        QTextCursor cursor(doc);
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(format);
    }
}

} // namespace

// Lays the text out in a document of its own for the moment and keeps its
// lines. False if a line came out other than the document's: then only the
// document can show it.
bool ZGITextImplPrivate::layOut()
{
    linesValid = true;
    lines = Lines();
    QTextDocument doc;
    fillDocument(&doc, text, font, lineHeight);
    lines.size = doc.size();
    QTextFrame *root = doc.rootFrame();
    const QTextFrameFormat frameFormat = root->frameFormat();
    lines.frameInside = doc.documentLayout()->frameBoundingRect(root).adjusted(frameFormat.leftMargin(), 0,
                                                                                -frameFormat.rightMargin(), 0);
    bool same = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *laidOut = block.layout();
        auto layout = std::make_unique<QTextLayout>(block.text(), font);
        layout->setTextOption(laidOut->textOption());
        layout->beginLayout();
        for (int i = 0; i < laidOut->lineCount(); ++i) {
            const QTextLine from = laidOut->lineAt(i);
            QTextLine line = layout->createLine();
            line.setLineWidth(from.width());
            line.setLeadingIncluded(from.leadingIncluded());
            line.setPosition(from.position());
        }
        layout->endLayout();
        layout->setPosition(laidOut->position());
        if (layout->lineCount() != laidOut->lineCount() || layout->boundingRect() != laidOut->boundingRect())
            same = false;
        for (int i = 0; same && i < laidOut->lineCount(); ++i)
            same = sameLine(layout->lineAt(i), laidOut->lineAt(i));
        // Shaped at the first drawing and kept, as the document's blocks.
        layout->setCacheEnabled(true);
        lines.blocks.push_back(std::move(layout));
    }
    return same;
}

// What QGraphicsTextItem::paint and the document's layout do for a plain
// text in one frame: the exposed rectangle clips, the frame and the blocks
// outside it are left out, and each block draws its lines in the text colour.
void ZGITextImplPrivate::drawLines(QPainter *painter, const QRectF &exposed) const
{
    if (exposed.isValid()
        && (0 > exposed.bottom() || lines.size.height() < exposed.top() || 0 > exposed.right()
            || lines.size.width() < exposed.left()))
        return;
    painter->save();
    if (exposed.isValid())
        painter->setClipRect(exposed, Qt::IntersectClip);
    const QRectF clip = exposed.isValid() ? (exposed & lines.frameInside) : lines.frameInside;
    painter->setPen(color);
    for (const std::unique_ptr<QTextLayout> &layout : lines.blocks) {
        const QRectF r = layout->boundingRect().translated(layout->position());
        if (exposed.isValid() && (r.bottom() < exposed.y() || r.top() > exposed.bottom()))
            continue;
        layout->draw(painter, QPointF(), {}, clip);
    }
    painter->restore();
}

ZGITextImpl::ZGITextImpl(QSharedPointer<ZMeasurementTextBase> measurement, bool documentOnDemand)
    : ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>(measurement)
    , d_impl(new ZGITextImplPrivate(this))
{
    Q_D(ZGITextImpl);
    ZMeasurementTextBase *m = measurement.data();
    // Creates the document and its layout; the item's own reaction to a new
    // document size is connected first, so the bounds below read the new size.
    QTextDocument *doc = documentOnDemand ? nullptr : document();
    d->hasDocument = doc;
    d->font = m->font();
    d->color = m->textColor();

    d->originConnection = QObject::connect(m, &ZMeasurementRectBase::transformOriginPointChanged, m,
                                           [this](const QPointF &) {
                                               refreshBoundingRect();
                                               update();
                                           },
                                           Qt::DirectConnection);
    d->fontConnection = QObject::connect(m, &ZMeasurementTextBase::fontChanged, m,
                                         [this](const QFont &font) {
                                             Q_D(ZGITextImpl);
                                             d->font = font;
                                             if (d->hasDocument)
                                                 setFont(font);
                                             d->linesValid = false;
                                             ensureLines();
                                             refreshBoundingRect();
                                             update();
                                         },
                                         Qt::DirectConnection);
    d->rectConnection = QObject::connect(m, &ZMeasurementRectBase::rectChanged, m,
                                         [this](const QRectF &rect) {
                                             setPos(ZGIShapeGeometry::finitePoint(rect.normalized().topLeft()));
                                             // Qt lays the whole document out again on every
                                             // call, even for the width it already has.
                                             if (d_func()->hasDocument) {
                                                 QTextDocument *doc = document();
                                                 if (doc->pageSize() != QSizeF(-1, -1))
                                                     doc->setTextWidth(-1);
                                             }
                                             refreshBoundingRect();
                                             update();
                                         },
                                         Qt::DirectConnection);
    d->textColorConnection = QObject::connect(m, &ZMeasurementTextBase::textColorChanged, m,
                                              [this](const QColor &color) {
                                                  Q_D(ZGITextImpl);
                                                  d->color = color;
                                                  if (d->hasDocument)
                                                      setDefaultTextColor(color);
                                                  update();
                                              },
                                              Qt::DirectConnection);
    if (doc)
        connectDocument(doc);

    setPos(ZGIShapeGeometry::finitePoint(m->rect().normalized().topLeft()));
    if (doc) {
        setFont(m->font());
        setDefaultTextColor(m->textColor());

        doc->setDocumentMargin(ZGITextBase::documentMargin);
        doc->setDefaultFont(m->font());
        doc->setUseDesignMetrics(false);
        doc->setTextWidth(-1);
        keepShapedText(doc);
    }

    stopTextInteraction();
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setUseMeasurementOpacity(false);
    setAcceptHoverEvents(true);
    ensureLines();
    refreshBoundingRect();
}

void ZGITextImpl::connectDocument(QTextDocument *doc)
{
    Q_D(ZGITextImpl);
    d->contentsConnection = QObject::connect(doc, &QTextDocument::contentsChanged, doc,
                                             [this] {
                                                 keepShapedText(document());
                                                 update();
                                             },
                                             Qt::DirectConnection);
    d->sizeConnection = QObject::connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                                         doc, [this](const QSizeF &) { refreshBoundingRect(); },
                                         Qt::DirectConnection);
}

ZGITextImpl::~ZGITextImpl()
{
    Q_D(ZGITextImpl);
    d->sizeConnection.reset();
    d->contentsConnection.reset();
}

bool ZGITextImpl::hasDocument() const
{
    Q_D(const ZGITextImpl);
    return d->hasDocument;
}

QTextDocument *ZGITextImpl::textDocument()
{
    makeDocument();
    return document();
}

void ZGITextImpl::setDocumentMadeHandler(std::function<void(QTextDocument *)> handler)
{
    Q_D(ZGITextImpl);
    d->documentMade = std::move(handler);
}

// The document the item would have had from the start, holding what it
// would hold now; drawn from here on.
void ZGITextImpl::makeDocument()
{
    Q_D(ZGITextImpl);
    if (d->hasDocument)
        return;
    d->hasDocument = true;
    QTextDocument *doc = document();
    connectDocument(doc);
    setFont(d->font);
    setDefaultTextColor(d->color);
    doc->setDocumentMargin(ZGITextBase::documentMargin);
    doc->setDefaultFont(d->font);
    doc->setUseDesignMetrics(false);
    doc->setTextWidth(-1);
    keepShapedText(doc);
    setPlainText(d->text);
    if (d->lineHeight >= 0)
        setLineHeight(d->lineHeight);
    d->text = QString();
    d->lines = ZGITextImplPrivate::Lines();
    d->linesValid = false;
    refreshBoundingRect();
    update();
    if (d->documentMade)
        d->documentMade(doc);
}

void ZGITextImpl::ensureLines()
{
    Q_D(ZGITextImpl);
    if (!d->hasDocument && !d->linesValid && !d->layOut())
        makeDocument();
}

QString ZGITextImpl::shownText() const
{
    Q_D(const ZGITextImpl);
    if (d->hasDocument)
        return toPlainText();
    // The document's own reading of the text (line breaks, spaces).
    QTextDocument doc;
    doc.setPlainText(d->text);
    return doc.toPlainText();
}

void ZGITextImpl::setShownText(const QString &text)
{
    Q_D(ZGITextImpl);
    if (d->hasDocument) {
        setPlainText(text);
        return;
    }
    // A new text starts with blocks of Qt's line height, as in a document.
    d->text = text;
    d->lineHeight = -1;
    d->linesValid = false;
    update();
}

void ZGITextImpl::setLineHeight(double height)
{
    Q_D(ZGITextImpl);
    if (!d->hasDocument) {
        d->lineHeight = height;
        d->linesValid = false;
        ensureLines();
        refreshBoundingRect();
        update();
        return;
    }
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::FixedHeight);
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    cursor.clearSelection();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

void ZGITextImpl::stopTextInteraction()
{
    Q_D(ZGITextImpl);
    if (d->hasDocument) {
        setTextInteractionFlags(Qt::NoTextInteraction);
        return;
    }
    // What Qt's setTextInteractionFlags(Qt::NoTextInteraction) does to the item.
    setFlags(flags() & ~(QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemAcceptsInputMethod));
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
    Q_D(const ZGITextImpl);
    if (d->hasDocument) {
        bounds |= QGraphicsTextItem::boundingRect();
    } else {
        if (!d->linesValid)
            const_cast<ZGITextImplPrivate *>(d)->layOut();
        bounds |= QRectF(QPointF(), d->lines.size);
    }
    // With the fixed line height the glyphs of the last line reach below its
    // line box by the part of the font height the line height leaves out.
    const double overflow = QFontMetricsF(d->font).height() * (1.0 - ZGITextBase::lineHeightFactor);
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

void ZGITextImpl::paintContent(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_D(ZGITextImpl);
    ensureLines();
    if (d->hasDocument)
        ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>::paintContent(painter, option, widget);
    else
        d->drawLines(painter, option->exposedRect);
}

QPainterPath ZGITextImpl::shape() const
{
    Q_D(const ZGITextImpl);
    if (d->hasDocument)
        return ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>::shape();
    // QGraphicsTextItem's: the document's rectangle.
    if (!d->linesValid)
        const_cast<ZGITextImplPrivate *>(d)->layOut();
    QPainterPath path;
    path.addRect(QRectF(QPointF(), d->lines.size));
    return path;
}

bool ZGITextImpl::sceneEvent(QEvent *event)
{
    // Qt's text item hands these to its document's control, and takes a
    // press or a release without one for a crash.
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::GraphicsSceneMouseDoubleClick:
    case QEvent::GraphicsSceneContextMenu:
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove:
    case QEvent::GraphicsSceneDragLeave:
    case QEvent::GraphicsSceneDrop:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::InputMethod:
        makeDocument();
        break;
    default:
        break;
    }
    return ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>::sceneEvent(event);
}

void ZGITextImpl::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // No dashed focus rectangle of QGraphicsTextItem.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~QStyle::State_HasFocus;
    ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>::paint(painter, &plain, widget);
}
