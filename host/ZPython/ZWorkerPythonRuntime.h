#pragma once

#include "ZPythonEnvironment.h"
#include "ZScriptRuntime.h"

#include <QtCore/QScopedPointer>

class ZWorkerPythonRuntimePrivate;

// Runs scripts in a worker process of the environment's own interpreter
// (Debian's python3.11 for the bundled one), one request at a time: script
// filters, analyses and console lines. Images go to the worker and back
// through segments of the shared-memory pool. A run that passes
// "python/default_timeout_sec" ends the worker, as does a cancel of the
// running request; a worker that exits or crashes fails the run it had.
// Either way the next run gets a new worker. The worker and whatever it
// starts end with the program.
class ZPYTHON_EXPORT ZWorkerPythonRuntime : public ZScriptRuntime
{
    Q_OBJECT

public:
    explicit ZWorkerPythonRuntime(const ZPythonEnvironment &environment, QObject *parent = nullptr);
    ~ZWorkerPythonRuntime() override;

    ZPythonEnvironment environment() const;

    // Starts the worker unless it runs; started() follows once it answers,
    // startFailed() when it cannot start.
    void start();
    // True once the worker has answered and until it ends.
    bool isStarted() const;
    // The worker's interpreter version, such as "3.11.2"; empty until it answered.
    QString pythonVersion() const;
    // The worker's process id; 0 without a worker.
    qint64 workerPid() const;

    quint64 runFilter(const ZScriptSpec &spec, const QImage &image, QObject *context = nullptr) override;
    quint64 runAnalysis(const ZScriptSpec &spec, const QImage &image, QObject *context = nullptr) override;
    void cancel(quint64 run) override;
    void cancelPending() override;
    void cancelOrphanedRuns() override;
    // Runs queued or running.
    int pendingCount() const;

    // Feeds one console line; the result (more, output) comes by runFinished.
    quint64 push(const QString &line);
    void resetConsole();
    // Runs source as a module body in the console's namespace.
    quint64 execute(const QString &source);

    // Drops what scripts were given of the current document.
    void releaseDocumentBinding();
    // Ends the worker; the next run starts a new one.
    void stop();

    // Ends every worker of the process for good: later runs fail at once.
    // The program calls this once, when it quits.
    static void shutdownInterpreter();

    // Time-out of one run in milliseconds; by default from the setting.
    int timeoutMs() const;
    void setTimeoutMs(int ms);

Q_SIGNALS:
    void started();
    void startFailed(const QString &error);
    void outputReady(const QString &text);

private:
    Q_DISABLE_COPY(ZWorkerPythonRuntime)
    QScopedPointer<ZWorkerPythonRuntimePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZWorkerPythonRuntime)
};
