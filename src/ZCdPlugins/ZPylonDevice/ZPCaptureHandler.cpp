/*
 * Overrides pylon's image callbacks with empty bodies, so skipped and grabbed frames have no
 * effect here.
 */
#include "ZPCaptureHandler.h"

ZPCaptureHandler::ZPCaptureHandler(QObject *parent) : QObject(parent) {}

ZPCaptureHandler::~ZPCaptureHandler() = default;

void ZPCaptureHandler::OnImagesSkipped(Pylon::CInstantCamera &, size_t) {}

void ZPCaptureHandler::OnImageGrabbed(Pylon::CInstantCamera &, const Pylon::CGrabResultPtr &) {}
