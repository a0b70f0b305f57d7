#pragma once

#include "FilePath.h"
#include "crashpad_global.h"

#include <map>
#include <string>
#include <vector>

#include <ucontext.h>

namespace crashpad {

using NativeCPUContext = ucontext_t;

// Fills *context with the calling thread's registers.
CRASHPAD_EXPORT void CaptureContext(NativeCPUContext *context);

// Starts and talks to the out-of-process crash handler.
//
// StartHandler runs the handler program (no shell; its standard streams are
// /dev/null, so it never holds the caller's output open), hands it the
// annotations and attachments over its private socket, waits up to five
// seconds for it to report ready (one that stays silent is killed), lets it
// trace this process and installs handlers for the fatal signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) on an alternate stack of
// the calling thread. A dump request waits at most ten seconds for the
// handler, so a dead or hung handler never keeps a dying process alive.
// After the dump the signal is raised again with its default action, so the
// exit status still names it.
//
// With restartable set, a thread of this library watches the handler and
// starts it again, with the same arguments and settings, when it ends.
// Asynchronous start is not supported (the start always waits).
class CRASHPAD_EXPORT CrashpadClient
{
public:
    CrashpadClient();
    CrashpadClient(const CrashpadClient &) = delete;
    CrashpadClient &operator=(const CrashpadClient &) = delete;
    ~CrashpadClient();

    bool StartHandler(const base::FilePath &handler,
                      const base::FilePath &database,
                      const base::FilePath &metrics_dir,
                      const std::string &url,
                      const std::string &http_proxy,
                      const std::map<std::string, std::string> &annotations,
                      const std::vector<std::string> &arguments,
                      bool restartable,
                      bool asynchronous_start,
                      const std::vector<base::FilePath> &attachments);

    // Has the handler write a report of the calling process, with the
    // registers in *context, and returns once it is written (true) or when
    // the handler cannot be reached in time (false). Safe in a signal
    // handler. reason, when given, is recorded as the report's reason.
    static bool DumpWithoutCrash(NativeCPUContext *context, const char *reason = nullptr);

    // Process id of the running handler, or -1.
    static int HandlerPid();

    // Why the last start or restart of the handler failed; empty while the
    // handler runs.
    std::string HandlerError() const;

    // True while a dump is being taken (and, after a fatal signal, until the
    // process ends), so the process can hold back what would change the
    // files the report copies.
    static bool DumpInProgress();

    // Gives the calling thread its own alternate signal stack, so a stack
    // overflow on it can still be reported; freed when the thread ends. A
    // thread that has one of useful size keeps it.
    static bool InstallSignalStack();
};

} // namespace crashpad
