#include "ZPythonScriptEmbed.h"

#include "ZPythonAnalysisNode.h"
#include "ZPythonFilter.h"
#include "ZPythonPaths.h"
#include "ZPythonScriptId.h"
#include "ZPythonStdlibNames.h"

#include <ZDocument.h>
#include <ZFilterGroup.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

namespace {
const QLatin1String embedsKey("python_scripts");
// A script is text; a document that says otherwise is not believed.
constexpr int maxScriptBytes = 4 * 1024 * 1024;

QByteArray digest(const QByteArray &source)
{
    return QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex();
}

QByteArray readFile(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly) && f.size() <= maxScriptBytes;
    return *ok ? f.readAll() : QByteArray();
}
} // namespace

QList<ZPythonScriptEmbed::EmbeddedScript> ZPythonScriptEmbed::readEmbeds(const QJsonDocument &metaInfo)
{
    QList<EmbeddedScript> list;
    const QJsonArray array = metaInfo.object().value(embedsKey).toArray();
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        EmbeddedScript s;
        // Ids written on Windows may use backslashes.
        s.id = o.value(QLatin1String("id")).toString().replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
        const QByteArray base64 = o.value(QLatin1String("source")).toString().toLatin1();
        if (s.id.isEmpty() || base64.size() > maxScriptBytes * 4 / 3 + 4)
            continue;
        s.source = QByteArray::fromBase64(base64);
        s.sha256 = o.value(QLatin1String("sha256")).toString().toLatin1().toLower();
        list.append(s);
    }
    return list;
}

QJsonDocument ZPythonScriptEmbed::writeEmbeds(const QJsonDocument &metaInfo, const QList<EmbeddedScript> &scripts)
{
    QJsonObject root = metaInfo.object();
    QJsonArray array;
    for (const EmbeddedScript &s : scripts) {
        array.append(QJsonObject{{QStringLiteral("id"), QString::fromUtf8(s.id)},
                                 {QStringLiteral("source"), QString::fromLatin1(s.source.toBase64())},
                                 {QStringLiteral("sha256"), QString::fromLatin1(digest(s.source))}});
    }
    if (array.isEmpty())
        root.remove(embedsKey);
    else
        root.insert(embedsKey, array);
    return QJsonDocument(root);
}

bool ZPythonScriptEmbed::embedInstalled(const QByteArray &id, EmbeddedScript *script, QString *error)
{
    QString why;
    const QString path = ZPythonScriptId::resolve(ZPythonPaths::scriptsDirPath(), id, &why);
    bool ok = !path.isEmpty();
    const QByteArray source = ok ? readFile(path, &ok) : QByteArray();
    if (!ok) {
        if (error)
            *error = why.isEmpty() ? QObject::tr("cannot read %1").arg(QDir::toNativeSeparators(path)) : why;
        return false;
    }
    script->id = id;
    script->source = source;
    script->sha256 = digest(source);
    return true;
}

ZPythonScriptEmbed::InstallResult ZPythonScriptEmbed::install(const EmbeddedScript &script, QByteArray &installedId,
                                                              QString &error)
{
    installedId.clear();
    const QString folder = ZPythonPaths::scriptsDirPath();
    QString why;
    const QString target = ZPythonScriptId::resolve(folder, script.id, &why);
    if (target.isEmpty()) {
        error = why;
        return Failed;
    }
    // Its top-level code would run whenever a script imports that module.
    const QString hidden = ZPythonStdlibNames::shadowedModule(script.id);
    if (!hidden.isEmpty()) {
        error = ZPythonStdlibNames::reason(hidden);
        return Failed;
    }
    if (script.source.size() > maxScriptBytes) {
        error = QObject::tr("the script is larger than %1 MiB").arg(maxScriptBytes >> 20);
        return Failed;
    }
    if (!script.sha256.isEmpty() && script.sha256 != digest(script.source)) {
        error = QObject::tr("the script's content does not match its digest");
        return Failed;
    }

    // The same content is already there; other content keeps its place and
    // this one takes the first free "name~N.py".
    QString path = target;
    QByteArray id = script.id;
    InstallResult result = Installed;
    const QString stem = target.left(target.size() - 3);
    const QByteArray idStem = script.id.left(script.id.size() - 3);
    for (int n = 2; QFileInfo::exists(path); ++n) {
        bool ok = false;
        if (readFile(path, &ok) == script.source && ok) {
            installedId = id;
            return n == 2 ? AlreadyInstalled : InstalledRenamed;
        }
        if (n > 99) {
            error = QObject::tr("no free name for %1").arg(QString::fromUtf8(script.id));
            return Failed;
        }
        path = stem + QStringLiteral("~%1.py").arg(n);
        id = idStem + "~" + QByteArray::number(n) + ".py";
        result = InstalledRenamed;
    }

    if (!QDir().mkpath(QFileInfo(path).absolutePath())
            || ZPythonScriptId::resolve(folder, id, &why).isEmpty()) {
        error = why.isEmpty() ? QObject::tr("cannot create the folder for %1").arg(QString::fromUtf8(id)) : why;
        return Failed;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.source) != script.source.size() || !file.commit()) {
        error = QObject::tr("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return Failed;
    }
    installedId = id;
    return result;
}

void ZPythonScriptEmbed::refreshDocumentEmbeds(ZDocument *document)
{
    if (!document)
        return;
    const QJsonDocument meta(document->metaInfo());
    const QList<EmbeddedScript> current = readEmbeds(meta);
    QList<QByteArray> used;
    if (const ZFilterGroup *group = document->filterGroup()) {
        for (ZFilter *filter : group->descendantsAll()) {
            QByteArray id;
            if (auto *python = qobject_cast<ZPythonFilter *>(filter))
                id = python->storedScriptId();
            else if (auto *node = qobject_cast<ZPythonAnalysisNode *>(filter))
                id = node->storedScriptId();
            if (!id.isEmpty() && !used.contains(id))
                used.append(id);
        }
    }
    QList<EmbeddedScript> next;
    for (const QByteArray &id : std::as_const(used)) {
        EmbeddedScript script;
        if (embedInstalled(id, &script)) {
            next.append(script);
            continue;
        }
        // Not installed here: what the document carries stays.
        for (const EmbeddedScript &s : current) {
            if (s.id == id) {
                next.append(s);
                break;
            }
        }
    }
    for (const EmbeddedScript &s : current) {
        bool superseded = false;
        for (const EmbeddedScript &n : std::as_const(next))
            superseded = superseded || n.id == s.id || digest(n.source) == digest(s.source);
        if (!superseded)
            next.append(s);
    }
    auto sameList = [](const QList<EmbeddedScript> &a, const QList<EmbeddedScript> &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i].id != b[i].id || a[i].source != b[i].source)
                return false;
        }
        return true;
    };
    if (sameList(current, next))
        return;
    document->setMetaInfo(writeEmbeds(meta, next).object());
}
