#pragma once

#include "zmgui_global.h"

#include <QtCore/QString>

// The data record of a measurement tool.
struct ZMGUI_EXPORT MData
{
    bool flag = false;
    QString name; // the tool's translated caption
};
