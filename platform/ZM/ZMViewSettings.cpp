/*
 * Stores the drawing style for new measurements and their legends, and creates settings objects
 * from a class name. The values live in a private object that starts with usable defaults, and the
 * accessors read and write it directly. A caller creates an object through the factory and then
 * calls initialize(), where a subclass can replace the defaults through the setters.
 */
#include "ZMViewSettings.h"

#include "ZMViewSettingsAll.h"

#include <QtCore/QHash>

#include <functional>

// Kept out of the header, so fields can be added or changed here without altering the layout of
// ZMViewSettings. The fonts start as the application's default font, and the macro starts empty.
class ZMViewSettingsPrivate
{
public:
    bool initialized = false;
    QPen pen = QPen(QColor(0, 200, 0), 2.0);
    QBrush brush = QBrush(QColor(0, 200, 0, 60));
    QColor background = QColor(255, 255, 255);
    bool showLegend = true;
    int notchSize = 10;
    QFont font;
    QColor textColor = QColor(0, 0, 0);
    int legendNotchSize = 8;
    QFont legendFont;
    QPen legendPen = QPen(QColor(0, 0, 0), 1.0);
    QColor legendBackground = QColor(255, 255, 224);
    QString macro;
};

ZMViewSettings::ZMViewSettings() : d_ptr(new ZMViewSettingsPrivate) {}

// Defined here because QScopedPointer needs the complete private type to delete it.
ZMViewSettings::~ZMViewSettings() = default;

// Only sets the flag; the values stay as they are. Overrides call this first and then set their
// own values, so isInitialized() already returns true while they are still doing so.
void ZMViewSettings::initialize()
{
    d_func()->initialized = true;
}

bool ZMViewSettings::isInitialized() const
{
    return d_func()->initialized;
}

// The getters return copies. To change part of a pen, take it, edit it and pass it back to the
// setter. The setters store what they get without checking its range and emit no signal, so code
// that has already read a value must read it again.
QPen ZMViewSettings::pen() const { return d_func()->pen; }
void ZMViewSettings::setPen(const QPen &pen) { d_func()->pen = pen; }
QBrush ZMViewSettings::brush() const { return d_func()->brush; }
void ZMViewSettings::setBrush(const QBrush &brush) { d_func()->brush = brush; }
QColor ZMViewSettings::background() const { return d_func()->background; }
void ZMViewSettings::setBackground(const QColor &color) { d_func()->background = color; }
bool ZMViewSettings::showLegend() const { return d_func()->showLegend; }
void ZMViewSettings::setShowLegend(bool show) { d_func()->showLegend = show; }
int ZMViewSettings::notchSize() const { return d_func()->notchSize; }
void ZMViewSettings::setNotchSize(int size) { d_func()->notchSize = size; }
QFont ZMViewSettings::font() const { return d_func()->font; }
void ZMViewSettings::setFont(const QFont &font) { d_func()->font = font; }
QColor ZMViewSettings::textColor() const { return d_func()->textColor; }
void ZMViewSettings::setTextColor(const QColor &color) { d_func()->textColor = color; }
int ZMViewSettings::legendNotchSize() const { return d_func()->legendNotchSize; }
void ZMViewSettings::setLegendNotchSize(int size) { d_func()->legendNotchSize = size; }
QFont ZMViewSettings::legendFont() const { return d_func()->legendFont; }
void ZMViewSettings::setLegendFont(const QFont &font) { d_func()->legendFont = font; }
QPen ZMViewSettings::legendPen() const { return d_func()->legendPen; }
void ZMViewSettings::setLegendPen(const QPen &pen) { d_func()->legendPen = pen; }
// Derived from the legend pen, so it changes through setLegendPen() and has no setter of its own.
QColor ZMViewSettings::legendPenColor() const { return d_func()->legendPen.color(); }
QColor ZMViewSettings::legendBackground() const { return d_func()->legendBackground; }
void ZMViewSettings::setLegendBackground(const QColor &color) { d_func()->legendBackground = color; }
QString ZMViewSettings::macro() const { return d_func()->macro; }
void ZMViewSettings::setMacro(const QString &macro) { d_func()->macro = macro; }

namespace ZM {

ZMViewSettings *createViewSettings(const QString &className)
{
    using Maker = std::function<ZMViewSettings *()>;
    // Built once, on the first call. Each entry pairs a class name, spelled exactly as in the
    // code, with a function that creates that class. A new settings class needs an entry here, or
    // its name will be reported as unknown. "ZMViewSettingsArc" finds its class, while "Arc" gives
    // null.
    static const QHash<QString, Maker> makers = {
#define ZM_VIEW_SETTINGS(Class) {QStringLiteral(#Class), [] { return new Class; }},
        ZM_VIEW_SETTINGS(ZMViewSettings)
        ZM_VIEW_SETTINGS(ZMViewSettingsAngle)
        ZM_VIEW_SETTINGS(ZMViewSettingsAngle4P)
        ZM_VIEW_SETTINGS(ZMViewSettingsArc)
        ZM_VIEW_SETTINGS(ZMViewSettings2Circle2p)
        ZM_VIEW_SETTINGS(ZMViewSettingsCircle2p)
        ZM_VIEW_SETTINGS(ZMViewSettings2Circle3p)
        ZM_VIEW_SETTINGS(ZMViewSettingsCircle3p)
        ZM_VIEW_SETTINGS(ZMViewSettings2CircleInside2p)
        ZM_VIEW_SETTINGS(ZMViewSettings2CircleInside3p)
        ZM_VIEW_SETTINGS(ZMViewSettingsEllipse)
        ZM_VIEW_SETTINGS(ZMViewSettingsEllipse3p)
        ZM_VIEW_SETTINGS(ZMViewSettingsParallel)
        ZM_VIEW_SETTINGS(ZMViewSettingsPoint)
        ZM_VIEW_SETTINGS(ZMViewSettingsPolyline)
        ZM_VIEW_SETTINGS(ZMViewSettingsRectangle)
        ZM_VIEW_SETTINGS(ZMViewSettingsSegment)
        ZM_VIEW_SETTINGS(ZMViewSettingsSegment3P)
        ZM_VIEW_SETTINGS(ZMViewSettingsMicrometer)
        ZM_VIEW_SETTINGS(ZMViewSettingsText)
#undef ZM_VIEW_SETTINGS
    };
    const auto it = makers.constFind(className);
    if (it == makers.constEnd()) {
        qWarning("ZM::createViewSettings: unknown view-settings class \"%s\"", qUtf8Printable(className));
        return nullptr;
    }
    // The object is returned before initialize() has run, and the caller owns it.
    return (*it)();
}

} // namespace ZM
