#include "IGItem.h"

#include "IGItemProxy.h"
#include "ZGItemCursorFSM.h"

#include <utility>

IGItem::IGItem() = default;

IGItem::~IGItem()
{
    if (m_alive)
        *m_alive = false;
    if (m_pendingCursor)
        m_pendingCursor->forgetItem();
    if (m_proxy)
        m_proxy->deleteLater();
}

IGItemProxy *IGItem::proxy() const
{
    if (!m_proxy) {
        m_proxy = new IGItemProxy;
        if (ZGItemCursorFSM *cursor = std::exchange(m_pendingCursor, nullptr))
            cursor->connectTo(m_proxy);
    }
    return m_proxy;
}

QSharedPointer<const bool> IGItem::aliveToken() const
{
    if (!m_alive)
        m_alive = QSharedPointer<bool>::create(true);
    return m_alive;
}
