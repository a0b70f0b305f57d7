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
    // The package's name as pip compares names (lower case, runs of "-", "_"
    // and "." as one "-"); empty for a requirement that is not acceptable.
    static QString packageName(const QString &requirement);
    // Whether an installed version of the package meets the requirement's
    // version specifiers. A requirement with extras is never taken as met:
    // what the extras pull in is not checked.
    static bool isSatisfiedBy(const QString &requirement, const QString &installedVersion);
};
