/*
 * Collects one log line in a string and hands it to QMessageLogger when the stream is destroyed.
 * Values pass through a QDebug that writes into the private buffer, which text(), status() and the
 * destructor read. A moved-from stream has no private part: it ignores values, gives an empty text
 * and a success, and writes nothing.
 */
#include "ZMessageStream.h"

#include <QtCore/QMessageLogger>

class ZMessageStreamPrivate
{
public:
    ZMessageStreamPrivate(ZMessageStream::Level level, const char *category, const char *function, const char *file,
                          int line, int issueId)
        : level(level),
          category(category),
          function(function),
          file(file),
          line(line),
          issueId(issueId),
          debug(&buffer)
    {
        debug.noquote();
    }

    ZMessageStream::Level level;
    // Kept as copies: callers may pass temporaries.
    QByteArray category;
    QByteArray function;
    QByteArray file;
    int line;
    int issueId;
    // Must stay declared before debug, which writes into it: members are constructed in this order
    // and destroyed in reverse.
    QString buffer;
    QDebug debug;
};

ZMessageStream::ZMessageStream(Level level, const char *category, const char *function, const char *file, int line,
                               int issueId)
    : d(std::make_unique<ZMessageStreamPrivate>(level, category, function, file, line, issueId))
{
}

ZMessageStream::ZMessageStream(ZMessageStream &&other) noexcept = default;
ZMessageStream &ZMessageStream::operator=(ZMessageStream &&other) noexcept = default;

ZMessageStream::~ZMessageStream()
{
    if (!d)
        return;
    const QString message = text();
    // The logger keeps bare pointers, so they must point into d, which outlives this destructor's
    // body.
    const char *category = d->category.isEmpty() ? "default" : d->category.constData();
    QMessageLogger logger(d->file.constData(), d->line, d->function.constData(), category);
    if (d->level == Error)
        logger.critical().noquote() << message;
    else
        logger.info().noquote() << message;
}

ZMessageStream &ZMessageStream::operator<<(const std::string &value)
{
    return *this << QString::fromStdString(value);
}

ZMessageStream &ZMessageStream::operator<<(std::string_view value)
{
    return *this << QString::fromUtf8(value.data(), qsizetype(value.size()));
}

ZMessageStream &ZMessageStream::operator<<(const char *value)
{
    // A null pointer adds nothing, not even a blank.
    if (d && value)
        d->debug << value;
    return *this;
}

QDebug *ZMessageStream::debug()
{
    return d ? &d->debug : nullptr;
}

QString ZMessageStream::text() const
{
    // QDebug appends one separating blank after each value; a blank that
    // belongs to the value itself stays.
    if (!d)
        return QString();
    // Works on a copy, so values can still follow: "a" and 5 leave "a 5 " in the buffer and give
    // "a 5" here.
    QString text = d->buffer;
    if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

ZMessageStream::Level ZMessageStream::level() const
{
    return d ? d->level : Info;
}

ZStatus ZMessageStream::status() const
{
    if (!d || d->level != Error)
        return ZStatus::Ok;
    // Copies the text, so the status stays valid after the stream has gone.
    return ZStatus::failure(text(), d->issueId, d->category);
}
