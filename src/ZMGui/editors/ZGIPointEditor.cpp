/*
 * Passes the measurement and the parent group on to the base editor.
 */
#include "ZGIPointEditor.h"

ZGIPointEditor::ZGIPointEditor(QSharedPointer<ZMeasurementPoint> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementPoint>(m, parent)
{
}

ZGIPointEditor::~ZGIPointEditor() = default;
