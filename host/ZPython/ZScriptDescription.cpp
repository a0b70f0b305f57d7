#include "ZScriptDescription.h"

#include "ZPythonRequirement.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {
// Headers are short; a script of many megabytes is not read whole to find one.
constexpr qint64 maxHeaderBytes = 64 * 1024;
}

ZScriptDescription ZScriptDescription::fromFile(const QString &path, const QByteArray &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ZScriptDescription();
    return fromSource(file.read(maxHeaderBytes), id, path);
}

ZScriptDescription ZScriptDescription::fromSource(const QByteArray &source, const QByteArray &id, const QString &path)
{
    ZScriptDescription spec;
    spec.id = id;
    spec.path = path;
    spec.name = QFileInfo(QString::fromUtf8(id)).completeBaseName();

    const QList<QByteArray> lines = source.left(maxHeaderBytes).split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (!line.startsWith('#'))
            break; // the header ends with the first line of code
        const QByteArray body = line.mid(1).trimmed();
        if (!body.startsWith("zs."))
            continue;
        const int colon = body.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = body.mid(3, colon - 3).trimmed().toLower();
        const QString value = QString::fromUtf8(body.mid(colon + 1).trimmed());
        if (key == "kind") {
            const QString kind = value.toLower();
            if (kind == QLatin1String("filter"))
                spec.kind = Filter;
            else if (kind == QLatin1String("analysis") || kind == QLatin1String("analysis_node"))
                spec.kind = AnalysisNode;
        } else if (key == "name") {
            if (!value.isEmpty())
                spec.name = value;
        } else if (key == "description") {
            spec.description = value;
        } else if (key == "requires") {
            spec.requirements.append(ZPythonRequirement::splitList(value));
        }
    }
    return spec;
}
