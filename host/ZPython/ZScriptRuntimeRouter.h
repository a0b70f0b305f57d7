#pragma once

#include "ZPythonEnvironment.h"
#include "ZScriptRuntime.h"

class ZWorkerPythonRuntime;

// The runtime the rest of the program is given: script filters and analyses
// go to one worker of the selected environment, the console to another, so
// neither waits for the other.
class ZPYTHON_EXPORT ZScriptRuntimeRouter : public ZScriptRuntime
{
    Q_OBJECT

public:
    explicit ZScriptRuntimeRouter(const ZPythonEnvironment &environment, QObject *parent = nullptr);
    ~ZScriptRuntimeRouter() override;

    // The runtime the console talks to.
    ZWorkerPythonRuntime *interactive() const;
    // The runtime of script filters and analyses.
    ZWorkerPythonRuntime *scripts() const;
    // Starts the console's worker ahead of the first use, so the console answers at once.
    void warmInteractive();
    void releaseDocumentBinding();

    quint64 runFilter(const ZScriptSpec &spec, const QImage &image, QObject *context = nullptr) override;
    quint64 runAnalysis(const ZScriptSpec &spec, const QImage &image, QObject *context = nullptr) override;
    void cancel(quint64 run) override;
    // Cancels the runs of filters and analyses; the console goes on.
    void cancelPending() override;
    void cancelOrphanedRuns() override;

private:
    ZWorkerPythonRuntime *m_scripts;
    ZWorkerPythonRuntime *m_interactive;
};
