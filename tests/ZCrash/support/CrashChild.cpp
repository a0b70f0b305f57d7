#include "CrashChild.h"

#include <ZsProcessUtils.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QThread>

#include <csignal>

namespace {

void prepare(QProcess &process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Our signal handlers, not the sanitizer's, must see the failure.
    environment.insert("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:"
                                       "handle_sigill=0:detect_leaks=0:allow_user_segv_handler=1");
    // A copy of the handler outside the build's bin/ finds the libraries
    // there as an installation would beside it.
    const QString bin = QFileInfo(QStringLiteral(ZS_CRASH_HANDLER)).absolutePath();
    const QString libraries = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       libraries.isEmpty() ? bin : bin + QLatin1Char(':') + libraries);
    process.setProcessEnvironment(environment);
}

// The child gets these by position, so the order is part of the agreement with it.
QStringList arguments(const QString &mode, const CrashChild::Paths &paths)
{
    return {mode, QStringLiteral(ZS_CRASH_HANDLER), paths.database, paths.breadcrumbs, paths.attachment};
}

void parseOutput(CrashChild::Run &run)
{
    for (const QByteArray &line : run.out.split('\n')) {
        // The offsets are the lengths of the markers, 8 for "handler " and 16 for "crashing thread
        // ". Handlers keep their order and duplicates, threads are a set, and a later warning
        // replaces an earlier one.
        if (line.startsWith("handler "))
            run.handlers << pid_t(line.mid(8).toInt());
        else if (line.startsWith("crashing thread "))
            run.crashingThreads << line.mid(16).toLong();
        else if (line.startsWith("warning "))
            run.warning = QString::fromUtf8(line.mid(8));
    }
}

} // namespace

CrashChild::Paths CrashChild::pathsIn(const QTemporaryDir &dir)
{
    return {dir.filePath("crash db"), dir.filePath("breadcrumbs.txt"), dir.filePath("attachment.txt")};
}

CrashChild::Run CrashChild::run(const QString &mode, const Paths &paths)
{
    QProcess process;
    prepare(process);
    process.start(QStringLiteral(ZS_CRASH_CHILD), arguments(mode, paths));
    return finish(process);
}

// Returns false when no output arrives for a minute, when the child ends first, or when the number
// read is not positive. The child is left running after success, so the caller still has to call
// finish().
bool CrashChild::start(QProcess &process, const QString &mode, const Paths &paths, pid_t &handler)
{
    prepare(process);
    process.start(QStringLiteral(ZS_CRASH_CHILD), arguments(mode, paths));
    QByteArray seen;
    while (process.waitForReadyRead(60000)) {
        // peek() leaves the bytes in the process's buffer, so finish() still reads the complete
        // output.
        seen += process.peek(process.bytesAvailable());
        const int at = seen.indexOf("handler ");
        const int end = seen.indexOf('\n', at);
        // The newline is required so that a number is not taken while its digits are still
        // arriving. For "handler 4242" and a newline, at is 0 and end is 12, so 12 - 0 - 8 = 4
        // digits are read.
        if (at >= 0 && end > at) {
            handler = pid_t(seen.mid(at + 8, end - at - 8).toInt());
            return handler > 0;
        }
    }
    return false;
}

CrashChild::Run CrashChild::finish(QProcess &process)
{
    Run run;
    run.finished = process.waitForFinished(120000);
    // A killed child also reports a crash exit, so finished is what tells a timeout from a real
    // crash.
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    parseOutput(run);
    return run;
}

bool CrashChild::processGone(pid_t pid)
{
    return ZsProcessUtils::processGone(pid);
}

bool CrashChild::waitGone(pid_t pid)
{
    return ZsProcessUtils::waitGone(pid);
}

// A folder that does not exist gives an empty list too, the same as one without reports.
QStringList CrashChild::reportFolders(const QString &database, const char *folder)
{
    return QDir(QDir(database).filePath(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QByteArray CrashChild::readAll(const QString &path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one, and makes a comparison fail
    // with a readable text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QJsonObject CrashChild::onlyReport(const QString &database, QDir &folder, QString *error)
{
    const QStringList reports = reportFolders(database, "pending");
    if (reports.size() != 1) {
        *error = QStringLiteral("%1 reports in pending/").arg(reports.size());
        return {};
    }
    // Set before the parse, so the caller knows the folder even if report.json is bad. A missing
    // report.json arrives as "<missing>", which is not JSON and ends up in the parse error.
    folder = QDir(QDir(database).filePath("pending/" + reports[0]));
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(readAll(folder.filePath("report.json")), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        *error = "report.json: " + parse.errorString();
        return {};
    }
    return document.object();
}

bool CrashChild::backtraceHas(const QJsonValue &frames, const QString &function)
{
    for (const QJsonValue &frame : frames.toArray()) {
        // A partial match, so a name is also found inside a qualified name or a full signature.
        if (frame.toObject().value("function").toString().contains(function))
            return true;
    }
    return false;
}

QByteArray CrashChild::attachment(const QJsonObject &report, const QDir &folder, const QString &path)
{
    for (const QJsonValue &value : report.value("attachments").toArray()) {
        const QJsonObject attachment = value.toObject();
        if (attachment.value("path").toString() != path)
            continue;
        // An attachment that was listed but not stored returns its recorded error in angle
        // brackets, distinct from one that is not listed at all.
        if (attachment.contains("error"))
            return "<error " + attachment.value("error").toString().toUtf8() + ">";
        return readAll(folder.filePath(attachment.value("file").toString()));
    }
    return "<not attached>";
}

CrashChild::HandlerGuard::~HandlerGuard()
{
    for (pid_t pid : pids) {
        // The test for a positive pid is essential: kill() with 0 signals the caller's own process
        // group, and with -1 every process it may signal.
        if (pid > 0 && !CrashChild::processGone(pid))
            kill(pid, SIGKILL);
    }
}
