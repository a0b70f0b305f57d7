#pragma once

#include "ZPythonEnvironment.h"
#include "ZScriptRuntime.h"

class ZWorkerPythonRuntime;

// The runtime the rest of the program is given: it routes script runs and
// the console to the interpreter of the selected environment.
class ZPYTHON_EXPORT ZScriptRuntimeRouter : public ZScriptRuntime
{
    Q_OBJECT

public:
    explicit ZScriptRuntimeRouter(const ZPythonEnvironment &environment, QObject *parent = nullptr);
    ~ZScriptRuntimeRouter() override;

    // The runtime the console talks to.
    ZWorkerPythonRuntime *interactive() const;
    // Starts the interpreter ahead of the first use, so the console answers at once.
    void warmInteractive();
    void releaseDocumentBinding();

    ZScriptResult runFilter(const ZScriptSpec &spec, QImage &image) override;
    ZScriptResult runAnalysis(const ZScriptSpec &spec, const QImage &image) override;
    void cancelPending() override;

private:
    ZWorkerPythonRuntime *m_worker;
};
