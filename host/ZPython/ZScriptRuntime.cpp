#include "ZScriptRuntime.h"

#include <QtCore/QPointer>

static QPointer<ZScriptRuntime> &globalRuntime()
{
    static QPointer<ZScriptRuntime> runtime;
    return runtime;
}

ZScriptRuntime::ZScriptRuntime(QObject *parent)
    : QObject(parent)
{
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
