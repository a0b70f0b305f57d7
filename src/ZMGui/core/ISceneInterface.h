#pragma once

#include "zmgui_global.h"

// The host's image scene as the tool factories and scene wrappers see it. The
// host's scene is a QGraphicsScene as well; the wrappers add themselves to it.
class ZMGUI_EXPORT ISceneInterface
{
public:
    ISceneInterface();
    ISceneInterface(const ISceneInterface &);
    ISceneInterface &operator=(const ISceneInterface &);
    virtual ~ISceneInterface();
};
