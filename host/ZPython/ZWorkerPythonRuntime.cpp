#include "ZWorkerPythonRuntime.h"

#include "ZPythonPaths.h"
#include "ZSharedSegment.h"
#include "ZSharedSegmentPool.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// After a time-out or a cancel the worker is asked to end, then killed.
constexpr int killGraceMs = 1000;
// What the worker wrote to its stderr last (C code, crash dumps), for the
// message of a worker that died.
constexpr int stderrKept = 4096;

struct Request
{
    enum Kind { Filter, Analysis, Push, Execute, Reset, Release };
    quint64 id = 0;
    Kind kind = Filter;
    ZScriptSpec spec;
    QImage image;
    QString text;
    QPointer<QObject> context;
    bool hasContext = false;
    QMetaObject::Connection contextConnection;

    bool silent() const { return kind == Reset || kind == Release; }
    QString what() const
    {
        switch (kind) {
        case Filter:
        case Analysis:
            return spec.name.isEmpty() ? QString::fromUtf8(spec.id) : spec.name;
        default:
            return QObject::tr("the console line");
        }
    }
};

// Scripts see bytes per channel: grey, RGB or RGBA.
void prepare(QImage &image, int *channels, const char **format)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
        break;
    case QImage::Format_Indexed8:
        image.convertTo(image.allGray() ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        break;
    default:
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        break;
    }
    switch (image.format()) {
    case QImage::Format_Grayscale8: *channels = 1; *format = "gray"; break;
    case QImage::Format_RGB888: *channels = 3; *format = "rgb"; break;
    default: *channels = 4; *format = "rgba"; break;
    }
}

QString mib(qint64 bytes)
{
    const double m = double(bytes) / (1 << 20);
    return m == double(qint64(m)) ? QString::number(qint64(m)) : QString::number(m, 'f', 1);
}

// Segments free for the next run. A filter's result is handed out in the
// segment it came back in, without a copy; when the last copy of that image
// goes, the segment comes back here (from whatever thread that is).
struct SegmentShelf
{
    static constexpr int kept = 2;
    std::mutex mutex;
    std::vector<std::unique_ptr<ZSharedSegment>> free;
    bool closed = false; // once the runtime has shut down, segments go at once

    std::unique_ptr<ZSharedSegment> take(qint64 bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = free.begin(); it != free.end(); ++it) {
            if ((*it)->size() >= bytes && (*it)->size() <= 2 * bytes) {
                std::unique_ptr<ZSharedSegment> s = std::move(*it);
                free.erase(it);
                return s;
            }
        }
        return nullptr;
    }
    void giveBack(std::unique_ptr<ZSharedSegment> segment)
    {
        if (!segment || !segment->isValid())
            return;
        std::lock_guard<std::mutex> lock(mutex);
        if (int(free.size()) < kept && !closed)
            free.push_back(std::move(segment));
    }
    void clear(bool close = false)
    {
        std::vector<std::unique_ptr<ZSharedSegment>> gone;
        std::lock_guard<std::mutex> lock(mutex);
        gone.swap(free);
        closed = closed || close;
    }
};

struct HeldSegment
{
    std::shared_ptr<SegmentShelf> shelf;
    std::unique_ptr<ZSharedSegment> segment;
};

void giveSegmentBack(void *info)
{
    auto *held = static_cast<HeldSegment *>(info);
    held->shelf->giveBack(std::move(held->segment));
    delete held;
}

QByteArray workerCode()
{
    QFile file(QStringLiteral(":/zpython/zs_worker.py"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Never destroyed: runtimes may outlive the exit handlers (a plug-in's
// objects are released after them).
QList<ZWorkerPythonRuntime *> &allRuntimes()
{
    static auto *list = new QList<ZWorkerPythonRuntime *>;
    return *list;
}
bool &shutDown()
{
    static bool down = false;
    return down;
}

} // namespace

class ZWorkerPythonRuntimePrivate
{
public:
    enum Ending { Unexpected, TimedOut, Cancelled, Stopped, Exited };

    ZWorkerPythonRuntime *q = nullptr;
    ZPythonEnvironment environment;
    int timeoutMs = -1;
    QProcess *process = nullptr;
    qint64 pid = 0;
    bool ready = false;
    QString version;
    QByteArray stderrTail;
    Ending ending = Unexpected;
    std::deque<Request> queue;
    std::optional<Request> current;
    std::shared_ptr<SegmentShelf> shelf = std::make_shared<SegmentShelf>();
    std::unique_ptr<ZSharedSegment> segment; // the running request's
    QTimer timeout;
    QTimer killTimer;

    void launch();
    void pump();
    void send(Request request);
    void onReadyRead();
    void onReply(const QJsonObject &reply);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onFailedToStart();
    void terminate();
    void signalGroup(int sig) const;
    void finish(Request request, ZScriptResult result);
    void failLater(Request request, const QString &error, bool cancelled = false);
    void enqueue(Request request);
    // Gives the request a run id of its own and queues it.
    quint64 submit(Request request);
    void killNow();
    QString timeoutText() const;
};

void ZWorkerPythonRuntimePrivate::signalGroup(int sig) const
{
    if (pid <= 0)
        return;
    // The worker leads its own process group: what its scripts started goes too.
    ::kill(pid_t(-pid), sig);
    ::kill(pid_t(pid), sig);
}

void ZWorkerPythonRuntimePrivate::launch()
{
    if (process)
        return;
    const QByteArray code = workerCode();
    process = new QProcess(q);
    ready = false;
    version.clear();
    stderrTail.clear();
    ending = Unexpected;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // UTF-8 whatever the locale; -I leaves PYTHON* variables, user site
    // packages and the current folder out.
    env.insert(QStringLiteral("PYTHONUTF8"), QStringLiteral("1"));
    process->setProcessEnvironment(env);
    process->setProgram(environment.pythonExecutable());
    process->setArguments({QStringLiteral("-X"), QStringLiteral("utf8"), QStringLiteral("-X"),
                           QStringLiteral("faulthandler"), QStringLiteral("-I"), QStringLiteral("-B"),
                           QStringLiteral("-c"), QString::fromUtf8(code), ZPythonPaths::scriptsDirPath()});
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    QObject::connect(process, &QProcess::readyReadStandardOutput, q, [this] { onReadyRead(); });
    QObject::connect(process, &QProcess::readyReadStandardError, q, [this] {
        stderrTail += process->readAllStandardError();
        if (stderrTail.size() > stderrKept)
            stderrTail = stderrTail.right(stderrKept);
    });
    QObject::connect(process, &QProcess::finished, q,
                     [this](int exitCode, QProcess::ExitStatus status) { onFinished(exitCode, status); });
    QObject::connect(process, &QProcess::errorOccurred, q, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart();
    });
    process->start();
    pid = process->processId();
}

void ZWorkerPythonRuntimePrivate::onFailedToStart()
{
    const QString why = ZWorkerPythonRuntime::tr("The Python worker did not start (%1): %2")
                                .arg(environment.pythonExecutable(), process->errorString());
    process->deleteLater();
    process = nullptr;
    pid = 0;
    std::deque<Request> failed;
    failed.swap(queue);
    for (Request &r : failed)
        failLater(std::move(r), why);
    Q_EMIT q->startFailed(why);
}

void ZWorkerPythonRuntimePrivate::pump()
{
    if (current || queue.empty())
        return;
    if (shutDown()) {
        std::deque<Request> failed;
        failed.swap(queue);
        for (Request &r : failed)
            failLater(std::move(r), ZWorkerPythonRuntime::tr("The Python runtime has been shut down."));
        return;
    }
    if (!process) {
        launch();
        return;
    }
    // A worker on its way out (ended, cancelled, exit() in the console) takes
    // nothing more: the next request waits for the new one.
    if (!ready || ending != Unexpected)
        return;
    Request r = std::move(queue.front());
    queue.pop_front();
    send(std::move(r));
}

void ZWorkerPythonRuntimePrivate::send(Request r)
{
    QJsonObject message{{QStringLiteral("id"), QJsonValue(qint64(r.id))}};
    switch (r.kind) {
    case Request::Filter:
    case Request::Analysis: {
        if (!r.spec.isValid()) {
            failLater(std::move(r), ZWorkerPythonRuntime::tr("No script is given."));
            pump();
            return;
        }
        int channels = 0;
        const char *format = "";
        prepare(r.image, &channels, &format);
        const qint64 bytes = r.image.sizeInBytes();
        const qint64 cap = qint64(ZAbstractAppConfig::setting(QStringLiteral("python/shm_pool_cap_mib"), 256).toInt())
                << 20;
        if (bytes > cap) {
            failLater(std::move(r),
                      ZWorkerPythonRuntime::tr("The image needs %1 MiB of shared memory to go to Python and back, "
                                               "more than the pool's cap of %2 MiB (\"python/shm_pool_cap_mib\").")
                              .arg(mib(bytes), mib(cap)));
            pump();
            return;
        }
        segment = shelf->take(bytes);
        if (!segment) {
            segment = std::make_unique<ZSharedSegment>();
            QString why;
            // Free segments of other sizes make room first.
            if (!segment->create(bytes, &why) && (shelf->clear(), !segment->create(bytes, &why))) {
                segment.reset();
                failLater(std::move(r), why);
                pump();
                return;
            }
        }
        std::memcpy(segment->data(), r.image.constBits(), size_t(bytes));
        message.insert(QStringLiteral("op"), r.kind == Request::Filter ? QStringLiteral("filter")
                                                                       : QStringLiteral("analysis"));
        message.insert(QStringLiteral("path"), r.spec.path);
        message.insert(QStringLiteral("shm"), segment->name());
        message.insert(QStringLiteral("size"), bytes);
        message.insert(QStringLiteral("width"), r.image.width());
        message.insert(QStringLiteral("height"), r.image.height());
        message.insert(QStringLiteral("stride"), int(r.image.bytesPerLine()));
        message.insert(QStringLiteral("channels"), channels);
        message.insert(QStringLiteral("format"), QString::fromLatin1(format));
        break;
    }
    case Request::Push:
        message.insert(QStringLiteral("op"), QStringLiteral("push"));
        message.insert(QStringLiteral("line"), r.text);
        break;
    case Request::Execute:
        message.insert(QStringLiteral("op"), QStringLiteral("exec"));
        message.insert(QStringLiteral("source"), r.text);
        break;
    case Request::Reset:
        message.insert(QStringLiteral("op"), QStringLiteral("reset"));
        break;
    case Request::Release:
        message.insert(QStringLiteral("op"), QStringLiteral("release"));
        break;
    }
    stderrTail.clear();
    process->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    const int limit = q->timeoutMs();
    if (limit > 0 && !r.silent())
        timeout.start(limit);
    current = std::move(r);
}

void ZWorkerPythonRuntimePrivate::onReadyRead()
{
    while (process && process->canReadLine()) {
        const QByteArray line = process->readLine();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (doc.isObject())
            onReply(doc.object());
    }
}

void ZWorkerPythonRuntimePrivate::onReply(const QJsonObject &reply)
{
    if (reply.value(QLatin1String("hello")).toBool()) {
        ready = true;
        version = reply.value(QLatin1String("version")).toString();
        Q_EMIT q->started();
        pump();
        return;
    }
    if (!current || quint64(reply.value(QLatin1String("id")).toInteger()) != current->id)
        return;
    timeout.stop();
    Request r = std::move(*current);
    current.reset();
    ZScriptResult result;
    result.ok = reply.value(QLatin1String("ok")).toBool();
    result.error = reply.value(QLatin1String("error")).toString();
    result.output = reply.value(QLatin1String("output")).toString();
    result.more = reply.value(QLatin1String("more")).toBool();
    if (r.kind == Request::Analysis && result.ok)
        result.values = reply.value(QLatin1String("values")).toObject().toVariantMap();
    // A view the script kept still shows these pixels: the segment is not
    // given to another image, nor is the result left in it.
    const bool kept = reply.value(QLatin1String("kept")).toBool();
    if (r.kind == Request::Filter && result.ok && segment) {
        const qint64 cap = qint64(ZAbstractAppConfig::setting(QStringLiteral("python/shm_pool_cap_mib"), 256).toInt())
                << 20;
        if (!kept && ZSharedSegmentPool::used() <= cap / 2) {
            // Half the pool stays free for the runs to come.
            uchar *bits = segment->data();
            auto *held = new HeldSegment{shelf, std::move(segment)};
            result.image = QImage(bits, r.image.width(), r.image.height(), r.image.bytesPerLine(), r.image.format(),
                                  &giveSegmentBack, held);
        } else {
            QImage out(r.image.size(), r.image.format());
            std::memcpy(out.bits(), segment->data(), size_t(out.sizeInBytes()));
            result.image = out;
        }
    }
    if (kept)
        segment.reset();
    else
        shelf->giveBack(std::move(segment));
    if (reply.value(QLatin1String("exit")).toBool()) {
        ending = Exited;
        result.output += ZWorkerPythonRuntime::tr("The Python session ended; the next line starts a new one.\n");
    }
    if (r.silent()) {
        pump();
        return;
    }
    finish(std::move(r), result);
    pump();
}

QString ZWorkerPythonRuntimePrivate::timeoutText() const
{
    return ZWorkerPythonRuntime::tr("The script ran longer than the time-out of %1 s (\"python/default_timeout_sec\") "
                                    "and was stopped: its Python worker was ended.")
            .arg(q->timeoutMs() / 1000.0);
}

void ZWorkerPythonRuntimePrivate::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Whatever the worker's scripts left running ends with it.
    signalGroup(SIGKILL);
    timeout.stop();
    killTimer.stop();
    if (process) {
        stderrTail += process->readAllStandardError();
        process->deleteLater();
    }
    process = nullptr;
    pid = 0;
    const bool wasReady = ready;
    ready = false;
    // The worker's mappings are gone with it; so are the free segments.
    segment.reset();
    shelf->clear();
    QString tail = QString::fromUtf8(stderrTail).trimmed();
    if (tail.size() > 2000)
        tail = tail.right(2000);
    const QString why = status == QProcess::CrashExit
            ? ZWorkerPythonRuntime::tr("died of signal %1 (%2)").arg(exitCode).arg(QString::fromLocal8Bit(strsignal(exitCode)))
            : ZWorkerPythonRuntime::tr("exited with code %1").arg(exitCode);
    if (current) {
        Request r = std::move(*current);
        current.reset();
        ZScriptResult result;
        if (ending == TimedOut) {
            result.timedOut = true;
            result.error = timeoutText();
        } else if (ending == Cancelled) {
            result.cancelled = true;
            result.error = ZWorkerPythonRuntime::tr("The run was cancelled.");
        } else if (ending == Stopped) {
            result.error = ZWorkerPythonRuntime::tr("The Python worker was stopped.");
        } else {
            result.error = ZWorkerPythonRuntime::tr("The Python worker %1 while running %2; the next run gets a new worker.")
                                   .arg(why, r.what());
            if (!tail.isEmpty())
                result.error += QLatin1Char('\n') + tail;
        }
        if (!r.silent())
            finish(std::move(r), result);
    } else if (!wasReady && ending != Stopped) {
        // It died before it could serve anything: no new one until asked again.
        const QString error = ZWorkerPythonRuntime::tr("The Python worker %1 before it was ready.").arg(why)
                + (tail.isEmpty() ? QString() : QLatin1Char('\n') + tail);
        std::deque<Request> failed;
        failed.swap(queue);
        for (Request &r : failed)
            failLater(std::move(r), error);
        Q_EMIT q->startFailed(error);
    }
    ending = Unexpected;
    pump();
}

void ZWorkerPythonRuntimePrivate::terminate()
{
    if (!process)
        return;
    signalGroup(SIGTERM);
    killTimer.start(killGraceMs);
}

void ZWorkerPythonRuntimePrivate::killNow()
{
    if (!process)
        return;
    QObject::disconnect(process, nullptr, q, nullptr);
    signalGroup(SIGKILL);
    process->waitForFinished(2000);
    delete process;
    process = nullptr;
    pid = 0;
    ready = false;
    segment.reset();
    shelf->clear();
}

void ZWorkerPythonRuntimePrivate::finish(Request r, ZScriptResult result)
{
    QObject::disconnect(r.contextConnection);
    if (!result.output.isEmpty())
        Q_EMIT q->outputReady(result.output);
    Q_EMIT q->runFinished(r.id, result);
}

void ZWorkerPythonRuntimePrivate::failLater(Request r, const QString &error, bool cancelled)
{
    QObject::disconnect(r.contextConnection);
    if (r.silent())
        return;
    ZScriptResult result;
    result.error = error;
    result.cancelled = cancelled;
    const quint64 id = r.id;
    // Never from inside the call that asked: the caller hears of it later.
    QMetaObject::invokeMethod(q, [q = q, id, result] { Q_EMIT q->runFinished(id, result); }, Qt::QueuedConnection);
}

void ZWorkerPythonRuntimePrivate::enqueue(Request r)
{
    if (r.context) {
        const quint64 id = r.id;
        r.hasContext = true;
        r.contextConnection = QObject::connect(r.context, &QObject::destroyed, q, [this, id] { q->cancel(id); });
    }
    queue.push_back(std::move(r));
    pump();
}

quint64 ZWorkerPythonRuntimePrivate::submit(Request r)
{
    r.id = ZWorkerPythonRuntime::nextRunId();
    const quint64 id = r.id;
    enqueue(std::move(r));
    return id;
}

ZWorkerPythonRuntime::ZWorkerPythonRuntime(const ZPythonEnvironment &environment, QObject *parent)
    : ZScriptRuntime(parent)
    , d_ptr(new ZWorkerPythonRuntimePrivate)
{
    Q_D(ZWorkerPythonRuntime);
    d->q = this;
    d->environment = environment.isValid() ? environment : ZPythonEnvironment::bundled();
    d->timeout.setSingleShot(true);
    d->killTimer.setSingleShot(true);
    connect(&d->timeout, &QTimer::timeout, this, [d] {
        d->ending = ZWorkerPythonRuntimePrivate::TimedOut;
        d->terminate();
    });
    connect(&d->killTimer, &QTimer::timeout, this, [d] { d->signalGroup(SIGKILL); });
    allRuntimes().append(this);
}

ZWorkerPythonRuntime::~ZWorkerPythonRuntime()
{
    Q_D(ZWorkerPythonRuntime);
    allRuntimes().removeAll(this);
    for (Request &r : d->queue)
        disconnect(r.contextConnection);
    if (d->current)
        disconnect(d->current->contextConnection);
    d->killNow();
    d->shelf->clear(true);
}

ZPythonEnvironment ZWorkerPythonRuntime::environment() const
{
    return d_func()->environment;
}

void ZWorkerPythonRuntime::start()
{
    Q_D(ZWorkerPythonRuntime);
    if (shutDown()) {
        QMetaObject::invokeMethod(this, [this] { Q_EMIT startFailed(tr("The Python runtime has been shut down.")); },
                                  Qt::QueuedConnection);
        return;
    }
    d->launch();
}

bool ZWorkerPythonRuntime::isStarted() const
{
    return d_func()->ready;
}

QString ZWorkerPythonRuntime::pythonVersion() const
{
    return d_func()->version;
}

qint64 ZWorkerPythonRuntime::workerPid() const
{
    return d_func()->pid;
}

int ZWorkerPythonRuntime::timeoutMs() const
{
    Q_D(const ZWorkerPythonRuntime);
    if (d->timeoutMs >= 0)
        return d->timeoutMs;
    // More seconds than this would overflow the milliseconds into a value
    // the wait reads as "no time-out".
    constexpr qint64 maxSeconds = 2147483;
    bool ok = false;
    const qint64 seconds = ZAbstractAppConfig::setting(QStringLiteral("python/default_timeout_sec"), 30).toLongLong(&ok);
    if (!ok || seconds <= 0)
        return 30000;
    return int(qMin(seconds, maxSeconds) * 1000);
}

void ZWorkerPythonRuntime::setTimeoutMs(int ms)
{
    d_func()->timeoutMs = ms;
}

quint64 ZWorkerPythonRuntime::runFilter(const ZScriptSpec &spec, const QImage &image, QObject *context)
{
    Request r;
    r.kind = Request::Filter;
    r.spec = spec;
    r.image = image;
    r.context = context;
    return d_func()->submit(std::move(r));
}

quint64 ZWorkerPythonRuntime::runAnalysis(const ZScriptSpec &spec, const QImage &image, QObject *context)
{
    Request r;
    r.kind = Request::Analysis;
    r.spec = spec;
    r.image = image;
    r.context = context;
    return d_func()->submit(std::move(r));
}

quint64 ZWorkerPythonRuntime::push(const QString &line)
{
    Request r;
    r.kind = Request::Push;
    r.text = line;
    return d_func()->submit(std::move(r));
}

quint64 ZWorkerPythonRuntime::execute(const QString &source)
{
    Request r;
    r.kind = Request::Execute;
    r.text = source;
    return d_func()->submit(std::move(r));
}

void ZWorkerPythonRuntime::resetConsole()
{
    Q_D(ZWorkerPythonRuntime);
    if (!d->process)
        return;
    Request r;
    r.kind = Request::Reset;
    d->enqueue(std::move(r));
}

void ZWorkerPythonRuntime::releaseDocumentBinding()
{
    Q_D(ZWorkerPythonRuntime);
    if (!d->process)
        return;
    Request r;
    r.kind = Request::Release;
    d->enqueue(std::move(r));
}

void ZWorkerPythonRuntime::cancel(quint64 run)
{
    Q_D(ZWorkerPythonRuntime);
    for (auto it = d->queue.begin(); it != d->queue.end(); ++it) {
        if (it->id == run) {
            Request r = std::move(*it);
            d->queue.erase(it);
            d->failLater(std::move(r), tr("The run was cancelled."), true);
            return;
        }
    }
    if (d->current && d->current->id == run && d->ending != ZWorkerPythonRuntimePrivate::TimedOut) {
        d->ending = ZWorkerPythonRuntimePrivate::Cancelled;
        d->timeout.stop();
        d->terminate();
    }
}

void ZWorkerPythonRuntime::cancelPending()
{
    Q_D(ZWorkerPythonRuntime);
    std::deque<Request> queued;
    queued.swap(d->queue);
    for (Request &r : queued)
        d->failLater(std::move(r), tr("The run was cancelled."), true);
    if (d->current)
        cancel(d->current->id);
}

void ZWorkerPythonRuntime::cancelOrphanedRuns()
{
    Q_D(ZWorkerPythonRuntime);
    QList<quint64> orphans;
    for (const Request &r : d->queue) {
        if (r.hasContext && !r.context)
            orphans.append(r.id);
    }
    if (d->current && d->current->hasContext && !d->current->context)
        orphans.append(d->current->id);
    for (quint64 id : std::as_const(orphans))
        cancel(id);
}

int ZWorkerPythonRuntime::pendingCount() const
{
    Q_D(const ZWorkerPythonRuntime);
    int n = 0;
    for (const Request &r : d->queue)
        n += !r.silent();
    return n + (d->current && !d->current->silent() ? 1 : 0);
}

void ZWorkerPythonRuntime::stop()
{
    Q_D(ZWorkerPythonRuntime);
    if (!d->process)
        return;
    d->ending = ZWorkerPythonRuntimePrivate::Stopped;
    d->timeout.stop();
    d->terminate();
}

void ZWorkerPythonRuntime::shutdownInterpreter()
{
    shutDown() = true;
    const QList<ZWorkerPythonRuntime *> runtimes = allRuntimes();
    for (ZWorkerPythonRuntime *runtime : runtimes) {
        ZWorkerPythonRuntimePrivate *d = runtime->d_func();
        runtime->cancelPending();
        if (d->current) {
            Request r = std::move(*d->current);
            d->current.reset();
            d->failLater(std::move(r), tr("The Python runtime has been shut down."));
        }
        d->killNow();
        d->shelf->clear(true);
    }
}
