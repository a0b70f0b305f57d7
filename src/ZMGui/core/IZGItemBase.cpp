/*
 * Supplies the neutral answers an item gives unless it overrides them: empty paths, no end lines,
 * an empty legend anchor and not text-like. An item kind overrides just the queries where it
 * differs.
 */
#include "IZGItemBase.h"

IZGItemBase::IZGItemBase() = default;
IZGItemBase::IZGItemBase(const IZGItemBase &) = default;
IZGItemBase &IZGItemBase::operator=(const IZGItemBase &) = default;
IZGItemBase::~IZGItemBase() = default;

QPainterPath IZGItemBase::highlightPath() const
{
    return QPainterPath();
}

QPainterPath IZGItemBase::notchPath() const
{
    return QPainterPath();
}

QList<QLineF> IZGItemBase::endLines() const
{
    return QList<QLineF>();
}

QPolygonF IZGItemBase::anchorForLegend(const QPolygonF &) const
{
    return QPolygonF();
}

bool IZGItemBase::isTextLike() const
{
    return false;
}
