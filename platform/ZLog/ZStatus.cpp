/*
 * Implements a status as a handle to a copy-on-write payload. Successes point at one static
 * payload, while a failure detaches to its own before any field is set. The accessors are const
 * and so never detach; they read a null payload, as left by a move, as a success. The stream
 * operators write and read the fields in the same order: code, message, issue id, category.
 */
#include "ZStatus.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

class ZStatusData : public QSharedData
{
public:
    ZStatus::Code code = ZStatus::Ok;
    QString message;
    int issueId = 0;
    QByteArray category;
};

namespace {
// Successes share one payload, so returning ZStatus::Ok costs no allocation.
QSharedDataPointer<ZStatusData> okData()
{
    // This static reference keeps the count above one while a status uses the payload, so a write
    // through a status copies it first.
    static const QSharedDataPointer<ZStatusData> data(new ZStatusData);
    return data;
}
} // namespace

ZStatus::ZStatus(Code code) : d(okData())
{
    // Touching d only for a failure matters: non-const access detaches, which would allocate for a
    // success too.
    if (code != Ok)
        d->code = code;
}

ZStatus::ZStatus(const ZStatus &other) = default;
ZStatus::ZStatus(ZStatus &&other) noexcept = default;
ZStatus::~ZStatus() = default;
ZStatus &ZStatus::operator=(const ZStatus &other) = default;
ZStatus &ZStatus::operator=(ZStatus &&other) noexcept = default;

ZStatus ZStatus::failure(const QString &message, int issueId, const QByteArray &category)
{
    // Already detached by the constructor, so the writes below make no further copy.
    ZStatus status(Failure);
    status.d->message = message;
    status.d->issueId = issueId;
    status.d->category = category;
    return status;
}

ZStatus::Code ZStatus::code() const
{
    return d ? d->code : Ok;
}

bool ZStatus::isOk() const
{
    return code() == Ok;
}

QString ZStatus::message() const
{
    return d ? d->message : QString();
}

int ZStatus::issueId() const
{
    return d ? d->issueId : 0;
}

QByteArray ZStatus::category() const
{
    return d ? d->category : QByteArray();
}

bool operator==(const ZStatus &a, const ZStatus &b)
{
    return a.code() == b.code() && a.issueId() == b.issueId() && a.message() == b.message()
        && a.category() == b.category();
}

QDebug operator<<(QDebug debug, const ZStatus &status)
{
    // Restores the caller's spacing on return. A failure prints like ZStatus(Failure, issue 1,
    // Cat, "no name"), leaving out a zero id and empty fields.
    QDebugStateSaver saver(debug);
    debug.nospace();
    if (status.isOk())
        return debug << "ZStatus(Ok)";
    debug << "ZStatus(Failure";
    if (status.issueId())
        debug << ", issue " << status.issueId();
    if (!status.category().isEmpty())
        debug << ", " << status.category().constData();
    if (!status.message().isEmpty())
        debug << ", " << status.message();
    return debug << ')';
}

QDataStream &operator<<(QDataStream &stream, const ZStatus &status)
{
    return stream << qint32(status.code()) << status.message() << qint32(status.issueId()) << status.category();
}

QDataStream &operator>>(QDataStream &stream, ZStatus &status)
{
    qint32 code = 0;
    QString message;
    qint32 issueId = 0;
    QByteArray category;
    stream >> code >> message >> issueId >> category;
    // A code such as 7 reads without a stream error, so it is marked as corrupt here; an earlier
    // stream error is kept.
    if (stream.status() != QDataStream::Ok || (code != ZStatus::Ok && code != ZStatus::Failure)) {
        if (stream.status() == QDataStream::Ok)
            stream.setStatus(QDataStream::ReadCorruptData);
        // The result is then a success, so callers must check the stream's status to notice a
        // failed read.
        status = ZStatus();
        return stream;
    }
    status = code == ZStatus::Ok ? ZStatus() : ZStatus::failure(message, issueId, category);
    return stream;
}
