/*
 * Helpers for the camera tests: capturing log messages, aborting a test that hangs, starting and
 * ending the emulated camera library, and waiting with a running event loop. The captured lines
 * are kept in globals behind one mutex because a Qt message handler is a plain function and may be
 * called from several threads.
 */
#include "PylonTestSupport.h"

#include <ZPDevice.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <cstdio>
#include <cstdlib>

namespace zptest {

namespace {
QMutex g_logMutex;
QStringList g_lines;
// One slot for all captures, so two of them must not overlap.
QtMessageHandler g_previous = nullptr;

// Stores the text alone and passes nothing on, so captured messages do not appear in the output.
void handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&g_logMutex);
    g_lines.append(message);
}
} // namespace

LogCapture::LogCapture()
{
    // The lines outlive a capture, so those of an earlier one are dropped before the handler is
    // installed.
    clear();
    g_previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&g_logMutex);
    return g_lines;
}

bool LogCapture::contains(const QString &fragment) const
{
    // Takes no lock itself: indexOf() does, and the mutex is not recursive.
    return indexOf(fragment) >= 0;
}

int LogCapture::count(const QString &fragment) const
{
    QMutexLocker locker(&g_logMutex);
    int n = 0;
    // Counts lines, not occurrences: a line holding the fragment twice adds 1.
    for (const QString &l : std::as_const(g_lines))
        n += l.contains(fragment) ? 1 : 0;
    return n;
}

int LogCapture::indexOf(const QString &fragment, int from) const
{
    QMutexLocker locker(&g_logMutex);
    // A negative start counts as 0; a start past the end finds nothing and gives -1.
    for (int i = qMax(0, from); i < g_lines.size(); ++i)
        if (g_lines.at(i).contains(fragment))
            return i;
    return -1;
}

void LogCapture::clear()
{
    QMutexLocker locker(&g_logMutex);
    g_lines.clear();
}

Watchdog::Watchdog(int seconds, const char *what)
{
    m_thread = std::thread([this, seconds, what] {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition covers both a wake-up without cause and a destructor that ran before the
        // wait began.
        if (!m_cond.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
            std::fprintf(stderr, "WATCHDOG: \"%s\" did not finish within %d s\n", what, seconds);
            std::fflush(stderr);
            std::abort();
        }
    });
}

Watchdog::~Watchdog()
{
    {
        // The inner scope releases the lock before join(); the thread needs it to wake up, so
        // holding it would block both.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_cond.notify_all();
    m_thread.join();
}

EmuSession::EmuSession()
{
    Pylon::PylonInitialize();
    PylonEmu::reset();
}

EmuSession::~EmuSession()
{
    // Undoes the constructor in reverse order.
    PylonEmu::reset();
    Pylon::PylonTerminate(true);
}

PylonEmu::CameraDescription camera(const std::string &serial, const std::string &deviceClass)
{
    PylonEmu::CameraDescription d;
    d.serial = serial;
    d.deviceClass = deviceClass;
    d.model = "emu-" + serial;
    d.sensorWidth = 64;
    d.sensorHeight = 48;
    return d;
}

ZPDevice *makeDevice(const std::string &serial)
{
    Pylon::DeviceInfoList_t list;
    Pylon::CTlFactory::GetInstance().EnumerateDevices(list, false);
    for (const Pylon::CDeviceInfo &info : list)
        if (info.GetSerialNumber().toStd() == serial)
            return new ZPDevice(Pylon::CTlFactory::GetInstance().CreateDevice(info));
    // No camera with this serial number. Otherwise the caller owns the new device.
    return nullptr;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Delivers queued signals of this thread, on which the condition may depend.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace zptest
