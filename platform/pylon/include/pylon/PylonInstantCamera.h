#pragma once

#include "GenApiNodes.h"
#include "PylonImage.h"
#include "PylonTransportLayer.h"

#include <memory>

namespace PylonEmu {
class EmuGrabEngine;
}

namespace Pylon {

class CConfigurationEventHandler;
class CInstantCamera;

enum ECleanup { Cleanup_None = 0, Cleanup_Delete = 1 };
enum ERegistrationMode { RegistrationMode_Append = 1, RegistrationMode_ReplaceAll = 2 };
enum EGrabStrategy {
    GrabStrategy_OneByOne = 0,
    GrabStrategy_LatestImageOnly = 1,
    GrabStrategy_LatestImages = 2,
    GrabStrategy_UpcomingImage = 3
};
enum EGrabLoop { GrabLoop_ProvidedByInstantCamera = 0, GrabLoop_ProvidedByUser = 1 };
enum ETimeoutHandling { TimeoutHandling_Return = 0, TimeoutHandling_ThrowException = 1 };

// One grabbed frame (or the failure to grab one).
class PYLON_EMU_EXPORT CGrabResultData : public IImage
{
public:
    ~CGrabResultData() override;

    bool GrabSucceeded() const { return m_succeeded; }
    std::uint32_t GetErrorCode() const { return m_errorCode; }
    String_t GetErrorDescription() const { return m_errorDescription; }
    std::uint64_t GetTimeStamp() const { return m_timeStamp; }
    std::int64_t GetImageNumber() const { return m_imageNumber; }
    std::int64_t GetID() const { return m_imageNumber; }
    bool IsChunkDataAvailable() const { return m_chunks != nullptr; }
    GenApi::INodeMap &GetChunkDataNodeMap();

    bool IsValid() const override { return m_succeeded && !m_pixels.empty(); }
    EPixelType GetPixelType() const override { return m_pixelType; }
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    size_t GetPaddingX() const override { return m_paddingX; }
    const void *GetBuffer() const override { return m_pixels.data(); }
    size_t GetImageSize() const override { return m_pixels.size(); }
    bool GetStride(size_t &strideBytes) const override;

private:
    friend class PylonEmu::EmuGrabEngine;
    CGrabResultData() = default;

    bool m_succeeded = false;
    std::uint32_t m_errorCode = 0;
    String_t m_errorDescription;
    std::uint64_t m_timeStamp = 0;
    std::int64_t m_imageNumber = 0;
    EPixelType m_pixelType = PixelType_Undefined;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    size_t m_paddingX = 0;
    std::vector<std::uint8_t> m_pixels;
    std::unique_ptr<GenApi::INodeMap> m_chunks;
};

// Shared handle of a grab result; the buffer goes back to the camera's pool
// when the last handle lets go.
class PYLON_EMU_EXPORT CGrabResultPtr
{
public:
    CGrabResultPtr() = default;
    explicit CGrabResultPtr(std::shared_ptr<CGrabResultData> data) : m_data(std::move(data)) {}
    bool IsValid() const { return m_data != nullptr; }
    explicit operator bool() const { return IsValid(); }
    CGrabResultData *operator->() const;
    operator const IImage &() const { return *operator->(); }
    void Release() { m_data.reset(); }

private:
    std::shared_ptr<CGrabResultData> m_data;
};

// An integer parameter of the instant camera itself.
class PYLON_EMU_EXPORT CIntegerParameter
{
public:
    CIntegerParameter(std::int64_t value, std::int64_t min, std::int64_t max)
        : m_value(value), m_min(min), m_max(max)
    {
    }
    void SetValue(std::int64_t value, bool verify = true);
    std::int64_t GetValue() const { return m_value; }
    std::int64_t GetMin() const { return m_min; }
    std::int64_t GetMax() const { return m_max; }
    CIntegerParameter &operator=(std::int64_t value)
    {
        SetValue(value);
        return *this;
    }

private:
    std::int64_t m_value, m_min, m_max;
};

class CInstantCameraPrivate;

// A camera: opens the device, grabs into a pool of MaxNumBuffer buffers and
// hands out results through RetrieveResult. Configuration event handlers see
// what happens to it. Close, StopGrabbing and RetrieveResult may run on
// different threads.
class PYLON_EMU_EXPORT CInstantCamera
{
public:
    CInstantCamera();
    explicit CInstantCamera(IPylonDevice *device, ECleanup cleanup = Cleanup_Delete);
    virtual ~CInstantCamera();
    CInstantCamera(const CInstantCamera &) = delete;
    CInstantCamera &operator=(const CInstantCamera &) = delete;

    void Attach(IPylonDevice *device, ECleanup cleanup = Cleanup_Delete);
    bool IsPylonDeviceAttached() const;
    void DestroyDevice();

    void RegisterConfiguration(CConfigurationEventHandler *handler, ERegistrationMode mode, ECleanup cleanup);
    bool DeregisterConfiguration(CConfigurationEventHandler *handler);

    const CDeviceInfo &GetDeviceInfo() const;
    GenApi::INodeMap &GetNodeMap();
    GenApi::INodeMap &GetTLNodeMap();

    void Open();
    void Close();
    bool IsOpen() const;
    bool IsCameraDeviceRemoved() const;

    void StartGrabbing(EGrabStrategy strategy = GrabStrategy_OneByOne,
                       EGrabLoop loop = GrabLoop_ProvidedByUser);
    void StopGrabbing();
    bool IsGrabbing() const;
    // Waits up to timeoutMs for the next result. A time-out gives false and an
    // empty result (or a TimeoutException). Raises a RuntimeException at once
    // when the camera is not grabbing, which includes a removed camera.
    bool RetrieveResult(unsigned int timeoutMs, CGrabResultPtr &result,
                        ETimeoutHandling handling = TimeoutHandling_ThrowException);

    CIntegerParameter MaxNumBuffer;
    CIntegerParameter InternalGrabEngineThreadPriority;
    CIntegerParameter GrabLoopThreadPriority;

private:
    friend class EmuCameraAccess;
    std::unique_ptr<CInstantCameraPrivate> d;
};

} // namespace Pylon
