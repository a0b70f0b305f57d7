#pragma once

#include "ZPythonEnvironment.h"
#include "ZScriptRuntime.h"

#include <QtCore/QScopedPointer>

class ZWorkerPythonRuntimePrivate;

// The runtime on the embedded interpreter's thread: script filters and
// analyses, and the interactive console. Every run is bounded by
// "python/default_timeout_sec".
class ZPYTHON_EXPORT ZWorkerPythonRuntime : public ZScriptRuntime
{
    Q_OBJECT

public:
    explicit ZWorkerPythonRuntime(const ZPythonEnvironment &environment, QObject *parent = nullptr);
    ~ZWorkerPythonRuntime() override;

    ZPythonEnvironment environment() const;

    // Starts the interpreter (once per process); false with the reason when
    // it cannot start.
    bool start(QString *error = nullptr);
    bool isStarted() const;
    // The interpreter's version, such as "3.11.2"; empty before start().
    QString pythonVersion() const;

    ZScriptResult runFilter(const ZScriptSpec &spec, QImage &image) override;
    ZScriptResult runAnalysis(const ZScriptSpec &spec, const QImage &image) override;
    void cancelPending() override;

    // Feeds one console line. Returns true while the statement needs more
    // lines; what the line printed (results, tracebacks) is in output.
    bool push(const QString &line, QString *output);
    void resetConsole();

    // Runs source as a module body in the console's namespace; for tests and
    // the console's paste of a whole block.
    ZScriptResult execute(const QString &source);

    // Finalises the process's interpreter, on its own thread. It cannot be
    // started again; the program calls this once, when it quits.
    static void shutdownInterpreter();

    // Drops what scripts were given of the current document.
    void releaseDocumentBinding();

    // Time-out of one run in milliseconds; by default from the setting.
    int timeoutMs() const;
    void setTimeoutMs(int ms);

Q_SIGNALS:
    void outputReady(const QString &text);

private:
    Q_DISABLE_COPY(ZWorkerPythonRuntime)
    QScopedPointer<ZWorkerPythonRuntimePrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZWorkerPythonRuntime)
};
