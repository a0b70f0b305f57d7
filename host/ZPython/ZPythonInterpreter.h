#pragma once

#include "ZPythonEnvironment.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

// The process's one embedded interpreter (Debian's CPython 3.11, isolated
// configuration) and the one thread, "zpython", that runs it. Every call is
// queued to that thread and runs with the interpreter's lock held; the caller
// waits for it. Not exported: the runtimes are the library's interface.
class ZPythonInterpreter
{
public:
    struct Result
    {
        bool ok = false;
        bool timedOut = false;
        QString error;   // the exception or the reason the call did not run
        QString output;  // what the call printed, bounded
        QVariant value;
    };
    // Runs on the interpreter thread with the lock held. Returns the value;
    // a Python exception is left set for the caller to report.
    using Job = std::function<QVariant()>;

    static ZPythonInterpreter &instance();

    // Starts the thread and the interpreter once; later calls report whether
    // the first start succeeded.
    bool start(const ZPythonEnvironment &environment, QString *error = nullptr);
    bool isRunning() const;
    QString version() const;

    // Runs job on the interpreter thread. After timeoutMs (0: no limit) a
    // TimeoutError is raised in the running Python code; code blocked in C
    // cannot be interrupted, and the call then gives up after a grace period
    // while the job goes on in the background.
    Result call(const Job &job, int timeoutMs);

    // Finalises the interpreter on its thread and ends the thread. The
    // interpreter cannot be started again in this process.
    void shutdown();

    // Maximum number of characters of output kept per call.
    static constexpr int maxOutput = 256 * 1024;

private:
    ZPythonInterpreter();
    ~ZPythonInterpreter();
    struct Private;
    std::unique_ptr<Private> d;
};
