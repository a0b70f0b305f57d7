#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace crashpad::handler {

// Stops every thread of a process (ptrace seize and interrupt) so that what
// the report reads, files it copies included, is what was there at the
// failure, and lets them go again. Threads started while the freeze runs
// are caught by listing the threads again until no new one appears.
//
// The process must let us trace it: same user and, where Yama's
// ptrace_scope is 1, a PR_SET_PTRACER naming this handler (the client sets
// it). A thread that cannot be frozen is listed with the reason and the
// report is written without it being stopped.
class ProcessFreezer
{
public:
    struct Thread
    {
        pid_t tid = 0;
        bool frozen = false;
        std::string error;
        // A signal that arrived while the thread was held: handed back on
        // release, so the process still gets it.
        int pendingSignal = 0;
        bool seized = false;
    };

    explicit ProcessFreezer(pid_t pid);
    ProcessFreezer(const ProcessFreezer &) = delete;
    ProcessFreezer &operator=(const ProcessFreezer &) = delete;
    ~ProcessFreezer();

    // Stops every thread; true when all of them stopped.
    bool freeze();
    // Lets every thread go. Runs at destruction too.
    void thaw();

    // Threads known at the freeze, in ascending order of their id.
    const std::vector<Thread> &threads() const { return m_threads; }
    bool allFrozen() const;

    // Releases threads that stopped only after an earlier thaw gave up
    // waiting for them; the handler calls this now and then.
    static void releaseLate();

private:
    pid_t m_pid;
    std::vector<Thread> m_threads;
    bool m_held = false;
};

} // namespace crashpad::handler
