#include "ZPythonScriptId.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>

bool ZPythonScriptId::isValid(const QByteArray &id, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (id.isEmpty())
        return refuse(QObject::tr("the script id is empty"));
    if (id.size() > 255)
        return refuse(QObject::tr("the script id is longer than 255 bytes"));
    const QString text = QString::fromUtf8(id);
    if (text.toUtf8() != id)
        return refuse(QObject::tr("the script id is not valid UTF-8"));
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refuse(QObject::tr("the script id contains a control character"));
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return refuse(QObject::tr("the script id contains \"%1\"").arg(c));
    }
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('~')))
        return refuse(QObject::tr("the script id is not a path inside the scripts folder"));
    for (const QString &part : text.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return refuse(QObject::tr("the script id is not a path inside the scripts folder"));
        if (part.startsWith(QLatin1Char('.')))
            return refuse(QObject::tr("the script id names a hidden file or folder"));
    }
    if (!text.endsWith(QLatin1String(".py")) || text.endsWith(QLatin1String("/.py")) || text == QLatin1String(".py"))
        return refuse(QObject::tr("the script id does not name a .py file"));
    return true;
}

QString ZPythonScriptId::resolve(const QString &folder, const QByteArray &id, QString *why)
{
    if (!isValid(id, why))
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        if (why)
            *why = QObject::tr("the scripts folder %1 does not exist").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    const QString path = QDir(root).filePath(QString::fromUtf8(id));
    // The deepest part that exists, with its links resolved, must stay inside
    // the folder: a linked sub-folder must not lead out of it.
    QFileInfo probe(path);
    while (!probe.exists() && probe.absoluteFilePath() != root)
        probe = QFileInfo(probe.absolutePath());
    const QString real = probe.canonicalFilePath();
    if (real != root && !real.startsWith(root + QLatin1Char('/'))) {
        if (why)
            *why = QObject::tr("the script id leads out of the scripts folder");
        return QString();
    }
    return path;
}

QByteArray ZPythonScriptId::forPath(const QString &folder, const QString &path)
{
    const QString root = QDir(folder).canonicalPath();
    const QString file = QFileInfo(path).absoluteFilePath();
    if (root.isEmpty())
        return QByteArray();
    const QString relative = QDir(root).relativeFilePath(file);
    const QByteArray id = relative.toUtf8();
    return isValid(id) ? id : QByteArray();
}
