#include "ZPythonVersion.h"

#include <QtCore/QRegularExpression>

#include <limits>
#include <utility>

namespace {
int compareNumbers(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareRelease(QList<qint64> a, QList<qint64> b)
{
    while (!a.isEmpty() && a.last() == 0)
        a.removeLast();
    while (!b.isEmpty() && b.last() == 0)
        b.removeLast();
    for (int i = 0; i < qMin(a.size(), b.size()); ++i) {
        if (const int c = compareNumbers(a.at(i), b.at(i)))
            return c;
    }
    return compareNumbers(a.size(), b.size());
}

// Numeric segments sort after alphanumeric ones; a longer local part after
// its own prefix.
int compareLocal(const QStringList &a, const QStringList &b)
{
    for (int i = 0; i < qMin(a.size(), b.size()); ++i) {
        bool aNumber = false;
        bool bNumber = false;
        const qint64 an = a.at(i).toLongLong(&aNumber);
        const qint64 bn = b.at(i).toLongLong(&bNumber);
        int c = 0;
        if (aNumber && bNumber)
            c = compareNumbers(an, bn);
        else if (aNumber != bNumber)
            c = aNumber ? 1 : -1;
        else
            c = a.at(i).compare(b.at(i));
        if (c)
            return c < 0 ? -1 : 1;
    }
    return compareNumbers(a.size(), b.size());
}
} // namespace

ZPythonVersion ZPythonVersion::fromString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
            "^\\s*v?(?:(\\d+)!)?(\\d+(?:\\.\\d+)*)"
            "(?:[-_.]?(a|b|c|rc|alpha|beta|pre|preview)[-_.]?(\\d+)?)?"
            "(?:-(\\d+)|[-_.]?(post|rev|r)[-_.]?(\\d+)?)?"
            "(?:[-_.]?(dev)[-_.]?(\\d+)?)?"
            "(?:\\+([a-z0-9]+(?:[-_.][a-z0-9]+)*))?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    ZPythonVersion v;
    if (!m.hasMatch())
        return v;
    bool ok = true;
    auto number = [&ok](const QString &digits) {
        bool good = false;
        const qint64 n = digits.isEmpty() ? 0 : digits.toLongLong(&good);
        ok = ok && (digits.isEmpty() || good);
        return n;
    };
    const qint64 epoch = number(m.captured(1));
    if (epoch > std::numeric_limits<int>::max())
        return ZPythonVersion();
    v.m_epoch = int(epoch);
    for (const QString &part : m.captured(2).split(QLatin1Char('.')))
        v.m_release.append(number(part));
    const QString pre = m.captured(3).toLower();
    if (!pre.isEmpty()) {
        v.m_preKind = (pre == QLatin1String("a") || pre == QLatin1String("alpha")) ? 0
                : (pre == QLatin1String("b") || pre == QLatin1String("beta")) ? 1 : 2;
        v.m_pre = number(m.captured(4));
    }
    if (m.capturedLength(5) > 0)
        v.m_post = number(m.captured(5));
    else if (m.capturedLength(6) > 0)
        v.m_post = number(m.captured(7));
    if (m.capturedLength(8) > 0)
        v.m_dev = number(m.captured(9));
    if (m.capturedLength(10) > 0)
        v.m_local = m.captured(10).toLower().split(QRegularExpression(QStringLiteral("[-_.]")));
    if (!ok)
        return ZPythonVersion(); // digits beyond 64 bits
    return v;
}

ZPythonVersion ZPythonVersion::publicVersion() const
{
    ZPythonVersion v = *this;
    v.m_local.clear();
    return v;
}

ZPythonVersion ZPythonVersion::baseVersion() const
{
    ZPythonVersion v;
    v.m_epoch = m_epoch;
    v.m_release = m_release;
    return v;
}

int ZPythonVersion::compare(const ZPythonVersion &a, const ZPythonVersion &b)
{
    if (const int c = compareNumbers(a.m_epoch, b.m_epoch))
        return c;
    if (const int c = compareRelease(a.m_release, b.m_release))
        return c;
    // A dev release of the release itself comes before its pre-releases;
    // the final release after them.
    auto preKey = [](const ZPythonVersion &v) -> std::pair<int, qint64> {
        if (v.m_preKind < 0)
            return (v.m_post < 0 && v.m_dev >= 0) ? std::pair<int, qint64>{-1, 0} : std::pair<int, qint64>{3, 0};
        return {v.m_preKind, v.m_pre};
    };
    const auto ap = preKey(a);
    const auto bp = preKey(b);
    if (ap != bp)
        return ap < bp ? -1 : 1;
    if (const int c = compareNumbers(a.m_post, b.m_post))
        return c;
    // No dev part sorts after every dev release.
    const qint64 ad = a.m_dev < 0 ? std::numeric_limits<qint64>::max() : a.m_dev;
    const qint64 bd = b.m_dev < 0 ? std::numeric_limits<qint64>::max() : b.m_dev;
    if (const int c = compareNumbers(ad, bd))
        return c;
    return compareLocal(a.m_local, b.m_local);
}

bool ZPythonVersion::satisfies(const ZPythonVersion &version, const QString &specifier)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(===|==|!=|<=|>=|~=|<|>)\\s*(\\S+?)\\s*$"));
    const QRegularExpressionMatch m = form.match(specifier);
    if (!m.hasMatch() || !version.isValid())
        return false;
    const QString op = m.captured(1);
    QString operand = m.captured(2);
    if (op == QLatin1String("==="))
        return false; // arbitrary equality is left to pip
    const bool prefix = operand.endsWith(QLatin1String(".*"));
    if (prefix) {
        if (op != QLatin1String("==") && op != QLatin1String("!="))
            return false;
        operand.chop(2);
    }
    const ZPythonVersion spec = fromString(operand);
    if (!spec.isValid() || (prefix && spec.hasLocal()))
        return false;

    auto matchesPrefix = [](const ZPythonVersion &v, const ZPythonVersion &p) {
        if (v.m_epoch != p.m_epoch)
            return false;
        QList<qint64> release = v.m_release;
        while (release.size() < p.m_release.size())
            release.append(0);
        return release.mid(0, p.m_release.size()) == p.m_release;
    };
    auto equals = [&]() {
        if (prefix)
            return matchesPrefix(version, spec);
        // "==1.0" matches "1.0+local"; "==1.0+local" only itself.
        const ZPythonVersion v = spec.hasLocal() ? version : version.publicVersion();
        return compare(v, spec) == 0;
    };
    const ZPythonVersion pub = version.publicVersion();
    if (op == QLatin1String("=="))
        return equals();
    if (op == QLatin1String("!="))
        return !equals();
    if (spec.hasLocal())
        return false; // ordered comparisons take no local part
    if (op == QLatin1String("<="))
        return compare(pub, spec) <= 0;
    if (op == QLatin1String(">="))
        return compare(pub, spec) >= 0;
    if (op == QLatin1String("<")) {
        // "<2" does not admit 2.0rc1.
        if (!spec.isPreRelease() && pub.isPreRelease()
                && compare(pub.baseVersion(), spec.baseVersion()) == 0)
            return false;
        return compare(pub, spec) < 0;
    }
    if (op == QLatin1String(">")) {
        // ">1.7" does not admit 1.7.post1 nor 1.7+local.
        if (!spec.isPostRelease() && pub.isPostRelease()
                && compare(pub.baseVersion(), spec.baseVersion()) == 0)
            return false;
        if (version.hasLocal() && compare(version.baseVersion(), spec.baseVersion()) == 0)
            return false;
        return compare(pub, spec) > 0;
    }
    // "~=2.2.1" is ">=2.2.1, ==2.2.*"; at least two release numbers.
    if (spec.m_release.size() < 2)
        return false;
    ZPythonVersion head = spec.baseVersion();
    head.m_release.removeLast();
    return compare(pub, spec) >= 0 && matchesPrefix(pub, head);
}
