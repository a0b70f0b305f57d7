#pragma once

#include "ZScriptDescription.h"
#include "ZScriptResult.h"
#include "zpython_global.h"

#include "ZScriptRuntime.h"

#include <QtCore/QPointer>

#include <functional>

class QObject;

// What a script filter and a script analysis node share: the script they
// run, the runtime they run it on and their one run in progress.
class ZPYTHON_EXPORT ZPythonScriptBinding
{
public:
    enum Kind { Filter, Analysis };
    using Finished = std::function<void(const ZScriptResult &result)>;

    ZPythonScriptBinding(ZScriptSpec spec, ZScriptRuntime *runtime);
    ~ZPythonScriptBinding();

    ZScriptSpec spec() const { return m_spec; }
    ZScriptRuntime *givenRuntime() const { return m_runtime; }
    // The given runtime, else the process-wide one; null when there is none.
    ZScriptRuntime *runtime() const;
    QByteArray storedScriptId() const { return m_spec.id; }
    // Points at another script file; inside the scripts folder the id follows the path.
    void setPyScriptPath(const QString &path);
    void updateSpec(const ZScriptSpec &spec);
    QString title() const;
    QString toolTip() const;

    // Starts a run (cancelling one in progress); finished is called once,
    // later, through the event loop, unless the run is cancelled first. The
    // run is cancelled when receiver or context goes.
    void start(Kind kind, const QImage &image, QObject *receiver, QObject *context, Finished finished);
    void cancel();
    bool isRunning() const { return m_run != 0; }

private:
    Q_DISABLE_COPY(ZPythonScriptBinding)
    void disconnectRun();
    ZScriptSpec m_spec;
    QPointer<ZScriptRuntime> m_runtime;
    QPointer<ZScriptRuntime> m_running; // the runtime of the run in progress
    quint64 m_run = 0;
    QMetaObject::Connection m_connection;
};
