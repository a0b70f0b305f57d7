#include "ZMViewSettingsEllipse3p.h"

ZMViewSettingsEllipse3p::ZMViewSettingsEllipse3p() = default;

ZMViewSettingsEllipse3p::~ZMViewSettingsEllipse3p() = default;

void ZMViewSettingsEllipse3p::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((11 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 11 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((11 * 37 + 180) % 360, 40, 250));
    setNotchSize(8 + 11 % 5);
}
