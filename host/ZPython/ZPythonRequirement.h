#pragma once

#include "zpython_global.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Requirements named by scripts (and so by documents) are handed to pip:
// only a package name with optional extras and version specifiers passes,
// never a URL, a path, or anything pip would read as an option.
class ZPYTHON_EXPORT ZPythonRequirement
{
public:
    static bool isAcceptable(const QString &requirement, QString *why = nullptr);
    // The requirements that are refused, each with its reason ("req: why").
    static QStringList refused(const QStringList &requirements);
    // Splits a comma-separated list of requirements. A comma followed by a
    // version operator continues the requirement before it, so
    // "numpy>=1.20,<2, scipy" gives "numpy>=1.20,<2" and "scipy".
    static QStringList splitList(const QString &text);
};
