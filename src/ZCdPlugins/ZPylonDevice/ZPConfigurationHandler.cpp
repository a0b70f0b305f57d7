/*
 * Writes a camera's pylon events to the log and announces the camera's removal. The plain events
 * share one macro-generated body, while grab errors and removal have their own.
 */
#include "ZPConfigurationHandler.h"

#include "ZPLog.h"

ZPConfigurationHandler::ZPConfigurationHandler(const Pylon::CDeviceInfo &info) : QObject(nullptr), m_info(info) {}

ZPConfigurationHandler::~ZPConfigurationHandler() = default;

// Function and line come from the caller, so the log names the event method and not this helper.
void ZPConfigurationHandler::logEvent(const char *function, int line, const char *text)
{
    ZLog::logStream("ZPylonDevice", function, ZP_SOURCE_HANDLER, line) << text << m_info.GetFullName().c_str();
}

// Q_FUNC_INFO and __LINE__ expand inside each generated method, so every entry carries its own
// event's name and line.
#define ZP_EVENT(Name, Text)                                        \
    void ZPConfigurationHandler::Name(Pylon::CInstantCamera &)    \
    {                                                               \
        logEvent(Q_FUNC_INFO, __LINE__, Text);                      \
    }

ZP_EVENT(OnAttach, "OnAttach:")
ZP_EVENT(OnAttached, "OnAttached:")
ZP_EVENT(OnDetach, "OnDetach:")
ZP_EVENT(OnDetached, "OnDetached:")
ZP_EVENT(OnDestroy, "OnDestroy:")
ZP_EVENT(OnDestroyed, "OnDestroyed:")
ZP_EVENT(OnOpen, "OnOpen:")
ZP_EVENT(OnOpened, "OnOpened:")
ZP_EVENT(OnClose, "OnClose:")
ZP_EVENT(OnClosed, "OnClosed:")
ZP_EVENT(OnGrabStart, "OnGrabStart:")
ZP_EVENT(OnGrabStarted, "OnGrabStarted:")
ZP_EVENT(OnGrabStop, "OnGrabStop:")
ZP_EVENT(OnGrabStopped, "OnGrabStopped:")
ZP_EVENT(OnConfigurationRegistered, "OnConfigurationRegistred:")
ZP_EVENT(OnConfigurationDeregistered, "OnConfigurationDeregistred:")
#undef ZP_EVENT

void ZPConfigurationHandler::OnGrabError(Pylon::CInstantCamera &, const char *errorMessage)
{
    // A null message is replaced by an empty one before conversion.
    ZPLOG(ZP_SOURCE_HANDLER) << "OnGrabError:" << m_info.GetFullName().c_str()
                             << QString::fromLocal8Bit(errorMessage ? errorMessage : "");
}

void ZPConfigurationHandler::OnCameraDeviceRemoved(Pylon::CInstantCamera &camera)
{
    // Serial numbers are compared so that the signal goes out only for the camera this handler was
    // created for.
    const QByteArray mine(m_info.GetSerialNumber().c_str());
    const QByteArray theirs(camera.GetDeviceInfo().GetSerialNumber().c_str());
    if (mine == theirs)
        Q_EMIT removed();
}
