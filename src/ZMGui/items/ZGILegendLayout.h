#pragma once

#include "zmgui_global.h"

#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtGui/QFont>

class ZMeasurementLegendBase;
class ZMViewSettings;

namespace ZM {

// The key of the process-wide cache of first legend sizes: legends whose
// templates have the same simplified length, font and class share one size.
struct ZMGUI_EXPORT RectHash
{
    RectHash();
    RectHash(const RectHash &other);
    RectHash(RectHash &&other) noexcept;
    RectHash &operator=(const RectHash &other);
    RectHash &operator=(RectHash &&other) noexcept;
    ~RectHash();

    // "<length>_<font>_<class name>".
    QString toQString() const;

    int textLength = 0;
    QFont font;
    QString className;
};

ZMGUI_EXPORT uint qHash(RectHash key);
ZMGUI_EXPORT bool operator==(RectHash a, RectHash b);

// Gives a new legend the look of its tool: background, pen, font, notch size,
// visibility and text colour. A null settings object leaves the legend as it is.
ZMGUI_EXPORT void setupLegend(QSharedPointer<ZMeasurementLegendBase> legend,
                              QPointer<ZMViewSettings> viewSettings);

// Sizes a new legend's rectangle for its template, every %key% counted as six
// letters, before any value is known; the rectangle starts at (0, 0) and the
// transform origin is its centre.
ZMGUI_EXPORT void setupLegendRect(QSharedPointer<ZMeasurementLegendBase> legend);

} // namespace ZM
