#include "ZSharedSegment.h"

#include "ZSharedSegmentPool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

ZSharedSegment::~ZSharedSegment()
{
    release();
}

bool ZSharedSegment::create(qint64 size, QString *error)
{
    release();
    const QString name = ZSharedSegmentPool::create(size);
    if (name.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("ZSharedSegment",
                    "The shared-memory pool has no room for %1 more bytes (its cap is \"python/shm_pool_cap_mib\").")
                             .arg(size);
        return false;
    }
    const QByteArray shmName = QFile::encodeName(QLatin1Char('/') + name);
    const int fd = ::shm_open(shmName.constData(), O_RDWR, 0600);
    // Reserved now: a full /dev/shm must be an error here, not a SIGBUS on
    // the first write.
    int why = fd < 0 ? errno : ::posix_fallocate(fd, 0, off_t(size));
    void *map = fd >= 0 && why == 0 ? ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                    : MAP_FAILED;
    if (why == 0 && map == MAP_FAILED)
        why = errno;
    if (fd >= 0)
        ::close(fd);
    if (map == MAP_FAILED) {
        ZSharedSegmentPool::remove(name);
        if (error)
            *error = QCoreApplication::translate("ZSharedSegment", "Shared memory cannot be mapped: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(why)));
        return false;
    }
    m_name = name;
    m_size = size;
    m_data = static_cast<uchar *>(map);
    return true;
}

void ZSharedSegment::release()
{
    if (m_data)
        ::munmap(m_data, size_t(m_size));
    if (!m_name.isEmpty())
        ZSharedSegmentPool::remove(m_name);
    m_data = nullptr;
    m_name.clear();
    m_size = 0;
}
