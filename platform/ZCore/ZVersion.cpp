/*
 * Converts versions to and from dotted text and reports the revision set at build time.
 */
#include "ZVersion.h"

#include <QtCore/QStringList>

#ifndef ZCORE_REVISION
#define ZCORE_REVISION "unknown"
#endif

QString ZVersion::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
}

ZVersion ZVersion::fromString(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 3)
        return ZVersion();
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < int(parts.size()); ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok || numbers[i] < 0)
            return ZVersion();
    }
    return ZVersion(numbers[0], numbers[1], numbers[2]);
}

QString ZVersion::revision()
{
    const QString revision = QStringLiteral(ZCORE_REVISION);
    // Covers a build that defines the macro as an empty string.
    return revision.isEmpty() ? QStringLiteral("unknown") : revision;
}
