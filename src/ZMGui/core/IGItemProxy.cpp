/*
 * Creates the proxy without a QObject parent; its IGItem schedules the deletion.
 */
#include "IGItemProxy.h"

IGItemProxy::IGItemProxy()
    : QObject(nullptr)
{
}

IGItemProxy::~IGItemProxy() = default;
