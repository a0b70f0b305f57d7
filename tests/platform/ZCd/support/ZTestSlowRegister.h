#pragma once

#include <ZDeviceRegister.h>

#include <QtCore/QAtomicInt>
#include <QtCore/QSemaphore>

// Makes its devices one at a time, each when the test lets it (one release
// of next a device), with the serials prefix + 1, 2, ...
class ZTestSlowRegister : public ZDeviceRegister
{
    Q_OBJECT

public:
    explicit ZTestSlowRegister(int count, QByteArray serialPrefix = {});

    QList<ZDevice *> aliveDevices() override;

    QSemaphore next;
    QAtomicInt threads; // calls made on another thread than the register's

private:
    int m_count;
    QByteArray m_serialPrefix;
};
