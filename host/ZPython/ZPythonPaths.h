#pragma once

#include "zpython_global.h"

#include <QtCore/QString>

// Where the scripting components keep their files. All of them lie under the
// application's local data folder, so they follow XDG_DATA_HOME.
class ZPYTHON_EXPORT ZPythonPaths
{
public:
    // The folder whose *.py files are the user's scripts; created on demand.
    static QString scriptsDirPath();
    // The folder where environments made by the program live.
    static QString environmentsDirPath();
    // The interpreter whose library is embedded ("/usr/bin/python3.11").
    static QString bundledPythonExecutable();
};
