#include "ZPythonScriptBinding.h"

#include "ZPythonPaths.h"
#include "ZPythonScriptId.h"
#include "ZScriptRuntime.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

ZPythonScriptBinding::ZPythonScriptBinding(ZScriptSpec spec, ZScriptRuntime *runtime)
    : m_spec(std::move(spec)), m_runtime(runtime)
{
}

ZPythonScriptBinding::~ZPythonScriptBinding()
{
    cancel();
}

ZScriptRuntime *ZPythonScriptBinding::runtime() const
{
    return m_runtime ? m_runtime.data() : ZScriptRuntime::globalInstance();
}

void ZPythonScriptBinding::setPyScriptPath(const QString &path)
{
    m_spec.path = path;
    const QByteArray id = ZPythonScriptId::forPath(ZPythonPaths::scriptsDirPath(), path);
    if (!id.isEmpty())
        m_spec.id = id;
}

void ZPythonScriptBinding::updateSpec(const ZScriptSpec &spec)
{
    m_spec = spec;
}

QString ZPythonScriptBinding::title() const
{
    return m_spec.name.isEmpty() ? QString::fromUtf8(m_spec.id) : m_spec.name;
}

QString ZPythonScriptBinding::toolTip() const
{
    return m_spec.description;
}

void ZPythonScriptBinding::start(Kind kind, const QImage &image, QObject *receiver, QObject *context,
                                 Finished finished)
{
    cancel();
    ZScriptRuntime *rt = runtime();
    if (!rt) {
        ZScriptResult result;
        result.error = QCoreApplication::translate("ZPythonScriptBinding", "Python is not available");
        QTimer::singleShot(0, receiver, [finished, result] { finished(result); });
        return;
    }
    m_running = rt;
    // Connected before the run starts: its result can never come first.
    m_connection = QObject::connect(rt, &ZScriptRuntime::runFinished, receiver,
                                    [this, finished](quint64 run, const ZScriptResult &result) {
                                        if (run != m_run)
                                            return;
                                        disconnectRun();
                                        finished(result);
                                    });
    m_run = kind == Filter ? rt->runFilter(m_spec, image, context ? context : receiver)
                           : rt->runAnalysis(m_spec, image, context ? context : receiver);
}

void ZPythonScriptBinding::cancel()
{
    if (!m_run)
        return;
    const quint64 run = m_run;
    const QPointer<ZScriptRuntime> rt = m_running;
    disconnectRun();
    if (rt)
        rt->cancel(run);
}

void ZPythonScriptBinding::disconnectRun()
{
    QObject::disconnect(m_connection);
    m_run = 0;
    m_running = nullptr;
}
