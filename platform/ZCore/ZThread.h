#pragma once

#include "zcore_global.h"

#include <ZStatus.h>

#include <QtCore/QThread>

#include <memory>

class ZThreadPrivate;

// A thread with a start/stop protocol:
// - tryStart() marks the thread running (isThreadRunned() becomes true),
//   calls onStart() and, when that succeeds, starts a new thread that runs
//   run(). A failed onStart() leaves the thread stopped and is returned.
// - tryStop() marks the thread stopped, calls onStop() (where a subclass wakes
//   its loop), then waits until run() has returned, and returns onStop()'s
//   status. Calling it from the thread itself does not wait.
// - run() of a subclass loops while isThreadRunned(); the default runs an event
//   loop that tryStop() quits.
// Start and stop may be repeated. Destroying a running ZThread stops it, but
// without onStop() (the subclass is gone by then): a subclass whose run()
// blocks must call tryStop() in its own destructor.
class ZCORE_EXPORT ZThread : public QThread
{
    Q_OBJECT

public:
    explicit ZThread(QObject *parent = nullptr);
    ~ZThread() override;

    ZStatus tryStart();
    ZStatus tryStop();
    bool isThreadRunned() const;

    virtual QString id() const;

protected:
    virtual ZStatus onStart();
    virtual ZStatus onStop();

private:
    Q_DISABLE_COPY(ZThread)
    std::unique_ptr<ZThreadPrivate> d;
};
