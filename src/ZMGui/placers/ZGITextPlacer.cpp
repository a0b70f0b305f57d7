/*
 * Measures the text with a throwaway QTextDocument that uses the measurement's own font, so a
 * larger font gives a larger rectangle. The press point only fixes the top-left corner.
 */
#include "ZGITextPlacer.h"

#include <ZMeasurementText.h>

#include <QtCore/QDebug>
#include <QtGui/QTextDocument>

class ZGITextPlacerPrivate
{
public:
    QPointF startPoint;
};

ZGITextPlacer::ZGITextPlacer(QSharedPointer<ZMeasurementText> placed)
    : ZGIPlacer<ZMeasurementText>(std::move(placed))
    , d_text(new ZGITextPlacerPrivate)
{
    Q_D(ZGITextPlacer);
    d->startPoint = QPointF(0, 0);
    setHandlesChildEvents(false);
}

ZGITextPlacer::~ZGITextPlacer() = default;

void ZGITextPlacer::startPlace(const QPointF &point)
{
    Q_D(ZGITextPlacer);
    d->startPoint = point;
    const QSharedPointer<ZMeasurementText> m = measurement();
    m->setText(tr("Place text here"));

    QTextDocument document;
    document.setDefaultFont(m->font());
    document.setPlainText(m->text());
    document.setUseDesignMetrics(true);
    // -1 turns wrapping off, so the width is that of the text itself.
    document.setTextWidth(-1);
    // The margin counts on every side, so it adds 6 to both width and height.
    document.setDocumentMargin(3.0);
    m->setRect(QRectF(point, document.size()));
    m->setTransformOriginPoint(m->rect().center());
    qDebug() << "start place:" << m->text() << m->rect() << m->font();
    Q_EMIT placeComplete();
}
