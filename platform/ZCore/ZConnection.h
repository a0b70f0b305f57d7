#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <utility>

// Holds one connection and disconnects it when the holder lets go of it: on
// reassignment, on reset() and on destruction. Copies share the connection
// (so the holder can live in Qt containers); it is disconnected when the last
// copy lets go.
//
// Items hold dozens of these each and are seldom copied: a holder keeps its
// connection in place and makes a shared record only when it is first
// copied.
template <typename C = QMetaObject::Connection>
class ZConnection
{
public:
    ZConnection() = default;
    ZConnection(const C &connection) : m_connection(connection) {}
    ZConnection(const ZConnection &other) : m_shared(other.share()) {}
    ZConnection(ZConnection &&other) noexcept
        : m_connection(std::exchange(other.m_connection, C()))
        , m_shared(std::exchange(other.m_shared, nullptr))
    {
    }
    ~ZConnection() { release(); }

    ZConnection &operator=(const ZConnection &other)
    {
        if (this != &other) {
            Shared *shared = other.share();
            release();
            m_shared = shared;
        }
        return *this;
    }

    ZConnection &operator=(ZConnection &&other) noexcept
    {
        if (this != &other) {
            release();
            m_connection = std::exchange(other.m_connection, C());
            m_shared = std::exchange(other.m_shared, nullptr);
        }
        return *this;
    }

    ZConnection &operator=(const C &connection)
    {
        release();
        m_connection = connection;
        return *this;
    }

    void reset() { release(); }
    bool isConnected() const { return bool(m_shared ? m_shared->connection : m_connection); }
    C connection() const { return m_shared ? m_shared->connection : m_connection; }

private:
    struct Shared
    {
        explicit Shared(const C &c) : connection(c) {}
        ~Shared() { QObject::disconnect(connection); }
        Shared(const Shared &) = delete;
        Shared &operator=(const Shared &) = delete;
        C connection;
        int holders = 1;
    };

    // The record all copies share, made from the connection held in place.
    Shared *share() const
    {
        if (!m_shared) {
            if (!m_connection)
                return nullptr;
            m_shared = new Shared(m_connection);
            m_connection = C();
        }
        ++m_shared->holders;
        return m_shared;
    }

    void release()
    {
        if (m_shared) {
            if (--m_shared->holders == 0)
                delete m_shared;
            m_shared = nullptr;
        } else if (m_connection) {
            QObject::disconnect(m_connection);
        }
        m_connection = C();
    }

    // Exactly one of the two holds the connection, if any.
    mutable C m_connection;
    mutable Shared *m_shared = nullptr;
};
