#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QSharedPointer>

// Holds one connection and disconnects it when the holder lets go of it: on
// reassignment, on reset() and on destruction. Copies share the connection
// (so the holder can live in Qt containers); it is disconnected when the last
// copy lets go.
template <typename C = QMetaObject::Connection>
class ZConnection
{
public:
    ZConnection() = default;
    ZConnection(const C &connection) { assign(connection); }
    ZConnection(const ZConnection &) = default;
    ZConnection(ZConnection &&) noexcept = default;
    ZConnection &operator=(const ZConnection &) = default;
    ZConnection &operator=(ZConnection &&) noexcept = default;
    ~ZConnection() = default;

    ZConnection &operator=(const C &connection)
    {
        assign(connection);
        return *this;
    }

    void reset() { m_holder.reset(); }
    bool isConnected() const { return m_holder && bool(m_holder->connection); }
    C connection() const { return m_holder ? m_holder->connection : C(); }

private:
    struct Holder
    {
        explicit Holder(const C &c) : connection(c) {}
        ~Holder() { QObject::disconnect(connection); }
        Holder(const Holder &) = delete;
        Holder &operator=(const Holder &) = delete;
        C connection;
    };

    void assign(const C &connection)
    {
        m_holder.reset();
        if (connection)
            m_holder = QSharedPointer<Holder>::create(connection);
    }

    QSharedPointer<Holder> m_holder;
};
