#pragma once

#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtWidgets/QGraphicsItemGroup>

class QAbstractGraphicsShapeItem;
class QGraphicsSceneMouseEvent;
class QTextDocument;
class ZGITextBasePrivate;
class ZMeasurementTextBase;

// The base of the text-like items: a group of a frame (made by the subclass,
// drawn underneath) and the text (ZGITextImpl, drawn on top). The group
// follows the measurement's z index, rotation and transform origin and is
// never dragged itself; the text and the frame are.
//
// Editing starts with a double click on the text or the frame, the caret at
// the clicked character, or with beginEdit(), all text selected; it stops
// when the text loses focus other than to a popup. What is typed reaches the
// measurement only through the subclass, which follows contentsChanged().
// Lines have a fixed height derived from the measurement's font.
class ZMGUI_EXPORT ZGITextBase : public QObject, public ZGItemBase<ZMeasurementTextBase, QGraphicsItemGroup>
{
    Q_OBJECT

public:
    static constexpr double textFrameZValue = 0.4;
    static constexpr double textItemZValue = 0.6;
    static constexpr double documentMargin = 3.0;
    static constexpr double lineHeightFactor = 0.8;

    ~ZGITextBase() override;

    virtual void beginEdit();

    QString textToShow() const;
    Q_INVOKABLE void setTextToShow(const QString &text);
    QTextDocument *document() const;

    bool isTextLike() const override;

Q_SIGNALS:
    void contentsChanged();

protected:
    // Whether the text holds its document from the start or only once
    // something needs it (editing, text interaction, input, document()); it
    // looks the same either way.
    enum class DocumentMode { FromStart, OnDemand };

    // The frame must be an item-base instance over the same measurement.
    ZGITextBase(QSharedPointer<ZMeasurementTextBase> measurement, QAbstractGraphicsShapeItem *frame,
                DocumentMode mode = DocumentMode::FromStart);

    virtual void onBeginEditByEvent(QGraphicsSceneMouseEvent *event);
    virtual void onStopEdit();
    virtual bool onStartSelectionByEvent(QGraphicsSceneMouseEvent *event);
    virtual void onStopSelection();
    virtual void actionOnStartEdit() = 0;
    virtual void actionOnStopEdit() = 0;
    virtual void actionOnStartSelectionInteration() = 0;
    virtual void actionOnStopSelectionInteration() = 0;

    QAbstractGraphicsShapeItem *textRectItem() const;

    // The frame's bounds with a margin of 5.
    QRectF calculateBoundingRect() const override;
    bool sceneEventFilter(QGraphicsItem *watched, QEvent *event) override;
    bool sceneEvent(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;

private:
    void initTextItemOnStartEdit();
    void initTextItemOnStopEdit();
    void initRectItemOnStartEdit();
    void initRectItemOnStopEdit();
    void updateMetric();
    bool isEditing() const;

    QScopedPointer<ZGITextBasePrivate> d_text;
    Q_DECLARE_PRIVATE_D(d_text, ZGITextBase)
};
