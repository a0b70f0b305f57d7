#pragma once

#include <ZImage.h>
#include <ZStatus.h>

#include <pylon/PylonIncludes.h>

#include <QtCore/QObject>

// An image event handler that passes frames on as signals. Frames reach the
// framework through the grab thread instead, so nothing creates it.
class ZPCaptureHandler : public QObject, public Pylon::CImageEventHandler
{
    Q_OBJECT

public:
    explicit ZPCaptureHandler(QObject *parent = nullptr);
    ~ZPCaptureHandler() override;

    void OnImagesSkipped(Pylon::CInstantCamera &camera, size_t countOfSkippedImages) override;
    void OnImageGrabbed(Pylon::CInstantCamera &camera, const Pylon::CGrabResultPtr &grabResult) override;

Q_SIGNALS:
    void imageArrived(const ZImage &image);
    void captureError(const ZStatus &status);

private:
    Pylon::CImageFormatConverter m_converter;
    ZImage m_image;
};
