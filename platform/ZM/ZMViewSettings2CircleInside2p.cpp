#include "ZMViewSettings2CircleInside2p.h"

ZMViewSettings2CircleInside2p::ZMViewSettings2CircleInside2p() = default;

ZMViewSettings2CircleInside2p::~ZMViewSettings2CircleInside2p() = default;

void ZMViewSettings2CircleInside2p::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((8 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 8 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((8 * 37 + 180) % 360, 40, 250));
    // The legend text of this tool.
    setMacro(QStringLiteral("%caption%\nRadius:%radius%"));
    setNotchSize(8 + 8 % 5);
}
