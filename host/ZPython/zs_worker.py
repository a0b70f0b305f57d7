# The program's Python worker. It runs script filters, analyses and console
# lines that the program sends, one JSON request per line on its standard
# input, and answers one JSON line each on its standard output. Images come
# and go through shared-memory segments of the program's pool, never through
# the pipe. Anything a script writes (print, tracebacks) is captured and sent
# back with the answer; C code that writes to fd 1 lands on stderr, so it
# cannot break the protocol.
import code as _code
import ctypes as _ctypes
import gc as _gc
import importlib.util as _importlib_util
import io as _io
import json as _json
import mmap as _mmap
import os as _os
import re as _re
import sys as _sys
import traceback as _traceback

_MAX_OUTPUT = 256 * 1024
_SEGMENT_NAME = _re.compile(r"^zspool-\d+-\d+-\d+$")

# The protocol keeps private copies of fds 0 and 1; scripts see /dev/null as
# stdin and stderr behind fd 1.
_proto_in = _os.fdopen(_os.dup(0), "rb")
_proto_out = _os.fdopen(_os.dup(1), "wb")
_null = _os.open(_os.devnull, _os.O_RDONLY)
_os.dup2(_null, 0)
_os.close(_null)
_os.dup2(2, 1)
_main_pid = _os.getpid()


def _after_fork_in_child():
    # A copy made by os.fork() in a script or the console: it dies with the
    # worker and never talks the protocol.
    try:
        _ctypes.CDLL(None).prctl(1, 9)  # PR_SET_PDEATHSIG, SIGKILL
    except Exception:
        pass
    for f in (_proto_in, _proto_out):
        try:
            _os.close(f.fileno())
        except OSError:
            pass


_os.register_at_fork(after_in_child=_after_fork_in_child)

# The scripts folder comes after the standard library: a script named
# json.py or code.py does not hide the module of that name.
if len(_sys.argv) > 1 and _sys.argv[1]:
    _sys.path.append(_sys.argv[1])
_sys.argv = [""]


class _Capture(_io.TextIOBase):
    encoding = "utf-8"

    def __init__(self):
        self._parts = []
        self._size = 0
        self._truncated = False

    def write(self, text):
        text = str(text)
        room = _MAX_OUTPUT - self._size
        if room > 0:
            part = text[:room]
            self._parts.append(part)
            self._size += len(part)
            if len(part) < len(text):
                self._truncated = True
        elif text:
            self._truncated = True
        return len(text)

    def isatty(self):
        return False

    def writable(self):
        return True

    def text(self):
        out = "".join(self._parts)
        if self._truncated:
            out += "\n[output truncated]\n"
        return out


class Image:
    """The pixels of the image a script works on, without a copy: data is a
    memoryview of rows of stride bytes; array() is a NumPy view of them."""

    def __init__(self, pixels, width, height, stride, channels, fmt):
        self.data, self.width, self.height = pixels, width, height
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


_modules = {}


def _load(path):
    st = _os.stat(path)
    key = (st.st_mtime_ns, st.st_size)
    cached = _modules.get(path)
    if cached and cached[0] == key:
        return cached[1]
    spec = _importlib_util.spec_from_file_location("zs_script_%d" % len(_modules), path)
    module = _importlib_util.module_from_spec(spec)
    spec.loader.exec_module(module)
    _modules[path] = (key, module)
    return module


def _entry(path, name):
    fn = getattr(_load(path), name, None)
    if not callable(fn):
        raise AttributeError("%s defines no %s(image)" % (_os.path.basename(path), name))
    return fn


def _store(img, result):
    if result is None or result is img:
        return
    if hasattr(result, "__array_interface__"):
        import numpy
        arr = numpy.asarray(result)
        if arr.dtype != numpy.uint8:
            raise TypeError("process() returned an array of dtype %s; the image's pixels are uint8, so the result "
                            "is refused (clip it and convert it with .astype(numpy.uint8))" % arr.dtype)
        if arr.shape != img.shape:
            raise ValueError("process() returned an array of shape %r; the image is %r" % (arr.shape, img.shape))
        numpy.copyto(img.array(), arr)
        return
    buf = memoryview(result).cast("B")
    row = img.width * img.channels
    if buf.nbytes != row * img.height:
        raise ValueError("process() returned %d bytes; the image has %d" % (buf.nbytes, row * img.height))
    for y in range(img.height):
        img.data[y * img.stride:y * img.stride + row] = buf[y * row:(y + 1) * row]


def _plain(value):
    # NaN and infinities have no JSON form: they are sent as text.
    if isinstance(value, float) and (value != value or value in (float("inf"), float("-inf"))):
        return str(value)
    if isinstance(value, dict):
        return {str(k): _plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_plain(v) for v in value]
    return value


def _json_default(value):
    if hasattr(value, "tolist"):
        return value.tolist()
    return str(value)


def _values(result):
    if result is None:
        result = {}
    elif not isinstance(result, dict):
        result = {"value": result}
    try:
        return _json.loads(_json.dumps(result, default=_json_default, allow_nan=False))
    except ValueError:
        return _plain(_json.loads(_json.dumps(result, default=_json_default)))


def _call(req, analysis, view):
    img = Image(view, req["width"], req["height"], req["stride"], req["channels"], req["format"])
    fn = _entry(req["path"], "analyze" if analysis else "process")
    result = fn(img)
    if analysis:
        return _values(result)
    _store(img, result)
    return None


# The segment of the last run stays mapped: the program hands the same one
# over again while it fits, and mapping it anew costs more than the copy.
_mapped = {}


def _mapping(name, size):
    mm = _mapped.get(name)
    if mm is not None and len(mm) >= size:
        return mm
    for other in _mapped.values():
        try:
            other.close()
        except BufferError:
            pass  # a script still looks at it; it goes when the script lets go
    _mapped.clear()
    fd = _os.open("/dev/shm/" + name, _os.O_RDWR)
    try:
        mm = _mmap.mmap(fd, size, flags=_mmap.MAP_SHARED | getattr(_mmap, "MAP_POPULATE", 0),
                        prot=_mmap.PROT_READ | _mmap.PROT_WRITE)
    finally:
        _os.close(fd)
    _mapped[name] = mm
    return mm


def _let_go(views, mm, base):
    # True when nothing of the script holds the pixels any more.
    for v in views:
        try:
            v.release()
        except BufferError:
            return False
    return _sys.getrefcount(mm) <= base + 1  # + this call's own reference


def _run_image(req, answer):
    analysis = req["op"] == "analysis"
    name = req["shm"]
    if not _SEGMENT_NAME.match(name):
        raise ValueError("bad segment name")
    mm = _mapping(name, req["size"])
    base = _sys.getrefcount(mm)
    raw = memoryview(mm)[:req["size"]]
    view = raw.toreadonly() if analysis else raw
    try:
        values = _call(req, analysis, view)
        if analysis:
            answer["values"] = values
    finally:
        # A script that kept a view of the pixels keeps the mapping: the
        # program then gives that segment to no other image.
        views = (view, raw) if analysis else (raw,)
        if not _let_go(views, mm, base):
            _gc.collect()
            if not _let_go(views, mm, base):
                answer["kept"] = True
                _mapped.pop(name, None)


_console = _code.InteractiveConsole({"__name__": "__console__", "__builtins__": __builtins__})


def _handle(req, answer):
    op = req["op"]
    if op in ("filter", "analysis"):
        _run_image(req, answer)
    elif op == "push":
        try:
            answer["more"] = bool(_console.push(req["line"]))
        except SystemExit:
            # exit() in the console ends this session; the next line gets a new one.
            _console.resetbuffer()
            answer["exit"] = True
            answer["more"] = False
    elif op == "exec":
        exec(compile(req["source"], "<console>", "exec"), _console.locals)
    elif op == "reset":
        _console.resetbuffer()
    elif op == "release":
        _console.locals.pop("document", None)
    else:
        raise ValueError("unknown request %r" % op)


def _send(message):
    _proto_out.write(_json.dumps(message).encode("utf-8") + b"\n")
    _proto_out.flush()


def _main():
    _send({"hello": True, "version": _sys.version.split()[0], "pid": _main_pid})
    while True:
        line = _proto_in.readline()
        if not line:
            break
        req = _json.loads(line)
        capture = _Capture()
        answer = {"id": req.get("id", 0), "ok": True}
        _sys.stdout = _sys.stderr = capture
        try:
            _handle(req, answer)
        except BaseException as e:  # a script's SystemExit and KeyboardInterrupt too
            answer["ok"] = False
            answer["error"] = "".join(_traceback.format_exception(type(e), e, e.__traceback__)).strip()
            e = None
        finally:
            _sys.stdout = _sys.__stdout__
            _sys.stderr = _sys.__stderr__
        if _os.getpid() != _main_pid:
            _os._exit(0)  # a fork's copy returned here: it ends without a word
        answer["output"] = capture.text()
        _send(answer)
        if answer.get("exit"):
            break
    _os._exit(0)


_main()
