#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <malloc.h>

// Resident and peak resident memory of this process in KiB, from
// /proc/self/status; 0 where it cannot be read.
namespace BenchMemory {

inline long statusField(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

inline long residentKiB()
{
    return statusField("VmRSS");
}

inline long peakResidentKiB()
{
    return statusField("VmHWM");
}

// Heap memory in use (allocated and not freed) in KiB: steadier than the
// resident size for what a set of objects costs, since freed memory that the
// allocator keeps does not count.
inline long heapInUseKiB()
{
    return long(mallinfo2().uordblks / 1024);
}

} // namespace BenchMemory
