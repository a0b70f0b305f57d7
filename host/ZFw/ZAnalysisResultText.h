#pragma once

#include "zfw_global.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

// The values of an analysis as one line of compact JSON, for docks and
// lists. A large result is shortened to its first entries and "and N more",
// so showing it never holds the window.
class ZFW_EXPORT ZAnalysisResultText
{
public:
    static constexpr int defaultLimit = 1000;
    // At most limit entries of the map, and of each list in it, are shown.
    static QString compact(const QVariantMap &values, int limit = defaultLimit);
    // The same, indented over several lines.
    static QString indented(const QVariantMap &values, int limit = defaultLimit);
};
