#include "FSUtils.h"

#include "PluginPaths.h"
#include "ZStartupTrace.h"

#include <ZLog.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace {

const char logCategory[] = "ZCore";
const char sourcePath[] = "platform/ZCore/FSUtils";

// An empty result means the file could not be read; an empty file still has a full 32-byte digest.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

bool sameContents(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Comparing sizes first avoids hashing two files that cannot be equal.
    if (!fb.exists() || fa.size() != fb.size())
        return false;
    const QByteArray da = fileDigest(a);
    // Without the emptiness test, two unreadable files would count as identical and the copy would
    // be skipped.
    return !da.isEmpty() && da == fileDigest(b);
}

// Whether the library is an extension plug-in by its metadata: an IID of the
// extensions ("extensions." as the plug-in set loads them) or the extension
// interface id itself. Qt reads the metadata without running the library's
// code.
bool isExtensionPlugin(const QString &path)
{
    const QString iid = QPluginLoader(path).metaData().value(QLatin1String("IID")).toString();
    return iid.startsWith(QLatin1String("extensions.")) || iid == QLatin1String("zextension.extension/1.0");
}

bool copyAside(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    // QSaveFile writes a temporary file beside the target and renames it over
    // the target on commit: the old file's inode stays whole for whoever has
    // it mapped.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    // Copies in blocks of 65536 bytes: a file of 150000 bytes takes reads of 65536, 65536 and
    // 18928, then a read of 0 ends the loop.
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            *error = in.errorString();
            // Discards the temporary file, so the target keeps its previous contents.
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // The temporary file has its own permissions, so the source's are applied before the rename
    // makes it visible.
    out.setPermissions(in.permissions());
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

QString FSUtils::applicationDirPath()
{
    return QCoreApplication::applicationDirPath();
}

QString FSUtils::dataDirPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString FSUtils::backtraceDirPath()
{
    return dataDirPath() + QStringLiteral("/backtrace");
}

QString FSUtils::logDirPath()
{
    return dataDirPath() + QStringLiteral("/logs");
}

QString FSUtils::extensionsWorkPath()
{
    return dataDirPath() + QStringLiteral("/extensions");
}

QString FSUtils::extensionsInstallPath()
{
    return QCoreApplication::applicationDirPath() + ZCore::extensionsPluginPath();
}

QString FSUtils::documentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool FSUtils::createWorkFolders(QString *failedPath)
{
    // The data folder comes first because the others are built on it: if its path is empty, the
    // loop stops before trying "/backtrace" at the file system root.
    const QString folders[] = {dataDirPath(), backtraceDirPath(), logDirPath(), extensionsWorkPath()};
    for (const QString &folder : folders) {
        if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            if (failedPath)
                *failedPath = folder;
            return false;
        }
    }
    return true;
}

int FSUtils::copyExtensionsFromInstallToWorkPath()
{
    const QString from = extensionsInstallPath();
    const QString to = extensionsWorkPath();
    ZStartupTrace::write(QStringLiteral("copy extensions %1 -> %2").arg(from, to));
    return copyExtensions(from, to);
}

int FSUtils::copyExtensions(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!source.exists())
        return 0;
    if (!QDir().mkpath(to)) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "cannot create the extensions work folder" << to;
        return 0;
    }
    int written = 0;
    const QStringList files = source.entryList(QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QString src = source.absoluteFilePath(name);
        if (!QLibrary::isLibrary(src))
            continue;
        if (!isExtensionPlugin(src)) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "not an extension plug-in, not copied:" << src;
            continue;
        }
        const QString dst = QDir(to).absoluteFilePath(name);
        if (sameContents(src, dst))
            continue;
        QString error;
        if (!copyAside(src, dst, &error)) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "cannot copy the extension" << src << "to" << dst << ":" << error;
            continue;
        }
        ++written;
    }
    return written;
}
