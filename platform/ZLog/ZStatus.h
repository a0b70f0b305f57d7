#pragma once

#include "zlog_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>

class QDataStream;
class QDebug;
class ZStatusData;

// Outcome of an operation: success, or a failure carrying the text of the log
// line that reported it, the issue id and the log category. A default status
// is a success; `return ZStatus::Ok;` works through the implicit constructor.
class ZLOG_EXPORT ZStatus
{
public:
    enum Code { Ok = 0, Failure = 1 };

    ZStatus(Code code = Ok);
    ZStatus(const ZStatus &other);
    ZStatus(ZStatus &&other) noexcept;
    ~ZStatus();
    ZStatus &operator=(const ZStatus &other);
    ZStatus &operator=(ZStatus &&other) noexcept;

    // A failure with the given message; an issue id of 0 means "none".
    static ZStatus failure(const QString &message, int issueId = 0, const QByteArray &category = QByteArray());

    Code code() const;
    bool isOk() const;
    bool isFailure() const { return !isOk(); }
    QString message() const;
    int issueId() const;
    QByteArray category() const;

    friend ZLOG_EXPORT bool operator==(const ZStatus &a, const ZStatus &b);
    friend bool operator!=(const ZStatus &a, const ZStatus &b) { return !(a == b); }

private:
    QSharedDataPointer<ZStatusData> d;
};

ZLOG_EXPORT QDebug operator<<(QDebug debug, const ZStatus &status);
ZLOG_EXPORT QDataStream &operator<<(QDataStream &stream, const ZStatus &status);
ZLOG_EXPORT QDataStream &operator>>(QDataStream &stream, ZStatus &status);

Q_DECLARE_METATYPE(ZStatus)
