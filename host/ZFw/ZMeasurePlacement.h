#pragma once

#include "zfw_global.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>

class IGraphicsItem;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class ZDocumentScene;
class ZGIPlacerBase;
class ZMeasurement;
class ZMeasurementLegendBase;

// One placement of a new measurement on a document's scene: the
// measurement (and its legend, where the tool gives one) made through the
// tool registry, and the tool's placer added to the scene. The scene hands
// the first left press over (start). From then on the tool's own item (and
// its legend, where it will stand) follows the placer as a preview: it
// belongs to the placement, takes no input, is never selected and is on no
// undo stack. When the placer reports completion the preview goes and the
// measurement is added to the scene as one undoable step; on cancellation
// both are dropped. The placer is held through a guarded pointer (the scene may
// delete it as an item) and deleted later, never inside its own signals.
class ZFW_EXPORT ZMeasurePlacement : public QObject
{
    Q_OBJECT

public:
    ZMeasurePlacement(ZDocumentScene *scene, const QString &className);
    // A placement still running is cancelled; its placer goes at once.
    ~ZMeasurePlacement() override;

    bool isValid() const;
    QString className() const;
    QSharedPointer<ZMeasurement> measurement() const;
    QSharedPointer<ZMeasurementLegendBase> legend() const;
    ZGIPlacerBase *placer() const;
    bool isStarted() const;
    bool isEnded() const;

    // The first left press, in scene coordinates.
    void start(QGraphicsSceneMouseEvent *press);
    // Ends the placement without a measurement; once.
    void cancel();

    // The preview's item and legend item; null before the first press and
    // after the end.
    IGraphicsItem *previewItem() const;
    QGraphicsItem *previewLegendItem() const;

Q_SIGNALS:
    void ended(bool placed);

private:
    void onFinished();
    void onCancelled();
    void placeLegend();
    void showPreview();
    void removePreview();
    void end(bool placed);

    QPointer<ZDocumentScene> m_scene;
    QString m_className;
    QSharedPointer<ZMeasurement> m_measurement;
    QSharedPointer<ZMeasurementLegendBase> m_legend;
    QPointer<ZGIPlacerBase> m_placer;
    IGraphicsItem *m_preview = nullptr;       // owned
    QGraphicsItem *m_previewLegend = nullptr; // owned
    bool m_started = false;
    bool m_ended = false;
    bool m_leaveSceneNow = false;
};
