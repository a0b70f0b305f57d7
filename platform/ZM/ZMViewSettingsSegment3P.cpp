#include "ZMViewSettingsSegment3P.h"

ZMViewSettingsSegment3P::ZMViewSettingsSegment3P() = default;

ZMViewSettingsSegment3P::~ZMViewSettingsSegment3P() = default;

void ZMViewSettingsSegment3P::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((17 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 17 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((17 * 37 + 180) % 360, 40, 250));
    setNotchSize(8 + 17 % 5);
}
