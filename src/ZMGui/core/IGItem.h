#pragma once

#include "zmgui_global.h"

#include <QtCore/QSharedPointer>

class IGItemProxy;

// Mix-in of the interactive graphics items: owns the item's signal proxy.
//
// The proxy is only scheduled for deletion when the item goes, so listeners
// that still hold it never see a dangling pointer. Listeners may delete the
// item from inside one of its signals; the event handlers use aliveToken() to
// notice that and stop touching the item.
class ZMGUI_EXPORT IGItem
{
public:
    IGItem();
    ~IGItem();

    IGItemProxy *proxy() const;

    // A flag that stays true while this item exists and turns false when its
    // destruction begins. Copy it before emitting signals whose listeners may
    // delete the item.
    QSharedPointer<const bool> aliveToken() const { return m_alive; }

private:
    IGItem(const IGItem &) = delete;
    IGItem &operator=(const IGItem &) = delete;

    IGItemProxy *m_proxy;
    QSharedPointer<bool> m_alive;
};
