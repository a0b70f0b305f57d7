#pragma once

#include "zcore_global.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// One declared setting: its key, the function that builds its default value
// when the store needs it, and a flag whose meaning is the store's.
struct Setting
{
    using DefaultFunction = QVariant (*)();

    QString key;
    DefaultFunction defaultValue = nullptr;
    bool flag = false;
};
