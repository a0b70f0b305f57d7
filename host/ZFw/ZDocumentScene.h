#pragma once

#include "zfw_global.h"

#include <ISceneInterface.h>
#include <ISceneItemModel.h>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtWidgets/QGraphicsScene>

#include <memory>

class QGraphicsPixmapItem;
class ZApplicationUndoStack;
class ZDocument;
class ZMeasurePlacement;
class ZMeasurement;
class ZMeasurementLegendBase;
class ZSceneLayer;

// The scene of a document window: the document's image at the bottom, at
// the scene origin, one scene unit per pixel; measurements go above it.
//
// It keeps the document's undo stack: the steps of its measurements, which
// go when the window closes. What the items push to the application's undo
// stack while the scene handles an event lands on it.
//
// It is the scene the measurement tools work on: it keeps which scene item
// shows which measurement, shows and hides measurements through the tool
// registry, keeps the current measurement (the one with its editor; a
// selected measurement becomes current) and hosts the placement in progress:
// until the placer has its first left press, the scene hands that press to
// it and takes Escape or a right click as a cancel.
class ZFW_EXPORT ZDocumentScene : public QGraphicsScene, public ISceneInterface, public ISceneItemModel
{
    Q_OBJECT

public:
    explicit ZDocumentScene(ZDocument *document, QObject *parent = nullptr);
    ~ZDocumentScene() override;

    ZDocument *document() const;
    QGraphicsPixmapItem *imageItem() const;

    // ISceneItemModel
    void addRelation(const Relation &relation) override;
    void removeRelation(const Relation &relation) override;
    void clearRelations() override;
    QList<Relation> relations() const override;
    bool containsMeasurement(QSharedPointer<ZMeasurement> measurement) const override;
    QList<QSharedPointer<ZMeasurement>> measurements() const override;
    QSharedPointer<ZMeasurement> measurementOf(const IGraphicsItem *item) const override;
    Relation relationOf(QSharedPointer<ZMeasurement> measurement) const override;
    IGraphicsItem *graphicsItemOf(QSharedPointer<ZMeasurement> measurement) const override;
    QList<IGraphicsItem *> graphicsItems() const override;

    // Shows the measurement (and its legend, when given) through its tool's
    // scene item; null, with nothing shown, when no tool shows it. Showing a
    // shown measurement gives its item back.
    IGraphicsItem *showMeasurement(const QSharedPointer<ZMeasurement> &measurement,
                                   const QSharedPointer<ZMeasurementLegendBase> &legend = {});
    // Takes the measurement and its legend off the scene, deleting their
    // items (and the editor with them).
    void hideMeasurement(const QSharedPointer<ZMeasurement> &measurement);
    // The legend shown with the measurement, if any.
    QSharedPointer<ZMeasurementLegendBase> legendOf(const QSharedPointer<ZMeasurement> &measurement) const;

    QSharedPointer<ZMeasurement> currentMeasurement() const;

    // The document's undo stack.
    ZApplicationUndoStack *undoStack() const;

    // Adding and removing as undoable steps on the document's undo stack.
    void addMeasurementUndoable(const QSharedPointer<ZMeasurement> &measurement,
                                const QSharedPointer<ZMeasurementLegendBase> &legend);
    // Removes the current measurement; false when there is none.
    bool removeCurrentMeasurement();

    // The placement in progress (owned by the scene), or null. A new one
    // cancels the one before.
    ZMeasurePlacement *placement() const;
    // Starts placing a new measurement of the tool; null (and nothing
    // started) when the tool cannot be placed.
    ZMeasurePlacement *beginPlacement(const QString &className);
    // Cancels the placement in progress, if any: its measurement is dropped.
    void cancelPlacement();

    // What the document's views show, kept as a picture per view.
    ZSceneLayer *layer() const;
    // Off, a view's own paint draws no items (the view's first paint, which
    // only sets up where later ones may draw).
    void setDrawingItems(bool drawing);

Q_SIGNALS:
    void measurementsChanged();
    void currentMeasurementChanged(QSharedPointer<ZMeasurement> measurement);
    // The placement in progress ended (placed or cancelled).
    void placementEnded(bool placed);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[], const QStyleOptionGraphicsItem options[],
                   QWidget *widget = nullptr) override;

private:
    friend class ZMeasurePlacement;
    void updateImage();
    void onSelectedChanged(ZMeasurement *measurement, bool selected);
    void onCurrentChanged(ZMeasurement *measurement, bool current);
    void placementDone(ZMeasurePlacement *placement, bool placed);
    // A placement still waiting for its first press.
    ZMeasurePlacement *waitingPlacement() const;
    // The end of a placement's or a drag's moving items.
    void endLayer();

    struct Shown
    {
        Relation relation;
        QSharedPointer<ZMeasurementLegendBase> legend;
        QGraphicsItem *legendItem = nullptr; // owned
    };

    ZDocument *m_document;
    QGraphicsPixmapItem *m_imageItem;
    QList<Shown> m_shown;
    QWeakPointer<ZMeasurement> m_current;
    QPointer<ZMeasurePlacement> m_placement;
    ZApplicationUndoStack *m_undo = nullptr; // a child
    std::unique_ptr<ZSceneLayer> m_layer;
    bool m_dragLayer = false;
    bool m_drawingItems = true;
    int m_eventDepth = 0;
};
