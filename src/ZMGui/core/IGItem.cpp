/*
 * Sets up an item's proxy and alive flag, and clears the flag before scheduling the proxy's
 * deletion.
 */
#include "IGItem.h"

#include "IGItemProxy.h"

IGItem::IGItem()
    : m_proxy(new IGItemProxy)
    , m_alive(QSharedPointer<bool>::create(true))
{
}

IGItem::~IGItem()
{
    *m_alive = false;
    if (m_proxy)
        m_proxy->deleteLater();
}

IGItemProxy *IGItem::proxy() const
{
    return m_proxy;
}
