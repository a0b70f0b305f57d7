#pragma once

#include "zcore_global.h"

#include <QtCore/QString>

// A version number (major.minor.patch) and the source revision the build
// was configured from.
class ZCORE_EXPORT ZVersion
{
public:
    constexpr ZVersion() = default;
    constexpr ZVersion(int major, int minor, int patch) : m_major(major), m_minor(minor), m_patch(patch) {}

    constexpr int major() const { return m_major; }
    constexpr int minor() const { return m_minor; }
    constexpr int patch() const { return m_patch; }
    constexpr bool isNull() const { return m_major == 0 && m_minor == 0 && m_patch == 0; }

    // "1.2.3".
    QString toString() const;
    // A version from "1.2.3" (missing parts are 0); null for other text.
    static ZVersion fromString(const QString &text);

    // The source revision (as "git describe" gave it when the build was
    // configured), or "unknown" outside a repository.
    static QString revision();

    friend constexpr bool operator==(const ZVersion &a, const ZVersion &b)
    {
        return a.m_major == b.m_major && a.m_minor == b.m_minor && a.m_patch == b.m_patch;
    }
    friend constexpr bool operator!=(const ZVersion &a, const ZVersion &b) { return !(a == b); }
    friend constexpr bool operator<(const ZVersion &a, const ZVersion &b)
    {
        return a.m_major != b.m_major ? a.m_major < b.m_major
            : a.m_minor != b.m_minor  ? a.m_minor < b.m_minor
                                      : a.m_patch < b.m_patch;
    }

private:
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
};
