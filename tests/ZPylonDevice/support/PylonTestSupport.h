#pragma once

#include <pylon/PylonEmulator.h>
#include <pylon/PylonIncludes.h>

#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class ZPDevice;

namespace zptest {

// Collects every Qt message (ZLog lines included) while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString &fragment) const;
    int count(const QString &fragment) const;
    // Index of the first line holding fragment at or after `from`, or -1.
    int indexOf(const QString &fragment, int from = 0) const;
    void clear();
};

// Aborts the process with a message when a test step runs longer than its
// limit: a hang shows as a failure with a name instead of a ctest time-out.
class Watchdog
{
public:
    Watchdog(int seconds, const char *what);
    ~Watchdog();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_done = false;
    std::thread m_thread;
};

// The SDK initialised over a clean emulator for one test.
class EmuSession
{
public:
    EmuSession();
    ~EmuSession();
};

PylonEmu::CameraDescription camera(const std::string &serial, const std::string &deviceClass = "BaslerUsb");
// A device for an added camera, made as the register makes it (null if the
// camera is unknown).
ZPDevice *makeDevice(const std::string &serial);
// Processes events until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000);

} // namespace zptest
