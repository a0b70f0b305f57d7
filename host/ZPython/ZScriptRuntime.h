#pragma once

#include "ZScriptResult.h"
#include "ZScriptDescription.h"

#include <QtCore/QObject>
#include <QtGui/QImage>

// Runs scripts on images. One instance is the process-wide runtime that
// filters and analysis nodes use when they are given none.
class ZPYTHON_EXPORT ZScriptRuntime : public QObject
{
    Q_OBJECT

public:
    explicit ZScriptRuntime(QObject *parent = nullptr);
    ~ZScriptRuntime() override;

    static void setGlobalInstance(ZScriptRuntime *runtime);
    static ZScriptRuntime *globalInstance();

    // Calls the script's process(image) on image, in place. The script sees
    // the pixels without a copy; what it returns (an array or bytes of the
    // image's shape) is written back.
    virtual ZScriptResult runFilter(const ZScriptSpec &spec, QImage &image) = 0;
    // Calls the script's analyze(image) and returns the values it gives.
    virtual ZScriptResult runAnalysis(const ZScriptSpec &spec, const QImage &image) = 0;
    // Stops what is running or queued, as far as it can be stopped.
    virtual void cancelPending() = 0;
};
