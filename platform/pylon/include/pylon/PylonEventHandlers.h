#pragma once

#include "PylonInstantCamera.h"

namespace Pylon {

// What happens to an instant camera, reported on the thread that causes it;
// a camera removal is reported from the SDK's own removal-detection thread.
class PYLON_EMU_EXPORT CConfigurationEventHandler
{
public:
    virtual ~CConfigurationEventHandler();
    virtual void OnAttach(CInstantCamera &camera);
    virtual void OnAttached(CInstantCamera &camera);
    virtual void OnDetach(CInstantCamera &camera);
    virtual void OnDetached(CInstantCamera &camera);
    virtual void OnDestroy(CInstantCamera &camera);
    virtual void OnDestroyed(CInstantCamera &camera);
    virtual void OnOpen(CInstantCamera &camera);
    virtual void OnOpened(CInstantCamera &camera);
    virtual void OnClose(CInstantCamera &camera);
    virtual void OnClosed(CInstantCamera &camera);
    virtual void OnGrabStart(CInstantCamera &camera);
    virtual void OnGrabStarted(CInstantCamera &camera);
    virtual void OnGrabStop(CInstantCamera &camera);
    virtual void OnGrabStopped(CInstantCamera &camera);
    virtual void OnGrabError(CInstantCamera &camera, const char *errorMessage);
    virtual void OnCameraDeviceRemoved(CInstantCamera &camera);
    virtual void OnConfigurationRegistered(CInstantCamera &camera);
    virtual void OnConfigurationDeregistered(CInstantCamera &camera);
    // Called by a camera that owns the handler (cleanup Delete).
    virtual void DestroyConfiguration();
};

class PYLON_EMU_EXPORT CImageEventHandler
{
public:
    virtual ~CImageEventHandler();
    virtual void OnImagesSkipped(CInstantCamera &camera, size_t countOfSkippedImages);
    virtual void OnImageGrabbed(CInstantCamera &camera, const CGrabResultPtr &grabResult);
    virtual void OnImageEventHandlerRegistered(CInstantCamera &camera);
    virtual void OnImageEventHandlerDeregistered(CInstantCamera &camera);
    virtual void DestroyImageEventHandler();
};

// All features of a node map to and from one text.
class PYLON_EMU_EXPORT CFeaturePersistence
{
public:
    static void SaveToString(String_t &features, GenApi::INodeMap *nodeMap);
    // With validate, an unknown feature, a value the feature refuses or a
    // feature that cannot be written now raises an exception (after every
    // other line has been applied).
    static void LoadFromString(const String_t &features, GenApi::INodeMap *nodeMap, bool validate = true);
};

} // namespace Pylon
