#pragma once

#include "ZPythonEnvironment.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QObject;

// Which versions of some packages an environment has installed, as its own
// interpreter reports them (importlib.metadata), without running any
// package's code.
class ZPYTHON_EXPORT ZPythonPackageVersions
{
public:
    // Package name as asked -> installed version; a package that is not
    // installed has no entry.
    using Versions = QHash<QString, QString>;

    // Asks the environment's interpreter in a child process. done runs once,
    // through the event loop, in context's thread, unless context is gone
    // first; when the interpreter cannot answer, it gets no versions.
    static void query(const ZPythonEnvironment &environment, const QStringList &packageNames, QObject *context,
                      std::function<void(const Versions &)> done);

    // The requirements the versions do not meet, in their order.
    static QStringList unsatisfied(const QStringList &requirements, const Versions &installed);
};
