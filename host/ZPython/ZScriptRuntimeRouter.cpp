#include "ZScriptRuntimeRouter.h"

#include "ZWorkerPythonRuntime.h"

#include <QtCore/QDebug>

ZScriptRuntimeRouter::ZScriptRuntimeRouter(const ZPythonEnvironment &environment, QObject *parent)
    : ZScriptRuntime(parent)
    , m_worker(new ZWorkerPythonRuntime(environment, this))
{
}

ZScriptRuntimeRouter::~ZScriptRuntimeRouter() = default;

ZWorkerPythonRuntime *ZScriptRuntimeRouter::interactive() const
{
    return m_worker;
}

void ZScriptRuntimeRouter::warmInteractive()
{
    QString error;
    if (!m_worker->start(&error))
        qWarning().noquote() << "[python] interpreter did not start:" << error;
}

void ZScriptRuntimeRouter::releaseDocumentBinding()
{
    m_worker->releaseDocumentBinding();
}

ZScriptResult ZScriptRuntimeRouter::runFilter(const ZScriptSpec &spec, QImage &image)
{
    return m_worker->runFilter(spec, image);
}

ZScriptResult ZScriptRuntimeRouter::runAnalysis(const ZScriptSpec &spec, const QImage &image)
{
    return m_worker->runAnalysis(spec, image);
}

void ZScriptRuntimeRouter::cancelPending()
{
    m_worker->cancelPending();
}
