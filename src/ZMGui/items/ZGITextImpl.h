#pragma once

#include "IGItemPressableHoverable.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <QtCore/QScopedPointer>

#include <functional>

class ZMeasurementTextBase;
class ZGITextImplPrivate;

// The text of a text-like item: shows the text, is dragged and selected like
// any measurement item and is edited in place. It stands at the top-left
// corner of the measurement's rectangle; its lines keep their natural width.
//
// Made with its document on demand, the item holds no document until
// something needs one (editing, text interaction, an input event, a caller of
// textDocument()); until then it lays the text out as the document would
// and draws the same lines. A document, once made, stays.
class ZMGUI_EXPORT ZGITextImpl
    : public ZGItemBase<ZMeasurementTextBase, IGItemPressableHoverable<QGraphicsTextItem>>
{
public:
    explicit ZGITextImpl(QSharedPointer<ZMeasurementTextBase> measurement, bool documentOnDemand = false);
    ~ZGITextImpl() override;

    void setCursors(const QCursor &hovered, const QCursor &pressed);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QPainterPath shape() const override;

    // The document, made now if there is none yet.
    QTextDocument *textDocument();
    bool hasDocument() const;
    // Called once the document exists and holds the text, for whoever
    // follows the document's signals (set before it is made).
    void setDocumentMadeHandler(std::function<void(QTextDocument *)> handler);

    // What the document holds or would hold: the plain text, the text set
    // (the document's own conversions applied), and the fixed line height of
    // its blocks.
    QString shownText() const;
    void setShownText(const QString &text);
    void setLineHeight(double height);

    // Qt::NoTextInteraction without a document needs none.
    void stopTextInteraction();

protected:
    // The measurement's rectangle, widened to the laid-out text.
    QRectF calculateBoundingRect() const override;
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;
    bool sceneEvent(QEvent *event) override;
    void paintContent(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void makeDocument();
    void ensureLines();
    void connectDocument(QTextDocument *doc);

    QScopedPointer<ZGITextImplPrivate> d_impl;
    Q_DECLARE_PRIVATE_D(d_impl, ZGITextImpl)
};
