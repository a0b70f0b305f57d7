#include "ZMViewSettingsRectangle.h"

ZMViewSettingsRectangle::ZMViewSettingsRectangle() = default;

ZMViewSettingsRectangle::~ZMViewSettingsRectangle() = default;

void ZMViewSettingsRectangle::initialize()
{
    ZMViewSettings::initialize();
    // Each tool gets a colour of its own, so its measurements can be told apart.
    const QColor colour = QColor::fromHsv((15 * 37) % 360, 220, 230);
    QPen pen = this->pen();
    pen.setColor(colour);
    pen.setWidthF(2.0 + 15 % 3);
    setPen(pen);
    QColor fill = colour;
    fill.setAlpha(50);
    setBrush(QBrush(fill));
    setBackground(QColor::fromHsv((15 * 37 + 180) % 360, 40, 250));
    // The legend text of this tool.
    setMacro(QStringLiteral("%caption%\nPerimeter: %perimeter%\nArea: %area%"));
    setNotchSize(8 + 15 % 5);
}
