#pragma once

#include "zpython_global.h"

#include <QtCore/QList>
#include <QtCore/QString>

// A Python package version as pip orders them: an optional epoch ("1!"), the
// release numbers, then optional pre-release (a, b, rc), post-release, dev
// release and local ("+ubuntu1") parts. Debian's packages and wheels report
// their versions in this form.
class ZPYTHON_EXPORT ZPythonVersion
{
public:
    ZPythonVersion() = default;
    // An invalid version when text is not in that form.
    static ZPythonVersion fromString(const QString &text);

    bool isValid() const { return !m_release.isEmpty(); }
    int epoch() const { return m_epoch; }
    QList<qint64> release() const { return m_release; }
    bool isPreRelease() const { return m_preKind >= 0 || m_dev >= 0; }
    bool isPostRelease() const { return m_post >= 0; }
    bool hasLocal() const { return !m_local.isEmpty(); }
    // The version without its local part.
    ZPythonVersion publicVersion() const;
    // Epoch and release only.
    ZPythonVersion baseVersion() const;

    // <0, 0 or >0; trailing zeros of the release do not count (1.0 == 1.0.0).
    static int compare(const ZPythonVersion &a, const ZPythonVersion &b);
    // Whether version meets one specifier such as ">=1.20", "~=2.1" or "==1.*".
    static bool satisfies(const ZPythonVersion &version, const QString &specifier);

private:
    int m_epoch = 0;
    QList<qint64> m_release;
    int m_preKind = -1; // 0 a, 1 b, 2 rc
    qint64 m_pre = 0;
    qint64 m_post = -1;
    qint64 m_dev = -1;
    QStringList m_local;
};
