#pragma once

#include "zpython_global.h"

#include <QtCore/QString>

// One segment of the shared-memory pool, mapped into this process: made
// within the pool's cap, unmapped and removed when it goes.
class ZPYTHON_EXPORT ZSharedSegment
{
public:
    ZSharedSegment() = default;
    ~ZSharedSegment();

    // Makes and maps a segment of size bytes; false with the reason when the
    // pool has no room for it or the system refuses.
    bool create(qint64 size, QString *error = nullptr);
    // Unmaps and removes the segment.
    void release();

    bool isValid() const { return m_data != nullptr; }
    QString name() const { return m_name; }
    qint64 size() const { return m_size; }
    uchar *data() const { return m_data; }

private:
    Q_DISABLE_COPY(ZSharedSegment)
    QString m_name;
    qint64 m_size = 0;
    uchar *m_data = nullptr;
};
