#include "ZPythonRequirement.h"

#include "ZPythonVersion.h"

#include <QtCore/QObject>
#include <QtCore/QRegularExpression>

bool ZPythonRequirement::isAcceptable(const QString &requirement, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString r = requirement.trimmed();
    if (r.isEmpty())
        return refuse(QObject::tr("empty requirement"));
    if (r.startsWith(QLatin1Char('-')))
        return refuse(QObject::tr("options are not accepted"));
    if (r.contains(QLatin1String("://")) || r.contains(QLatin1Char('@')))
        return refuse(QObject::tr("URLs are not accepted"));
    if (r.contains(QLatin1Char('/')) || r.contains(QLatin1Char('\\')) || r.startsWith(QLatin1Char('.'))
            || r.startsWith(QLatin1Char('~')))
        return refuse(QObject::tr("paths are not accepted"));
    // A name (PEP 508), optional extras, optional comma-separated specifiers.
    static const QRegularExpression form(QStringLiteral(
            "^[A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?"
            "(?:\\[[A-Za-z0-9._-]+(?:,[A-Za-z0-9._-]+)*\\])?"
            "(?:\\s*(?:===|==|!=|<=|>=|~=|<|>)\\s*[A-Za-z0-9.*+!_-]+"
            "(?:\\s*,\\s*(?:===|==|!=|<=|>=|~=|<|>)\\s*[A-Za-z0-9.*+!_-]+)*)?$"));
    if (!form.match(r).hasMatch())
        return refuse(QObject::tr("not a package name with an optional version"));
    return true;
}

QStringList ZPythonRequirement::refused(const QStringList &requirements)
{
    QStringList out;
    for (const QString &r : requirements) {
        QString why;
        if (!isAcceptable(r, &why))
            out.append(QStringLiteral("%1: %2").arg(r, why));
    }
    return out;
}

QStringList ZPythonRequirement::splitList(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString part = piece.trimmed();
        if (part.isEmpty())
            continue;
        const QChar first = part.front();
        const bool continues = first == QLatin1Char('<') || first == QLatin1Char('>') || first == QLatin1Char('=')
                || first == QLatin1Char('!') || first == QLatin1Char('~');
        if (continues && !out.isEmpty())
            out.last() += QLatin1Char(',') + part;
        else
            out.append(part);
    }
    return out;
}

namespace {
// Name, extras and the specifiers of an acceptable requirement.
const QRegularExpression &requirementParts()
{
    static const QRegularExpression parts(QStringLiteral(
            "^\\s*([A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?)\\s*(\\[[^\\]]*\\])?\\s*(.*)$"));
    return parts;
}
} // namespace

QString ZPythonRequirement::packageName(const QString &requirement)
{
    if (!isAcceptable(requirement))
        return QString();
    static const QRegularExpression separators(QStringLiteral("[-_.]+"));
    return requirementParts().match(requirement).captured(1).toLower().replace(separators, QStringLiteral("-"));
}

bool ZPythonRequirement::isSatisfiedBy(const QString &requirement, const QString &installedVersion)
{
    if (!isAcceptable(requirement))
        return false;
    const QRegularExpressionMatch m = requirementParts().match(requirement);
    if (!m.hasMatch() || m.capturedLength(2) > 0)
        return false;
    const ZPythonVersion version = ZPythonVersion::fromString(installedVersion);
    if (!version.isValid())
        return false;
    const QString specifiers = m.captured(3).trimmed();
    if (specifiers.isEmpty())
        return true;
    for (const QString &specifier : specifiers.split(QLatin1Char(','))) {
        if (!ZPythonVersion::satisfies(version, specifier))
            return false;
    }
    return true;
}
