#include "ZMPolygonFactory.h"

#include <QtCore/QCoreApplication>

ZMPolygonFactory::ZMPolygonFactory() : ZMShapeFactory(settings())
{
}

ZMPolygonFactory::~ZMPolygonFactory() = default;

ShapeFactorySettings ZMPolygonFactory::settings()
{
    ShapeFactorySettings s;
    s.caption = QCoreApplication::translate("QObject", "Polygon");
    // The rectangle's template: an area has a perimeter and an area.
    s.macro = QCoreApplication::translate("QObject", "%caption%\nPerimeter: %perimeter%\nArea: %area%");
    s.viewSettingsClass = QStringLiteral("ZMViewSettingsPolyline");
    s.brushMode = ShapeFactorySettings::ViewSettingsBrush;
    s.movable = true;
    s.itemData = false;
    return s;
}

QPointer<ZMViewSettings> ZMPolygonFactory::tryGetViewSettings()
{
    QPointer<ZMViewSettings> settings = ZMShapeFactory::tryGetViewSettings();
    if (settings && settings->macro().isEmpty())
        settings->setMacro(macro());
    return settings;
}
