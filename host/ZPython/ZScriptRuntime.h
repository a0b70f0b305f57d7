#pragma once

#include "ZScriptResult.h"
#include "ZScriptDescription.h"

#include <QtCore/QObject>
#include <QtGui/QImage>

// Runs scripts on images, away from the caller's thread: a run returns its id
// at once and its result comes later through runFinished, on the thread the
// runtime lives in. One instance is the process-wide runtime that filters and
// analysis nodes use when they are given none.
class ZPYTHON_EXPORT ZScriptRuntime : public QObject
{
    Q_OBJECT

public:
    explicit ZScriptRuntime(QObject *parent = nullptr);
    ~ZScriptRuntime() override;

    static void setGlobalInstance(ZScriptRuntime *runtime);
    static ZScriptRuntime *globalInstance();

    // Starts the script's process(image) on a copy of image; the result's
    // image is what the script made of it. A run given a context is
    // cancelled when the context is destroyed. Returns the run's id.
    virtual quint64 runFilter(const ZScriptSpec &spec, const QImage &image, QObject *context = nullptr) = 0;
    // Starts the script's analyze(image); the result holds the values it gives.
    virtual quint64 runAnalysis(const ZScriptSpec &spec, const QImage &image, QObject *context = nullptr) = 0;
    // Cancels one run, queued or running; its result says so.
    virtual void cancel(quint64 run) = 0;
    // Cancels every run, queued or running.
    virtual void cancelPending() = 0;
    // Cancels the runs whose context is gone.
    virtual void cancelOrphanedRuns() = 0;

Q_SIGNALS:
    void runFinished(quint64 run, const ZScriptResult &result);

protected:
    static quint64 nextRunId();
};
