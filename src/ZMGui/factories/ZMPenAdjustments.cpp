/*
 * Sets cap or join style on the caller's pen in place, leaving colour and width alone.
 */
#include "ZMPenAdjustments.h"

#include <QtGui/QPen>

namespace ZM {

void penRoundJoin(QPen &pen)
{
    pen.setJoinStyle(Qt::RoundJoin);
}

void penFlatCapRoundJoin(QPen &pen)
{
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
}

void penMiterJoin(QPen &pen)
{
    pen.setJoinStyle(Qt::MiterJoin);
}

} // namespace ZM
