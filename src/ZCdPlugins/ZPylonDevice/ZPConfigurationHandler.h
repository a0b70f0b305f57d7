/*
 * Receives a camera's lifecycle, grabbing and removal events from pylon and passes removal on as a
 * Qt signal. The identity it logs and compares is its own copy, taken at construction, so logging
 * does not have to query the camera.
 */
#pragma once

#include <pylon/PylonIncludes.h>

#include <QtCore/QObject>

// Logs what pylon reports about a camera and turns the removal of its own
// camera into removed(). pylon calls it on the thread that raises the event.
class ZPConfigurationHandler : public QObject, public Pylon::CConfigurationEventHandler
{
    Q_OBJECT

public:
    // The object has no QObject parent; its lifetime belongs to whoever registers it with pylon.
    explicit ZPConfigurationHandler(const Pylon::CDeviceInfo &info);
    ~ZPConfigurationHandler() override;

    void OnAttach(Pylon::CInstantCamera &camera) override;
    void OnAttached(Pylon::CInstantCamera &camera) override;
    void OnDetach(Pylon::CInstantCamera &camera) override;
    void OnDetached(Pylon::CInstantCamera &camera) override;
    void OnDestroy(Pylon::CInstantCamera &camera) override;
    void OnDestroyed(Pylon::CInstantCamera &camera) override;
    void OnOpen(Pylon::CInstantCamera &camera) override;
    void OnOpened(Pylon::CInstantCamera &camera) override;
    void OnClose(Pylon::CInstantCamera &camera) override;
    void OnClosed(Pylon::CInstantCamera &camera) override;
    void OnGrabStart(Pylon::CInstantCamera &camera) override;
    void OnGrabStarted(Pylon::CInstantCamera &camera) override;
    void OnGrabStop(Pylon::CInstantCamera &camera) override;
    void OnGrabStopped(Pylon::CInstantCamera &camera) override;
    void OnGrabError(Pylon::CInstantCamera &camera, const char *errorMessage) override;
    void OnCameraDeviceRemoved(Pylon::CInstantCamera &camera) override;
    void OnConfigurationRegistered(Pylon::CInstantCamera &camera) override;
    void OnConfigurationDeregistered(Pylon::CInstantCamera &camera) override;

Q_SIGNALS:
    // Emitted on the thread that reports the removal, so a receiver living in another thread needs
    // a queued or automatic connection.
    void removed();

private:
    void logEvent(const char *function, int line, const char *text);

    // Const and held by value, so it can be read without a lock from whichever thread pylon uses.
    const Pylon::CDeviceInfo m_info;
};
