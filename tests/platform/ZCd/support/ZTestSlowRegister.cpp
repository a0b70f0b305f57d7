#include "ZTestSlowRegister.h"

#include "ZTestListedDevice.h"

#include <QtCore/QThread>

ZTestSlowRegister::ZTestSlowRegister(int count, QByteArray serialPrefix)
    : m_count(count)
    , m_serialPrefix(std::move(serialPrefix))
{
}

QList<ZDevice *> ZTestSlowRegister::aliveDevices()
{
    threads.fetchAndAddRelaxed(QThread::currentThread() == thread() ? 0 : 1);
    QList<ZDevice *> made;
    for (int i = 1; i <= m_count; ++i) {
        while (!next.tryAcquire(1, 10)) {
            if (enumerationCancelled())
                return made;
        }
        auto *device = new ZTestListedDevice(m_serialPrefix + QByteArray::number(i));
        made.append(device);
        Q_EMIT deviceFound(device);
    }
    return made;
}
