// The program's settings: each declared once, during static
// initialisation, with a function that builds its default on demand (never
// at declaration: translators, folders and fonts are not ready then).

#include "ApplicationSettings.h"

#include <CaptureEngineData.h>
#include <DefaultLanguage.h>
#include <FSUtils.h>
#include <SettingRegistrar.h>
#include <ZApplicationSecurityPolicy.h>
#include <ZMSCustomStep.h>
#include <ZMTypes.h>

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPen>

namespace {

// The integer helpers are named after their value, and rows of the table below share them.
// Changing a number here would change each key that uses it, so to alter one default, point its
// row at another function.
QVariant int30() { return 30; }
// Shared by general/display_precision, core/decimals and elements/magnifier/radius, three settings
// that have nothing else in common.
QVariant int3() { return 3; }
QVariant int8000() { return 8000; }
QVariant int2() { return 2; }
QVariant int640() { return 640; }
QVariant int480() { return 480; }
QVariant int20() { return 20; }
// Serves a count, elements/launch_count, as well as three keys whose 0 is an ordinary stored value
// and not a sign that the setting is absent.
QVariant int0() { return 0; }
QVariant int80() { return 80; }
QVariant int5000() { return 5000; }
QVariant int100() { return 100; }
QVariant int8() { return 8; }
QVariant int5() { return 5; }
QVariant int90() { return 90; }
QVariant int10() { return 10; }
// The cast makes the QVariant hold a plain int, so readers of general/language get a number and
// must convert it back themselves.
QVariant defaultLanguage() { return int(ZCore::defaultLanguage()); }

// The names drop the decimal point: 04 is 0.4 and 05 is 0.5, yet double1 is 1.0 and double20 is
// 20.0.
QVariant double04() { return 0.4; }
QVariant double1() { return 1.0; }
QVariant double05() { return 0.5; }
// Not interchangeable with int20: a QVariant remembers its type, so elements/figures/notch_size
// starts as a double and recent_files/max_count as an int.
QVariant double20() { return 20.0; }

QVariant boolTrue() { return true; }
QVariant boolFalse() { return false; }

// Empty but not null: isEmpty() is true and isNull() false for this QString, whereas nullString
// below gives true for both. Code that tests isNull() will see the two defaults differently.
QVariant emptyString() { return QString(""); }
QVariant nullString() { return QString(); }
QVariant docxString() { return QString("docx"); }
// Only composes a path and does not create the folder: with documents in /home/u/Documents the
// result is /home/u/Documents/Reports. Qt accepts the forward slash on each platform it supports.
QVariant reportsDirectory() { return QString(FSUtils::documentsPath() + "/" + "Reports"); }
// Yields the translated word "User", not the account name of whoever is logged in. The translation
// is looked up at each call, so the result depends on the translator installed at that moment.
QVariant userName() { return QObject::tr("User"); }
QVariant defaultText() { return QObject::tr("Text"); }

// Stands for a window state or geometry that was never saved, so code restoring the window must
// cope with having nothing to restore.
QVariant emptyByteArray() { return QByteArray(); }
// Each call builds its own list, so the four recent_files lists and the preview combo box items
// start out independent of each other.
QVariant emptyStringList() { return QStringList(); }
// The QColor wrapper is needed because Qt::black alone is an enum value and would not be stored as
// a colour.
QVariant blackColor() { return QColor(Qt::black); }
QVariant figurePen()
{
    return QPen(QBrush(Qt::black, Qt::SolidPattern), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
// The fill is invisible through its colour, not its style. Since the pattern is already solid,
// choosing another colour is enough to make it show, which would not be so with Qt::NoBrush.
QVariant figureBrush() { return QBrush(Qt::transparent, Qt::SolidPattern); }
// The 20 is a size in points, not pixels. Where Arial is not installed, Qt substitutes another
// family.
QVariant figureFont() { return QFont("Arial", 20); }
// Gives both ends of a figure the same default. The type is registered under its full name before
// a value is wrapped, so that Qt can also find it by that name. Repeating the registration on
// later calls does no harm, as Qt returns the existing id.
QVariant notchShape()
{
    qRegisterMetaType<ZM::NotchShape>("ZM::NotchShape");
    return QVariant::fromValue(ZM::NotchShape(1));
}

// Registration is a side effect of asking for the default, as in the other helpers for custom
// types: declaring the row alone does not run it. The value itself is whatever the default
// constructor sets up.
QVariant securityPolicy()
{
    qRegisterMetaType<ZApplicationSecurityPolicy>("ZApplicationSecurityPolicy");
    return QVariant::fromValue(ZApplicationSecurityPolicy());
}
// Returns a fresh default-constructed value at each call, so changing one copy does not alter the
// default handed out next.
QVariant captureEngineData()
{
    qRegisterMetaType<ZCore::CaptureEngineData>("ZCore::CaptureEngineData");
    return QVariant::fromValue(ZCore::CaptureEngineData());
}
QVariant contextedDirectory()
{
    // Registering a container also registers its conversion to
    // QAssociativeIterable.
    qRegisterMetaType<ContextedDirectory>("ContextedDirectory");
    return QVariant::fromValue(ContextedDirectory());
}
// The registered name spells out the map type instead of using the alias TableHeaderProfiles.
// Lookups by name depend on that exact text, so it should change only together with the type.
QVariant tableHeaderProfiles()
{
    qRegisterMetaType<TableHeaderProfiles>("QMap<QByteArray,QList<QString>>");
    return QVariant::fromValue(TableHeaderProfiles());
}
// Registers the element type as well as the map, because each needs its own entry to be found by
// name. The default is an empty map, meaning that no custom step has been defined.
QVariant customSteps()
{
    qRegisterMetaType<ZMSCustomStep>("ZMSCustomStep");
    qRegisterMetaType<QMap<QByteArray, ZMSCustomStep>>("QMap<QByteArray,ZMSCustomStep>");
    return QVariant::fromValue(QMap<QByteArray, ZMSCustomStep>());
}

// One declaration per key; keys stay letter for letter what stored
// configurations hold, misspellings included.
const SettingRegistrar registerApplicationSettings[] = {
    {"general/icon_size", int30, true},
    {"general/language", defaultLanguage, false},
    {"general/last_cfg_dir", emptyString, false},
    {"general/display_precision", int3, true},
    {"general/max_image_side", int8000, true},
    {"general/secpolicy", securityPolicy, false},
    {"general/table_header_profiles", tableHeaderProfiles, true},
    {"zfw/mainwindow/window_state", emptyByteArray, true},
    {"zfw/mainwindow/window_geometry", emptyByteArray, true},
    {"zfw/mainwindow/maximized", boolTrue, true},
    {"zfw/raster_format", emptyString, true},
    {"zfw/add_image_to_word", boolFalse, false},
    {"zfw/add_measurements_to_word", boolFalse, false},
    {"document/working_directory", contextedDirectory, false},
    {"core/decimals", int3, true},
    {"core/numberformat", int2, true},
    {"reports/include/image", boolTrue, true},
    {"reports/include/image_size", boolTrue, true},
    {"reports/include/figures", boolTrue, true},
    {"reports/include/calibration", boolTrue, true},
    {"reports/include/statistics", boolTrue, true},
    {"reports/include/image_max_width", int640, true},
    {"reports/include/image_max_height", int480, true},
    {"reports/export/format", docxString, true},
    {"reports/export/convert_with_word", boolTrue, true},
    {"reports/export/directory", reportsDirectory, false},
    {"reports/last_save_dir", emptyString, false},
    {"reports/username", userName, true},
    {"reports/open_after_export", boolTrue, true},
    {"recent_files/max_count", int20, true},
    {"recent_files/last", emptyStringList, false},
    {"recent_files/favorites", emptyStringList, false},
    {"recent_files/auto", emptyStringList, false},
    {"recent_files/fast", emptyStringList, false},
    {"preview_widget/folder", emptyString, false},
    {"figures/autocalibrate", boolTrue, true},
    {"element/ruler/default_show", boolTrue, true},
    {"element/ruler/grid_stepAuto", boolTrue, true},
    {"element/ruler/opacity", double04, true},
    {"element/ruler/scale_opacity", double1, true},
    {"element/ruler/grid_stepValue", double1, true},
    {"element/ruler/grid_opacity", double05, true},
    {"element/ruler/grid_color", blackColor, true},
    {"element/ruler/grid_stepUnit", int0, true},
    {"element/preview/wts", int0, true},
    {"element/preview/max_size", int80, true},
    {"element/preview/combobox_items", emptyStringList, false},
    {"element/fps_period", int5000, true},
    {"element/ceconfig", captureEngineData, false},
    {"element/calibration/apply_on_create", boolTrue, true},
    {"element/filter/recalculate_on_change", boolTrue, true},
    {"elements/view/use_antialiasing", boolFalse, false},
    {"elements/view/continiuous_create_mode", boolTrue, false},
    {"elements/view/measurement_activate_panel", boolTrue, false},
    {"elements/feedback/first_launch", boolFalse, false},
    {"elements/feedback/experienced", boolFalse, false},
    {"elements/feedback/experienced_launch_count", int100, false},
    {"elements/linux_desktop_shortcut/install_id", nullString, false},
    {"elements/figures/visible_legend", boolTrue, true},
    {"elements/figures/opacity", double1, true},
    {"elements/figures/pen", figurePen, true},
    {"elements/figures/brush", figureBrush, true},
    {"elements/figures/font_color", blackColor, true},
    {"elements/figures/notch_begin", notchShape, true},
    {"elements/figures/notch_end", notchShape, true},
    {"elements/figures/font", figureFont, true},
    {"elements/figures/hightlight_pen_width", int8, true},
    {"elements/figures/default_text", defaultText, true},
    {"elements/figures/notch_size", double20, true},
    {"elements/figures/show_guidelines", boolFalse, true},
    {"elements/measurement_statistic/wts", nullString, true},
    {"elements/measurement_statistic/rows_count", int5, false},
    {"elements/measurement_statistic/auto_histogram", boolTrue, true},
    {"elements/magnifier/radius", int3, true},
    {"elements/magnifier/type", int0, true},
    {"elements/histogram/show/curve/br", boolFalse, true},
    {"elements/histogram/show/curve/r", boolFalse, true},
    {"elements/histogram/show/curve/g", boolFalse, true},
    {"elements/histogram/show/curve/b", boolFalse, true},
    {"elements/histogram/show/border/br", boolFalse, true},
    {"elements/histogram/show/border/r", boolFalse, true},
    {"elements/histogram/show/border/g", boolFalse, true},
    {"elements/histogram/show/border/b", boolFalse, true},
    {"elements/new_version/last_version_on_server", emptyString, false},
    {"elements/new_version/last_connection_to_server", emptyString, false},
    {"elements/new_version/last_showing", emptyString, false},
    {"elements/new_version/last_new_version_avaliable", emptyString, false},
    {"elements/new_version/period_to_show", int90, false},
    {"elements/new_version/need_to_show", boolFalse, false},
    {"elements/new_version/text", boolTrue, false},
    {"elements/zms/autorowcount", int10, true},
    {"elements/zms/includefirst", boolFalse, false},
    {"elements/zms/includelast", boolFalse, false},
    {"elements/zms/customstep", customSteps, false},
    {"elements/first_launch", boolTrue, false},
    {"elements/launch_count", int0, false},
};

// Divides the size of the whole array by that of one row to get the number of rows, so adding or
// removing a setting stops the build until the 96 is updated too. Only the count is checked: a key
// entered twice in place of another would still pass.
static_assert(sizeof(registerApplicationSettings) / sizeof(registerApplicationSettings[0]) == 96,
              "the program declares 96 settings");

} // namespace
