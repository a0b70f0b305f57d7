#include "ZScriptRuntime.h"

#include <QtCore/QPointer>

#include <atomic>

static QPointer<ZScriptRuntime> &globalRuntime()
{
    static QPointer<ZScriptRuntime> runtime;
    return runtime;
}

ZScriptRuntime::ZScriptRuntime(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ZScriptResult>();
}

ZScriptRuntime::~ZScriptRuntime() = default;

void ZScriptRuntime::setGlobalInstance(ZScriptRuntime *runtime)
{
    globalRuntime() = runtime;
}

ZScriptRuntime *ZScriptRuntime::globalInstance()
{
    return globalRuntime();
}

quint64 ZScriptRuntime::nextRunId()
{
    // Unique across runtimes, so a router can pass its workers' ids on.
    static std::atomic<quint64> next{0};
    return ++next;
}
