#pragma push_macro("slots")
#undef slots
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#pragma pop_macro("slots")

#include "ZWorkerPythonRuntime.h"

#include "ZPythonInterpreter.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>

#include <memory>

namespace {

// Script loading, the image view and the console, defined once in __main__.
const char *runtimeCode = R"PY(
import code as _zs_code, importlib.util as _zs_importlib, json as _zs_json, os as _zs_os
_zs_modules = {}
_zs_document = None

def _zs_load(path):
    st = _zs_os.stat(path)
    key = (st.st_mtime_ns, st.st_size)
    cached = _zs_modules.get(path)
    if cached and cached[0] == key:
        return cached[1]
    spec = _zs_importlib.spec_from_file_location("zs_script_%d" % len(_zs_modules), path)
    module = _zs_importlib.module_from_spec(spec)
    spec.loader.exec_module(module)
    _zs_modules[path] = (key, module)
    return module

class Image:
    """The pixels of the image a script works on, without a copy: data is a
    memoryview of rows of stride bytes; array() is a NumPy view of them."""
    def __init__(self, pixels, width, height, stride, channels, fmt):
        self.data, self.width, self.height = memoryview(pixels), width, height
        self.stride, self.channels, self.format = stride, channels, fmt
    @property
    def shape(self):
        return (self.height, self.width, self.channels) if self.channels > 1 else (self.height, self.width)
    def array(self):
        import numpy
        rows = numpy.frombuffer(self.data, dtype=numpy.uint8).reshape(self.height, self.stride)
        return rows[:, :self.width * self.channels].reshape(self.shape)
    def row(self, y):
        start = y * self.stride
        return self.data[start:start + self.width * self.channels]

def _zs_store(img, result):
    if result is None or result is img:
        return
    if hasattr(result, "__array_interface__"):
        import numpy
        arr = numpy.asarray(result)
        if arr.shape != img.shape:
            raise ValueError("process() returned an array of shape %r; the image is %r" % (arr.shape, img.shape))
        numpy.copyto(img.array(), arr, casting="unsafe")
        return
    buf = memoryview(result).cast("B")
    row = img.width * img.channels
    if buf.nbytes != row * img.height:
        raise ValueError("process() returned %d bytes; the image has %d" % (buf.nbytes, row * img.height))
    for y in range(img.height):
        img.data[y * img.stride:y * img.stride + row] = buf[y * row:(y + 1) * row]

def _zs_entry(path, name):
    fn = getattr(_zs_load(path), name, None)
    if not callable(fn):
        raise AttributeError("%s defines no %s(image)" % (_zs_os.path.basename(path), name))
    return fn

def _zs_run_filter(path, data, w, h, stride, ch, fmt):
    img = Image(data, w, h, stride, ch, fmt)
    _zs_store(img, _zs_entry(path, "process")(img))

def _zs_run_analysis(path, data, w, h, stride, ch, fmt):
    result = _zs_entry(path, "analyze")(Image(data, w, h, stride, ch, fmt))
    if result is None:
        result = {}
    elif not isinstance(result, dict):
        result = {"value": result}
    return _zs_json.dumps(result, default=str)

_zs_console = _zs_code.InteractiveConsole({"__name__": "__console__", "__builtins__": __builtins__})
)PY";

// Borrowed reference to a function of __main__.
PyObject *mainFunction(const char *name)
{
    PyObject *main = PyImport_AddModule("__main__");
    return main ? PyObject_GetAttrString(main, name) : nullptr;
}

struct ImageView
{
    qsizetype bytes = 0;
    int width = 0, height = 0, stride = 0, channels = 0;
    const char *format = "";
};

// Brings the image to a layout scripts can read as plain bytes per channel.
ImageView prepare(QImage &image)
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
    ImageView v;
    v.width = image.width();
    v.height = image.height();
    v.stride = int(image.bytesPerLine());
    v.bytes = image.sizeInBytes();
    switch (image.format()) {
    case QImage::Format_Grayscale8: v.channels = 1; v.format = "gray"; break;
    case QImage::Format_RGB888: v.channels = 3; v.format = "rgb"; break;
    default: v.channels = 4; v.format = "rgba"; break;
    }
    return v;
}

// The pixels a script sees: a Python object that owns a reference to the
// image and exports its bytes through the buffer protocol, so every view a
// script takes (memoryviews, slices, NumPy arrays) keeps the pixels alive,
// however long the script holds on to it.
struct PixelsObject
{
    PyObject_HEAD
    std::shared_ptr<QImage> *image;
    char *bits;
    Py_ssize_t size;
    int readonly;
};

int pixelsGetBuffer(PyObject *self, Py_buffer *view, int flags)
{
    auto *p = reinterpret_cast<PixelsObject *>(self);
    return PyBuffer_FillInfo(view, self, p->bits, p->size, p->readonly, flags);
}

void pixelsDealloc(PyObject *self)
{
    auto *p = reinterpret_cast<PixelsObject *>(self);
    delete p->image;
    PyObject_Free(self);
}

PyObject *pixelsType()
{
    // Made on first use, on the interpreter thread; it lives as long as the interpreter.
    static PyObject *type = [] {
        static PyType_Slot typeSlots[] = {{Py_tp_dealloc, reinterpret_cast<void *>(&pixelsDealloc)},
                                      {Py_bf_getbuffer, reinterpret_cast<void *>(&pixelsGetBuffer)},
                                      {0, nullptr}};
        static PyType_Spec spec = {"_zs.Pixels", sizeof(PixelsObject), 0, Py_TPFLAGS_DEFAULT, typeSlots};
        return PyType_FromSpec(&spec);
    }();
    return type;
}

PyObject *newPixels(const std::shared_ptr<QImage> &image, uchar *bits, bool readonly)
{
    PyObject *type = pixelsType();
    if (!type)
        return nullptr;
    auto *p = PyObject_New(PixelsObject, reinterpret_cast<PyTypeObject *>(type));
    if (!p)
        return nullptr;
    p->image = new std::shared_ptr<QImage>(image);
    p->bits = reinterpret_cast<char *>(bits);
    p->size = image->sizeInBytes();
    p->readonly = readonly ? 1 : 0;
    return reinterpret_cast<PyObject *>(p);
}

} // namespace

class ZWorkerPythonRuntimePrivate
{
public:
    ZPythonEnvironment environment;
    int timeoutMs = -1;
    bool prepared = false;
    QString startError;

    ZScriptResult toResult(const ZPythonInterpreter::Result &r) const
    {
        ZScriptResult out;
        out.ok = r.ok;
        out.timedOut = r.timedOut;
        out.error = r.error;
        out.output = r.output;
        return out;
    }
    // stillUsed: the script kept a view of the pixels after its run.
    ZScriptResult runImage(const ZScriptSpec &spec, const std::shared_ptr<QImage> &image, bool analysis, int timeout,
                           std::shared_ptr<bool> stillUsed = nullptr);
};

ZScriptResult ZWorkerPythonRuntimePrivate::runImage(const ZScriptSpec &spec, const std::shared_ptr<QImage> &image,
                                                    bool analysis, int timeout, std::shared_ptr<bool> stillUsed)
{
    if (!spec.isValid()) {
        ZScriptResult r;
        r.error = QObject::tr("No script is given.");
        return r;
    }
    const ImageView v = prepare(*image);
    uchar *bits = analysis ? const_cast<uchar *>(image->constBits()) : image->bits();
    const QByteArray path = spec.path.toUtf8();
    const auto job = [=]() -> QVariant {
        PyObject *fn = mainFunction(analysis ? "_zs_run_analysis" : "_zs_run_filter");
        PyObject *pixels = fn ? newPixels(image, bits, analysis) : nullptr;
        PyObject *result = pixels ? PyObject_CallFunction(fn, "sOiiiis", path.constData(), pixels, v.width, v.height,
                                                          v.stride, v.channels, v.format)
                                  : nullptr;
        Py_XDECREF(fn);
        QVariant value;
        if (result && PyUnicode_Check(result))
            value = QString::fromUtf8(PyUnicode_AsUTF8(result));
        Py_XDECREF(result);
        if (pixels) {
            if (stillUsed)
                *stillUsed = Py_REFCNT(pixels) > 1;
            Py_DECREF(pixels);
        }
        return value;
    };
    const ZPythonInterpreter::Result r = ZPythonInterpreter::instance().call(job, timeout);
    ZScriptResult out = toResult(r);
    if (analysis && out.ok) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.value.toString().toUtf8());
        out.values = doc.object().toVariantMap();
    }
    return out;
}

ZWorkerPythonRuntime::ZWorkerPythonRuntime(const ZPythonEnvironment &environment, QObject *parent)
    : ZScriptRuntime(parent)
    , d_ptr(new ZWorkerPythonRuntimePrivate)
{
    d_ptr->environment = environment.isValid() ? environment : ZPythonEnvironment::bundled();
}

ZWorkerPythonRuntime::~ZWorkerPythonRuntime() = default;

ZPythonEnvironment ZWorkerPythonRuntime::environment() const
{
    return d_func()->environment;
}

bool ZWorkerPythonRuntime::start(QString *error)
{
    Q_D(ZWorkerPythonRuntime);
    ZPythonInterpreter &interpreter = ZPythonInterpreter::instance();
    QString why;
    bool ok = interpreter.start(d->environment, &why);
    if (ok && !d->prepared) {
        const ZPythonInterpreter::Result r = interpreter.call([] {
            PyObject *main = PyImport_AddModule("__main__");
            PyObject *globals = main ? PyModule_GetDict(main) : nullptr;
            PyObject *result = globals ? PyRun_String(runtimeCode, Py_file_input, globals, globals) : nullptr;
            Py_XDECREF(result);
            return QVariant();
        }, 0);
        d->prepared = r.ok;
        if (!r.ok) {
            why = r.error;
            ok = false;
        }
    }
    if (error)
        *error = why;
    return ok;
}

bool ZWorkerPythonRuntime::isStarted() const
{
    return d_func()->prepared && ZPythonInterpreter::instance().isRunning();
}

QString ZWorkerPythonRuntime::pythonVersion() const
{
    return ZPythonInterpreter::instance().version();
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

static ZScriptResult notStarted(const QString &why)
{
    ZScriptResult r;
    r.error = why.isEmpty() ? QObject::tr("The Python interpreter is not running.") : why;
    return r;
}

ZScriptResult ZWorkerPythonRuntime::runFilter(const ZScriptSpec &spec, QImage &image)
{
    Q_D(ZWorkerPythonRuntime);
    QString why;
    if (!start(&why))
        return notStarted(why);
    // The script works on the image's own pixels; shared pixels are detached
    // first, so the caller's other copies never change.
    auto work = std::make_shared<QImage>(std::move(image));
    auto stillUsed = std::make_shared<bool>(false);
    ZScriptResult r = d->runImage(spec, work, false, timeoutMs(), stillUsed);
    if (r.timedOut && !r.ok && r.error.contains(QLatin1String("does not stop")))
        image = QImage(); // still being written by the script
    else if (*stillUsed)
        image = work->copy(); // a view the script kept must not reach the caller's image
    else
        image = *work;
    if (!r.output.isEmpty())
        Q_EMIT outputReady(r.output);
    return r;
}

ZScriptResult ZWorkerPythonRuntime::runAnalysis(const ZScriptSpec &spec, const QImage &image)
{
    Q_D(ZWorkerPythonRuntime);
    QString why;
    if (!start(&why))
        return notStarted(why);
    ZScriptResult r = d->runImage(spec, std::make_shared<QImage>(image), true, timeoutMs());
    if (!r.output.isEmpty())
        Q_EMIT outputReady(r.output);
    return r;
}

void ZWorkerPythonRuntime::cancelPending()
{
    // Runs are synchronous: nothing of ours waits in the queue once a call
    // has returned.
}

bool ZWorkerPythonRuntime::push(const QString &line, QString *output)
{
    QString why;
    if (!start(&why)) {
        if (output)
            *output = why + QLatin1Char('\n');
        return false;
    }
    const QByteArray text = line.toUtf8();
    const ZPythonInterpreter::Result r = ZPythonInterpreter::instance().call([text]() -> QVariant {
        PyObject *console = mainFunction("_zs_console");
        if (!console)
            return false;
        PyObject *more = PyObject_CallMethod(console, "push", "s", text.constData());
        Py_DECREF(console);
        const bool needMore = more && PyObject_IsTrue(more);
        Py_XDECREF(more);
        return needMore;
    }, timeoutMs());
    QString out = r.output;
    if (!r.ok)
        out += r.error + QLatin1Char('\n');
    if (output)
        *output = out;
    if (!out.isEmpty())
        Q_EMIT outputReady(out);
    return r.ok && r.value.toBool();
}

void ZWorkerPythonRuntime::resetConsole()
{
    if (!isStarted())
        return;
    ZPythonInterpreter::instance().call([]() -> QVariant {
        PyObject *console = mainFunction("_zs_console");
        if (console) {
            PyObject *r = PyObject_CallMethod(console, "resetbuffer", nullptr);
            Py_XDECREF(r);
            Py_DECREF(console);
        }
        return QVariant();
    }, 0);
}

ZScriptResult ZWorkerPythonRuntime::execute(const QString &source)
{
    QString why;
    if (!start(&why))
        return notStarted(why);
    const QByteArray text = source.toUtf8();
    const ZPythonInterpreter::Result r = ZPythonInterpreter::instance().call([text]() -> QVariant {
        PyObject *console = mainFunction("_zs_console");
        if (!console)
            return QVariant();
        PyObject *locals = PyObject_GetAttrString(console, "locals");
        Py_DECREF(console);
        if (!locals)
            return QVariant();
        PyObject *result = PyRun_String(text.constData(), Py_file_input, locals, locals);
        Py_XDECREF(result);
        Py_DECREF(locals);
        return QVariant();
    }, timeoutMs());
    ZScriptResult out = d_func()->toResult(r);
    if (!out.output.isEmpty())
        Q_EMIT outputReady(out.output);
    return out;
}

void ZWorkerPythonRuntime::shutdownInterpreter()
{
    ZPythonInterpreter::instance().shutdown();
}

void ZWorkerPythonRuntime::releaseDocumentBinding()
{
    if (!isStarted())
        return;
    ZPythonInterpreter::instance().call([]() -> QVariant {
        PyObject *main = PyImport_AddModule("__main__");
        if (main)
            PyObject_SetAttrString(main, "_zs_document", Py_None);
        return QVariant();
    }, 0);
}
