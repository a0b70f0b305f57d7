#include "ZSharedSegmentPool.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString basePrefix = QStringLiteral("zspool-");
const QString shmFolder = QStringLiteral("/dev/shm");

// Never destroyed: segments may be let go of during exit (an image that
// holds one, a plug-in's runtime), after the exit handlers have run.
QMutex &poolMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}
QHash<QString, qint64> &segments()
{
    static auto *map = new QHash<QString, qint64>;
    return *map;
}
bool processIsGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}
} // namespace

QString ZSharedSegmentPool::processPrefix()
{
    return basePrefix + QStringLiteral("%1-%2-").arg(::getuid()).arg(::getpid());
}

int ZSharedSegmentPool::cleanupOrphans(const QString &prefix)
{
    // Whatever prefix is asked for, only names of the form
    // <prefix><uid>-<pid>-<n> are touched.
    const QString p = prefix.isEmpty() ? basePrefix : prefix;
    if (p.contains(QLatin1Char('/')))
        return 0;
    static const QRegularExpression tail(QStringLiteral("^(\\d+)-(\\d+)-\\d+$"));
    const uid_t me = ::getuid();
    int removed = 0;
    const QStringList names = QDir(shmFolder).entryList({p + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = tail.match(name.mid(p.size()));
        if (!m.hasMatch() || m.captured(1).toUInt() != me || !processIsGone(m.captured(2).toLongLong()))
            continue;
        struct stat st;
        const QByteArray path = QFile::encodeName(shmFolder + QLatin1Char('/') + name);
        if (::lstat(path.constData(), &st) != 0 || st.st_uid != me || !S_ISREG(st.st_mode))
            continue;
        if (::shm_unlink(QFile::encodeName(QLatin1Char('/') + name).constData()) == 0)
            ++removed;
    }
    return removed;
}

QString ZSharedSegmentPool::create(qint64 size)
{
    if (size <= 0)
        return QString();
    const qint64 cap = qint64(ZAbstractAppConfig::setting(QStringLiteral("python/shm_pool_cap_mib"), 256).toInt()) << 20;
    QMutexLocker lock(&poolMutex());
    qint64 total = 0;
    for (qint64 s : std::as_const(segments()))
        total += s;
    if (total + size > cap)
        return QString();
    static int counter = 0;
    const QString name = processPrefix() + QString::number(++counter);
    const QByteArray shmName = QFile::encodeName(QLatin1Char('/') + name);
    const int fd = ::shm_open(shmName.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return QString();
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    if (!ok) {
        ::shm_unlink(shmName.constData());
        return QString();
    }
    segments().insert(name, size);
    return name;
}

bool ZSharedSegmentPool::remove(const QString &name)
{
    QMutexLocker lock(&poolMutex());
    if (!segments().remove(name))
        return false;
    return ::shm_unlink(QFile::encodeName(QLatin1Char('/') + name).constData()) == 0;
}

qint64 ZSharedSegmentPool::used()
{
    QMutexLocker lock(&poolMutex());
    qint64 total = 0;
    for (qint64 s : std::as_const(segments()))
        total += s;
    return total;
}
