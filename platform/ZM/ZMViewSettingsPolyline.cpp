#include "ZMViewSettingsPolyline.h"

ZMViewSettingsPolyline::ZMViewSettingsPolyline() = default;

ZMViewSettingsPolyline::~ZMViewSettingsPolyline() = default;

void ZMViewSettingsPolyline::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((14 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 14 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((14 * 37 + 180) % 360, 40, 250));
    setNotchSize(8 + 14 % 5);
}
