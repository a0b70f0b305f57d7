#include "ZMViewSettingsCircle2p.h"

ZMViewSettingsCircle2p::ZMViewSettingsCircle2p() = default;

ZMViewSettingsCircle2p::~ZMViewSettingsCircle2p() = default;

void ZMViewSettingsCircle2p::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((5 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 5 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((5 * 37 + 180) % 360, 40, 250));
    // The legend text of this tool.
    setMacro(QStringLiteral("%caption%\nRadius:%radius%"));
    setNotchSize(8 + 5 % 5);
}
