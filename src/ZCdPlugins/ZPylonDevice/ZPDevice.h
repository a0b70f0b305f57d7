#pragma once

#include "ZPGrabThread.h"

#include <ZDevice.h>

#include <pylon/PylonIncludes.h>

// One camera as the framework sees it, and the pylon instant camera that
// reaches it. Opened on construction; streams through its grab thread.
class ZPDevice : public ZDevice, public Pylon::CInstantCamera
{
    Q_OBJECT

public:
    explicit ZPDevice(Pylon::IPylonDevice *device);
    ~ZPDevice() override;

    bool readStreamThis(ZAbstractReader *reader) override;
    bool writeStreamThis(ZAbstractWriter *writer, const QString &tag) override;
    QByteArray tryGetModel() const override;
    QByteArray tryGetSerial() const override;
    bool tryConnect() override;
    bool tryDisconnect() override;
    bool tryStartStream() override;
    bool tryStopStream() override;
    ZDeviceMode tryGetCurrentMode() override;
    bool trySetCurrentMode(const ZDeviceMode &mode) override;
    QList<ZDeviceMode> tryGetModes() override;
    QList<ZDeviceProperty *> tryGetProperties() override;
    QList<ZDevicePropertyGroup *> tryGetPropertyGroups() override;

    ZPGrabThread *grabThread() { return &m_grabThread; }

public Q_SLOTS:
    // One-shot automatic exposure within [min, max]; blocks until the camera
    // reports "Off" or 20 s have passed.
    void autoExposure(double min, double max);

Q_SIGNALS:
    void removed();

private:
    ZPGrabThread m_grabThread;
};
