#include "ZGItemHandleRect.h"

#include "ZMGuiSettings.h"

#include <IZClassHasMeasurement.h>
#include <ZMeasurement.h>

#include <QtGui/QBitmap>

namespace {

// A free function, because it runs for the base constructor's arguments, before the handle exists.
QCursor chooseCursor(QGraphicsItem *parent, const QCursor &given, bool keepCursors)
{
    if (keepCursors)
        return given;
    // A null parent or one of another class gives null here and keeps the given cursor, as does a
    // holder without a measurement.
    if (auto holder = dynamic_cast<IZClassHasMeasurement *>(parent)) {
        if (const QSharedPointer<ZMeasurement> m = holder->measurementBase())
            return m->placeCursor();
    }
    return given;
}

} // namespace

ZGItemHandleRect::ZGItemHandleRect(QGraphicsItem *parent, QCursor hovered, QCursor pressed, bool keepCursors)
    : ZGItemHandleBySettingsT<QGraphicsRectItem>(parent, chooseCursor(parent, hovered, keepCursors),
                                                 chooseCursor(parent, pressed, keepCursors),
                                                 ZMGuiSettings::handleColorKey, ZMGuiSettings::handleSizeKey)
{
}

ZGItemHandleRect::~ZGItemHandleRect() = default;

void ZGItemHandleRect::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!allowPaintFixZROOT3513(painter, option, widget))
        return;
    const PaintStyle style = beginPaint(painter);
    const QRectF r = boundingRect();
    painter->setPen(style.outer);
    painter->drawRect(r);
    painter->setPen(style.inner);
    painter->setBrush(style.fill);
    painter->drawRect(r.adjusted(1, 1, -1, -1));
}

QCursor ZGItemHandleRect::cursorCross()
{
    // As bitmap and mask are the same, set bits show black and clear bits are transparent; -1 puts
    // the hot spot at the centre.
    const QBitmap bitmap(QStringLiteral(":/ZM/res/icons/tools/cursors/mask_black_cross.bmp"));
    return QCursor(bitmap, bitmap, -1, -1);
}
