#pragma once

#include "zlog_global.h"
#include "ZStatus.h"

#include <QtCore/QDebug>

#include <memory>
#include <string>
#include <string_view>

class ZMessageStreamPrivate;

// One log line being written. Values are appended with operator<< as with
// QDebug (separated by a blank, strings unquoted); the line is complete when
// the stream is destroyed, and then goes to Qt's message handler with the
// category, function, file and line of its origin (QMessageLogContext), so
// qInstallMessageHandler sees every line. Move-only; a moved-from stream
// writes nothing.
class ZLOG_EXPORT ZMessageStream
{
public:
    enum Level { Info, Error };

    ZMessageStream(Level level, const char *category, const char *function, const char *file, int line,
                   int issueId = 0);
    ZMessageStream(ZMessageStream &&other) noexcept;
    ZMessageStream &operator=(ZMessageStream &&other) noexcept;
    ZMessageStream(const ZMessageStream &) = delete;
    ZMessageStream &operator=(const ZMessageStream &) = delete;
    ~ZMessageStream();

    template <typename T>
    ZMessageStream &operator<<(const T &value)
    {
        if (QDebug *dbg = debug())
            *dbg << value;
        return *this;
    }
    ZMessageStream &operator<<(const std::string &value);
    ZMessageStream &operator<<(std::string_view value);
    ZMessageStream &operator<<(const char *value);

    // The text written so far.
    QString text() const;
    Level level() const;

    // Success for an information line; for an error line a failure with the
    // text so far, the issue id and the category.
    ZStatus status() const;
    operator ZStatus() const { return status(); }

private:
    QDebug *debug();

    std::unique_ptr<ZMessageStreamPrivate> d;
};
