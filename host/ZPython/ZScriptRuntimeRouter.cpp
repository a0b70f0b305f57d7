#include "ZScriptRuntimeRouter.h"

#include "ZWorkerPythonRuntime.h"

#include <QtCore/QDebug>

ZScriptRuntimeRouter::ZScriptRuntimeRouter(const ZPythonEnvironment &environment, QObject *parent)
    : ZScriptRuntime(parent)
    , m_scripts(new ZWorkerPythonRuntime(environment, this))
    , m_interactive(new ZWorkerPythonRuntime(environment, this))
{
    connect(m_scripts, &ZScriptRuntime::runFinished, this, &ZScriptRuntime::runFinished);
    connect(m_interactive, &ZWorkerPythonRuntime::startFailed, this,
            [](const QString &error) { qWarning().noquote() << "[python] console worker did not start:" << error; });
}

ZScriptRuntimeRouter::~ZScriptRuntimeRouter() = default;

ZWorkerPythonRuntime *ZScriptRuntimeRouter::interactive() const
{
    return m_interactive;
}

ZWorkerPythonRuntime *ZScriptRuntimeRouter::scripts() const
{
    return m_scripts;
}

void ZScriptRuntimeRouter::warmInteractive()
{
    m_interactive->start();
}

void ZScriptRuntimeRouter::releaseDocumentBinding()
{
    m_scripts->releaseDocumentBinding();
    m_interactive->releaseDocumentBinding();
}

quint64 ZScriptRuntimeRouter::runFilter(const ZScriptSpec &spec, const QImage &image, QObject *context)
{
    return m_scripts->runFilter(spec, image, context);
}

quint64 ZScriptRuntimeRouter::runAnalysis(const ZScriptSpec &spec, const QImage &image, QObject *context)
{
    return m_scripts->runAnalysis(spec, image, context);
}

void ZScriptRuntimeRouter::cancel(quint64 run)
{
    m_scripts->cancel(run);
}

void ZScriptRuntimeRouter::cancelPending()
{
    m_scripts->cancelPending();
}

void ZScriptRuntimeRouter::cancelOrphanedRuns()
{
    m_scripts->cancelOrphanedRuns();
}
