#pragma once

#include "zmgui_global.h"

#include <QtCore/QSharedPointer>

class IGItemProxy;
class ZGItemCursorFSM;

// Mix-in of the interactive graphics items: owns the item's signal proxy.
//
// The proxy is made when it is first asked for: until then nobody can listen
// to it, and most items on a crowded scene are never touched. A cursor
// behaviour built for the item meanwhile connects to it the moment it is
// made, before whoever asked gets it, so it hears everything it would have.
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
    QSharedPointer<const bool> aliveToken() const;

private:
    IGItem(const IGItem &) = delete;
    IGItem &operator=(const IGItem &) = delete;

    friend class ZGItemCursorFSM;

    mutable IGItemProxy *m_proxy = nullptr;
    mutable QSharedPointer<bool> m_alive;
    // The cursor behaviour that connects to the proxy once it is made.
    mutable ZGItemCursorFSM *m_pendingCursor = nullptr;
};
