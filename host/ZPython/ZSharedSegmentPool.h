#pragma once

#include "zpython_global.h"

#include <QtCore/QString>

// Shared memory segments ("/dev/shm/zspool-<uid>-<pid>-<n>") for image data
// handed between processes, within "python/shm_pool_cap_mib".
class ZPYTHON_EXPORT ZSharedSegmentPool
{
public:
    // Removes segments left by processes that are gone: only this user's,
    // only under the pool's prefix (the default one when prefix is empty),
    // never those of a process that still runs. Returns how many went.
    static int cleanupOrphans(const QString &prefix);

    // The name prefix of this process's segments.
    static QString processPrefix();
    // Creates a segment of size bytes for this process; an empty name when
    // it cannot be made or would pass the pool's cap.
    static QString create(qint64 size);
    static bool remove(const QString &name);
    // Bytes held by this process's segments.
    static qint64 used();
};
