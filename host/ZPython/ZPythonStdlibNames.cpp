#include "ZPythonStdlibNames.h"

#include "ZPythonEnvironmentRegistry.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QProcess>

namespace {
// sys.stdlib_module_names of CPython 3.11.
const char *const python311Names[] = {
    "__future__", "_abc", "_aix_support", "_ast", "_asyncio", "_bisect", "_blake2", "_bootsubprocess", "_bz2",
    "_codecs", "_codecs_cn", "_codecs_hk", "_codecs_iso2022", "_codecs_jp", "_codecs_kr", "_codecs_tw",
    "_collections", "_collections_abc", "_compat_pickle", "_compression", "_contextvars", "_crypt", "_csv",
    "_ctypes", "_curses", "_curses_panel", "_datetime", "_dbm", "_decimal", "_elementtree",
    "_frozen_importlib", "_frozen_importlib_external", "_functools", "_gdbm", "_hashlib", "_heapq", "_imp",
    "_io", "_json", "_locale", "_lsprof", "_lzma", "_markupbase", "_md5", "_msi", "_multibytecodec",
    "_multiprocessing", "_opcode", "_operator", "_osx_support", "_overlapped", "_pickle", "_posixshmem",
    "_posixsubprocess", "_py_abc", "_pydecimal", "_pyio", "_queue", "_random", "_scproxy", "_sha1", "_sha256",
    "_sha3", "_sha512", "_signal", "_sitebuiltins", "_socket", "_sqlite3", "_sre", "_ssl", "_stat",
    "_statistics", "_string", "_strptime", "_struct", "_symtable", "_thread", "_threading_local", "_tkinter",
    "_tokenize", "_tracemalloc", "_typing", "_uuid", "_warnings", "_weakref", "_weakrefset", "_winapi",
    "_zoneinfo", "abc", "aifc", "antigravity", "argparse", "array", "ast", "asynchat", "asyncio", "asyncore",
    "atexit", "audioop", "base64", "bdb", "binascii", "bisect", "builtins", "bz2", "cProfile", "calendar",
    "cgi", "cgitb", "chunk", "cmath", "cmd", "code", "codecs", "codeop", "collections", "colorsys",
    "compileall", "concurrent", "configparser", "contextlib", "contextvars", "copy", "copyreg", "crypt",
    "csv", "ctypes", "curses", "dataclasses", "datetime", "dbm", "decimal", "difflib", "dis", "distutils",
    "doctest", "email", "encodings", "ensurepip", "enum", "errno", "faulthandler", "fcntl", "filecmp",
    "fileinput", "fnmatch", "fractions", "ftplib", "functools", "gc", "genericpath", "getopt", "getpass",
    "gettext", "glob", "graphlib", "grp", "gzip", "hashlib", "heapq", "hmac", "html", "http", "idlelib",
    "imaplib", "imghdr", "imp", "importlib", "inspect", "io", "ipaddress", "itertools", "json", "keyword",
    "lib2to3", "linecache", "locale", "logging", "lzma", "mailbox", "mailcap", "marshal", "math", "mimetypes",
    "mmap", "modulefinder", "msilib", "msvcrt", "multiprocessing", "netrc", "nis", "nntplib", "nt", "ntpath",
    "nturl2path", "numbers", "opcode", "operator", "optparse", "os", "ossaudiodev", "pathlib", "pdb",
    "pickle", "pickletools", "pipes", "pkgutil", "platform", "plistlib", "poplib", "posix", "posixpath",
    "pprint", "profile", "pstats", "pty", "pwd", "py_compile", "pyclbr", "pydoc", "pydoc_data", "pyexpat",
    "queue", "quopri", "random", "re", "readline", "reprlib", "resource", "rlcompleter", "runpy", "sched",
    "secrets", "select", "selectors", "shelve", "shlex", "shutil", "signal", "site", "smtpd", "smtplib",
    "sndhdr", "socket", "socketserver", "spwd", "sqlite3", "sre_compile", "sre_constants", "sre_parse", "ssl",
    "stat", "statistics", "string", "stringprep", "struct", "subprocess", "sunau", "symtable", "sys",
    "sysconfig", "syslog", "tabnanny", "tarfile", "telnetlib", "tempfile", "termios", "textwrap", "this",
    "threading", "time", "timeit", "tkinter", "token", "tokenize", "tomllib", "trace", "traceback",
    "tracemalloc", "tty", "turtle", "turtledemo", "types", "typing", "unicodedata", "unittest", "urllib",
    "uu", "uuid", "venv", "warnings", "wave", "weakref", "webbrowser", "winreg", "winsound", "wsgiref",
    "xdrlib", "xml", "xmlrpc", "zipapp", "zipfile", "zipimport", "zlib", "zoneinfo",
};

// Starting the interpreter takes a few tens of milliseconds; one that hangs
// is not waited for long.
constexpr int queryTimeoutMs = 10 * 1000;

QSet<QString> askInterpreter(const QString &pythonExecutable, bool *ok)
{
    *ok = false;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(pythonExecutable,
                  {QStringLiteral("-I"), QStringLiteral("-c"),
                   QStringLiteral("import sys\nfor name in sorted(sys.stdlib_module_names): print(name)")},
                  QIODevice::ReadOnly);
    if (!process.waitForFinished(queryTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QSet<QString> names;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QByteArray name = line.trimmed();
        if (!name.isEmpty())
            names.insert(QString::fromUtf8(name));
    }
    *ok = !names.isEmpty();
    return names;
}
} // namespace

QSet<QString> ZPythonStdlibNames::python311ModuleNames()
{
    QSet<QString> names;
    for (const char *name : python311Names)
        names.insert(QString::fromLatin1(name));
    return names;
}

QSet<QString> ZPythonStdlibNames::moduleNames(const QString &pythonExecutable)
{
    static QMutex mutex;
    static QHash<QString, QSet<QString>> known;
    QMutexLocker lock(&mutex);
    const auto it = known.constFind(pythonExecutable);
    if (it != known.constEnd())
        return *it;
    bool ok = false;
    QSet<QString> names = askInterpreter(pythonExecutable, &ok);
    if (!ok)
        names = python311ModuleNames();
    known.insert(pythonExecutable, names);
    return names;
}

QString ZPythonStdlibNames::shadowedModule(const QByteArray &scriptId, const QString &pythonExecutable)
{
    const QString id = QString::fromUtf8(scriptId);
    if (id.contains(QLatin1Char('/')) || !id.endsWith(QLatin1String(".py")))
        return QString();
    const QString stem = id.chopped(3);
    return moduleNames(pythonExecutable).contains(stem) ? stem : QString();
}

QString ZPythonStdlibNames::shadowedModule(const QByteArray &scriptId)
{
    // Cheap ids need no interpreter.
    if (scriptId.contains('/') || !scriptId.endsWith(".py"))
        return QString();
    return shadowedModule(scriptId, ZPythonEnvironmentRegistry().selected().pythonExecutable());
}

QString ZPythonStdlibNames::reason(const QString &module)
{
    return QObject::tr("its name would hide the standard library module \"%1\" from every script").arg(module);
}
