#include "ZMViewSettingsCircle3p.h"

ZMViewSettingsCircle3p::ZMViewSettingsCircle3p() = default;

ZMViewSettingsCircle3p::~ZMViewSettingsCircle3p() = default;

void ZMViewSettingsCircle3p::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((7 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 7 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((7 * 37 + 180) % 360, 40, 250));
    // The legend text of this tool.
    setMacro(QStringLiteral("%caption%\nRadius:%radius%"));
    setNotchSize(8 + 7 % 5);
}
