#pragma once

#include "zmgui_global.h"

#include <QtCore/QObject>

// The QObject side of a handle that follows the handle settings.
class ZMGUI_EXPORT IZGItemHandleBySettingsQObject : public QObject
{
    Q_OBJECT

public:
    IZGItemHandleBySettingsQObject();
    ~IZGItemHandleBySettingsQObject() override;

public Q_SLOTS:
    virtual void updateSize() = 0;
    virtual void updateBrush() = 0;
};
