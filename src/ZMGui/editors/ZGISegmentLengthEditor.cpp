/*
 * Hands the measurement and the parent group to the base editor and adds nothing.
 */
#include "ZGISegmentLengthEditor.h"

ZGISegmentLengthEditor::ZGISegmentLengthEditor(QSharedPointer<ISegmentLengthDefined> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ISegmentLengthDefined>(m, parent)
{
}

ZGISegmentLengthEditor::~ZGISegmentLengthEditor() = default;
