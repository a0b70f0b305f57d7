#pragma once

#include "zfw_global.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsView>

// The view of a document window: its scene at a zoom. Ctrl+wheel zooms
// about the pointer, and so does the plain wheel where there is nothing to
// scroll; zoomIn, zoomOut and actualSize zoom about the pointer when it is
// over the view, else about the middle. Handles and other items that ignore
// transformations keep their size on screen.
class ZFW_EXPORT ZDocumentView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ZDocumentView(QGraphicsScene *scene, QWidget *parent = nullptr);
    ~ZDocumentView() override;

    // Screen pixels per image pixel.
    double zoom() const;
    static double minimumZoom();
    static double maximumZoom();

    // Zooms to the factor (bounded by the limits), keeping the scene point
    // under the viewport point where it is, as far as the scroll range lets.
    void zoomTo(double zoom, const QPointF &viewportPoint);

public Q_SLOTS:
    void zoomIn();
    void zoomOut();
    // The whole image in the view.
    void fitToWindow();
    // One screen pixel per image pixel.
    void actualSize();

Q_SIGNALS:
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Where the pointer is over the viewport, else the viewport's middle.
    QPointF zoomAnchor() const;

    QPointer<QGraphicsScene> m_primedScene;
};
