#pragma once

#include "zpython_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>

// The top-level module names of an interpreter's standard library
// (sys.stdlib_module_names). The scripts folder is on the scripts' sys.path,
// so a script there named after one of them ("json.py", "code.py") would be
// imported in its place.
class ZPYTHON_EXPORT ZPythonStdlibNames
{
public:
    // Asks the interpreter once and keeps its answer for the life of the
    // process; python3.11's list when the interpreter cannot be run.
    static QSet<QString> moduleNames(const QString &pythonExecutable);
    // python3.11's list, built in.
    static QSet<QString> python311ModuleNames();

    // The standard-library module a script id would hide, or empty when it
    // hides none. Only a script directly in the scripts folder can: a
    // sub-folder is not on sys.path.
    static QString shadowedModule(const QByteArray &scriptId, const QString &pythonExecutable);
    // The same for the interpreter of the selected environment.
    static QString shadowedModule(const QByteArray &scriptId);
    // Why such an id is refused, for messages.
    static QString reason(const QString &module);
};
