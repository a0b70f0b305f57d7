// Python.h first, and without Qt's keyword macros in its way.
#pragma push_macro("slots")
#undef slots
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#pragma pop_macro("slots")

#include "ZPythonInterpreter.h"

#include "ZPythonPaths.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <dlfcn.h>
#include <future>
#include <mutex>
#include <thread>

namespace {

// Grace after the time-out for a script to unwind its TimeoutError.
constexpr int graceMs = 2000;

struct CallState
{
    ZPythonInterpreter::Job job;
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    ZPythonInterpreter::Result result;
};

// The output of the call that runs now; only the interpreter thread touches it.
thread_local CallState *currentCall = nullptr;

PyObject *zsWrite(PyObject *, PyObject *args)
{
    int stream = 1;
    const char *text = nullptr;
    Py_ssize_t size = 0;
    if (!PyArg_ParseTuple(args, "is#", &stream, &text, &size))
        return nullptr;
    if (CallState *call = currentCall) {
        QString &out = call->result.output;
        if (out.size() < ZPythonInterpreter::maxOutput) {
            out += QString::fromUtf8(text, int(qMin<Py_ssize_t>(size, ZPythonInterpreter::maxOutput)));
            if (out.size() >= ZPythonInterpreter::maxOutput) {
                out.truncate(ZPythonInterpreter::maxOutput);
                out += QLatin1String("\n[output truncated]\n");
            }
        }
    }
    Py_RETURN_NONE;
}

PyMethodDef zsMethods[] = {
    {"write", zsWrite, METH_VARARGS, "Appends text to the output of the running call."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef zsModule = {PyModuleDef_HEAD_INIT, "_zs", "The program's side of embedded scripts.", -1, zsMethods,
                        nullptr, nullptr, nullptr, nullptr};

PyObject *initZsModule()
{
    return PyModule_Create(&zsModule);
}

// Output goes to the call that printed it; the console and the script loader
// live in __main__ so that later calls find them.
const char *bootstrap = R"PY(
import sys, _zs
class _ZsWriter:
    def __init__(self, stream):
        self._stream = stream
    def write(self, text):
        _zs.write(self._stream, str(text))
        return len(text)
    def flush(self):
        pass
    def isatty(self):
        return False
sys.stdout = _ZsWriter(1)
sys.stderr = _ZsWriter(2)
)PY";

QString fetchError()
{
    if (!PyErr_Occurred())
        return QString();
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    QString text;
    PyObject *tbModule = PyImport_ImportModule("traceback");
    if (tbModule) {
        PyObject *lines = PyObject_CallMethod(tbModule, "format_exception", "OOO", type ? type : Py_None,
                                              value ? value : Py_None, tb ? tb : Py_None);
        if (lines) {
            PyObject *empty = PyUnicode_FromString("");
            PyObject *joined = PyUnicode_Join(empty, lines);
            if (joined)
                text = QString::fromUtf8(PyUnicode_AsUTF8(joined));
            Py_XDECREF(joined);
            Py_XDECREF(empty);
            Py_DECREF(lines);
        }
        Py_DECREF(tbModule);
    }
    if (text.isEmpty() && value) {
        if (PyObject *s = PyObject_Str(value)) {
            text = QString::fromUtf8(PyUnicode_AsUTF8(s));
            Py_DECREF(s);
        }
    }
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
    return text.trimmed();
}

} // namespace

struct ZPythonInterpreter::Private
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<CallState>> queue;
    std::thread thread;
    std::atomic<bool> running{false};
    bool startAttempted = false;
    bool stopping = false;
    QString startError;
    QString version;
    std::atomic<unsigned long> pythonThreadId{0};
    std::promise<void> ended;

    void loop(ZPythonEnvironment environment, std::promise<QString> *ready);
    bool initialise(const ZPythonEnvironment &environment, QString *error);
    void interrupt();
};

ZPythonInterpreter::ZPythonInterpreter()
    : d(new Private)
{
}

ZPythonInterpreter::~ZPythonInterpreter()
{
    shutdown();
}

ZPythonInterpreter &ZPythonInterpreter::instance()
{
    // Never destroyed: the interpreter ends in shutdown(), on its own thread.
    static ZPythonInterpreter *interpreter = new ZPythonInterpreter;
    return *interpreter;
}

bool ZPythonInterpreter::Private::initialise(const ZPythonEnvironment &environment, QString *error)
{
    // The plug-in that brings us may have been loaded with local symbols:
    // extension modules (math, _json, _ctypes) need libpython's symbols global.
    dlopen(ZS_PYTHON_LIBRARY_SONAME, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);

    if (PyImport_AppendInittab("_zs", &initZsModule) < 0) {
        *error = QStringLiteral("cannot register the _zs module");
        return false;
    }
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    config.parse_argv = 0;
    config.write_bytecode = 0;
    PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, ZS_PYTHON_EXECUTABLE);
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        *error = QStringLiteral("the Python interpreter did not start: %1")
                         .arg(QString::fromUtf8(status.err_msg ? status.err_msg : "unknown error"));
        return false;
    }
    pythonThreadId = PyThread_get_thread_ident();

    if (PyRun_SimpleString(bootstrap) != 0) {
        *error = QStringLiteral("the Python start-up code failed");
        return false;
    }
    // The scripts folder is importable, so scripts can share helper modules;
    // a venv adds its packages after the bundled ones.
    PyObject *sysPath = PySys_GetObject("path"); // borrowed
    if (sysPath) {
        PyObject *scripts = PyUnicode_FromString(ZPythonPaths::scriptsDirPath().toUtf8().constData());
        PyList_Insert(sysPath, 0, scripts);
        Py_XDECREF(scripts);
    }
    if (!environment.isBundled()) {
        PyObject *site = PyImport_ImportModule("site");
        PyObject *r = site ? PyObject_CallMethod(site, "addsitedir", "s",
                                                 environment.sitePackagesPath().toUtf8().constData())
                           : nullptr;
        if (!r)
            fetchError();
        Py_XDECREF(r);
        Py_XDECREF(site);
    }
    version = QString::fromUtf8(Py_GetVersion()).section(QLatin1Char(' '), 0, 0);
    return true;
}

void ZPythonInterpreter::Private::loop(ZPythonEnvironment environment, std::promise<QString> *ready)
{
#ifdef Q_OS_LINUX
    pthread_setname_np(pthread_self(), "zpython");
#endif
    QString error;
    if (!initialise(environment, &error)) {
        ended.set_value();
        ready->set_value(error.isEmpty() ? QStringLiteral("unknown error") : error);
        return;
    }
    running = true;
    ready->set_value(QString());
    PyThreadState *saved = PyEval_SaveThread();

    for (;;) {
        std::shared_ptr<CallState> call;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty() && stopping)
                break;
            call = queue.front();
            queue.pop_front();
        }
        {
            std::lock_guard<std::mutex> lock(call->mutex);
            call->started = true;
        }
        PyEval_RestoreThread(saved);
        currentCall = call.get();
        QVariant value = call->job();
        // What the job holds (an image's pixels) is let go before the caller
        // hears of the end, so the caller's next run finds them unshared.
        call->job = Job();
        QString err = fetchError();
        currentCall = nullptr;
        saved = PyEval_SaveThread();
        {
            std::lock_guard<std::mutex> lock(call->mutex);
            call->result.value = value;
            call->result.ok = err.isEmpty();
            if (!err.isEmpty()) {
                call->result.error = err;
                call->result.timedOut = err.contains(QLatin1String("TimeoutError"));
            }
            call->finished = true;
        }
        call->done.notify_all();
    }
    running = false;
    PyEval_RestoreThread(saved);
    Py_FinalizeEx();
    ended.set_value();
}

bool ZPythonInterpreter::start(const ZPythonEnvironment &environment, QString *error)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    if (!d->startAttempted) {
        d->startAttempted = true;
        std::promise<QString> ready;
        std::future<QString> result = ready.get_future();
        d->thread = std::thread([this, environment, &ready] { d->loop(environment, &ready); });
        lock.unlock();
        d->startError = result.get();
        lock.lock();
        if (!d->startError.isEmpty())
            d->thread.join();
    }
    const bool ok = d->startError.isEmpty() && d->running;
    if (error)
        *error = ok || !d->startError.isEmpty() ? d->startError
                                                : QStringLiteral("The Python interpreter has been shut down.");
    return ok;
}

bool ZPythonInterpreter::isRunning() const
{
    return d->running;
}

QString ZPythonInterpreter::version() const
{
    return d->version;
}

void ZPythonInterpreter::Private::interrupt()
{
    // Taken from a helper thread: a script that keeps the lock inside C code
    // must not block the caller too.
    const unsigned long target = pythonThreadId;
    std::thread([target] {
        PyGILState_STATE gil = PyGILState_Ensure();
        PyThreadState_SetAsyncExc(target, PyExc_TimeoutError);
        PyGILState_Release(gil);
    }).detach();
}

ZPythonInterpreter::Result ZPythonInterpreter::call(const Job &job, int timeoutMs)
{
    Result failed;
    auto call = std::make_shared<CallState>();
    call->job = job;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->running || d->stopping) {
            failed.error = d->startError.isEmpty() ? QStringLiteral("the Python interpreter is not running")
                                                   : d->startError;
            return failed;
        }
        d->queue.push_back(call);
    }
    d->wake.notify_one();

    std::unique_lock<std::mutex> lock(call->mutex);
    if (timeoutMs <= 0) {
        call->done.wait(lock, [&] { return call->finished; });
        return call->result;
    }
    if (call->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->finished; }))
        return call->result;
    if (call->started) {
        lock.unlock();
        d->interrupt();
        lock.lock();
        if (call->done.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return call->finished; })) {
            Result r = call->result;
            r.timedOut = true;
            r.ok = false;
            r.error = QStringLiteral("The script ran longer than %1 s and was stopped.").arg(timeoutMs / 1000.0);
            return r;
        }
    }
    // The job may still be writing its output: leave its state alone.
    Result r;
    r.timedOut = true;
    r.error = call->started
            ? QStringLiteral("The script ran longer than %1 s and does not stop (it is blocked outside Python code); "
                             "the interpreter stays busy until it returns.").arg(timeoutMs / 1000.0)
            : QStringLiteral("The interpreter is busy with an earlier script that does not stop.");
    return r;
}

void ZPythonInterpreter::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->thread.joinable() || d->stopping)
            return;
        d->stopping = true;
    }
    d->wake.notify_one();
    // A script blocked in C code keeps the thread: the process may still end.
    if (d->ended.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        d->thread.join();
    else
        d->thread.detach();
}
