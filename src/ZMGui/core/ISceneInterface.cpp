/*
 * Gives the scene interface, which declares no operations, its defaulted special members.
 */
#include "ISceneInterface.h"

ISceneInterface::ISceneInterface() = default;
ISceneInterface::ISceneInterface(const ISceneInterface &) = default;
ISceneInterface &ISceneInterface::operator=(const ISceneInterface &) = default;
ISceneInterface::~ISceneInterface() = default;
