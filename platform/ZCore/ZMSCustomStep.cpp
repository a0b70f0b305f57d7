/*
 * Streams a row step through QDataStream; both operators must keep the same field order.
 */
#include "ZMSCustomStep.h"

#include <QtCore/QDataStream>

QDataStream &operator<<(QDataStream &out, const ZMSCustomStep &step)
{
    return out << step.from << step.to << step.step;
}

QDataStream &operator>>(QDataStream &in, ZMSCustomStep &step)
{
    return in >> step.from >> step.to >> step.step;
}
