/*
 * Holds the threads of a process in ptrace stops and releases them again. freeze lists, seizes and
 * interrupts threads in rounds and waits for each stop; thaw detaches them and hands back a signal
 * caught on the way. Threads that do not stop even during thaw go to a process-wide list that
 * releaseLate polls. ptrace binds a tracee to the thread that seized it, so these calls all have
 * to come from one thread.
 */
#include "ProcessFreezer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include <sys/ptrace.h>
#include <sys/wait.h>

namespace crashpad::handler {
namespace {

constexpr int stopTimeoutMs = 3000;
// Ends the listing even if the process keeps starting threads faster than they are caught.
constexpr int listingRounds = 16;

// Threads that were seized but had not stopped when a thaw gave up on
// them; they stay traced until they stop and can be released.
std::vector<pid_t> &lateThreads()
{
    // Allocated once and not freed, so no static destructor can take the list away during exit.
    static std::vector<pid_t> *const threads = new std::vector<pid_t>;
    return *threads;
}

std::int64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::set<pid_t> listThreads(pid_t pid)
{
    std::set<pid_t> threads;
    std::error_code error;
    // Threads may end while we list them: no step may throw.
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/task", error), end;
         !error && it != end; it.increment(error)) {
        const long tid = std::strtol(it->path().filename().c_str(), nullptr, 10);
        if (tid > 0)
            threads.insert(pid_t(tid));
    }
    return threads;
}

enum class StopResult { Stopped, Gone, NotYet };

// Waits for the stop that the interrupt asked for. A signal that stops the
// thread first is remembered, to be handed back on release.
StopResult waitStop(pid_t tid, std::int64_t deadline, int &pendingSignal)
{
    for (;;) {
        int status = 0;
        // WNOHANG turns the wait into a poll, so the deadline can be kept; __WALL covers threads
        // whatever way they were cloned.
        const pid_t done = waitpid(tid, &status, __WALL | WNOHANG);
        if (done == tid) {
            if (WIFEXITED(status) || WIFSIGNALED(status))
                return StopResult::Gone;
            if (WIFSTOPPED(status)) {
                // The stop from PTRACE_INTERRUPT carries an event number above bit 15: status
                // 0x80057f gives 0x80. A SIGTERM about to be delivered gives 0x0f7f, so the event
                // is 0 and signal 15 is remembered.
                const int event = status >> 16;
                if (event == 0)
                    pendingSignal = WSTOPSIG(status); // signal-delivery stop
                return StopResult::Stopped;
            }
            continue;
        }
        if (done < 0 && errno != EINTR)
            return errno == ECHILD ? StopResult::Gone : StopResult::NotYet;
        // Tested after the poll, so a deadline that has already passed still gets one look at the
        // thread.
        if (monotonicMs() >= deadline)
            return StopResult::NotYet;
        const timespec pause{0, 200 * 1000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

ProcessFreezer::ProcessFreezer(pid_t pid) : m_pid(pid) {}

ProcessFreezer::~ProcessFreezer()
{
    thaw();
}

bool ProcessFreezer::freeze()
{
    // One deadline serves all threads and rounds together, so many stuck threads do not add up
    // their waits.
    const std::int64_t deadline = monotonicMs() + stopTimeoutMs;
    std::set<pid_t> known;
    for (int round = 0; round < listingRounds; ++round) {
        std::vector<std::size_t> seizedNow;
        for (pid_t tid : listThreads(m_pid)) {
            if (!known.insert(tid).second)
                continue;
            Thread thread;
            thread.tid = tid;
            if (ptrace(PTRACE_SEIZE, tid, nullptr, nullptr) != 0) {
                if (errno == ESRCH)
                    continue; // ended meanwhile
                thread.error = std::string("cannot trace it: ") + std::strerror(errno);
            } else {
                thread.seized = true;
                if (ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0)
                    thread.error = std::string("cannot interrupt it: ") + std::strerror(errno);
                // The index of the entry pushed just below. An index stays valid when the vector
                // grows, a pointer would not.
                seizedNow.push_back(m_threads.size());
            }
            m_threads.push_back(std::move(thread));
        }
        // For example, round 0 seizes three threads, round 1 finds one that they started
        // meanwhile, and round 2 finds nothing new and ends the loop.
        if (seizedNow.empty() && round > 0)
            break;
        // Set before the waits, so that thaw also deals with threads that were seized but did not
        // stop in time.
        m_held = m_held || !seizedNow.empty();
        for (std::size_t index : seizedNow) {
            Thread &thread = m_threads[index];
            switch (waitStop(thread.tid, deadline, thread.pendingSignal)) {
            case StopResult::Stopped:
                thread.frozen = true;
                thread.error.clear();
                break;
            case StopResult::Gone:
                // An ended thread has nothing left to detach from, so thaw must skip it.
                thread.seized = false;
                thread.error = "ended while the process was frozen";
                break;
            case StopResult::NotYet:
                thread.error = "did not stop in time";
                break;
            }
        }
        // Nothing could be seized in the first round: the process cannot
        // be traced; listing again would not change that.
        if (round == 0 && seizedNow.empty())
            break;
    }
    // Sorting moves the entries and would spoil the indexes in seizedNow, so it waits until the
    // rounds are over.
    std::sort(m_threads.begin(), m_threads.end(), [](const Thread &a, const Thread &b) { return a.tid < b.tid; });
    return allFrozen();
}

void ProcessFreezer::thaw()
{
    if (!m_held)
        return;
    // Cleared first, so the destructor does nothing after an explicit thaw.
    m_held = false;
    for (Thread &thread : m_threads) {
        if (!thread.seized)
            continue;
        thread.seized = false;
        if (!thread.frozen) {
            // Its stop is still to come; it is released once it arrives.
            int ignored = 0;
            if (waitStop(thread.tid, monotonicMs() + 100, ignored) == StopResult::NotYet) {
                lateThreads().push_back(thread.tid);
                continue;
            }
            thread.pendingSignal = ignored;
        }
        // Detaching works only on a stopped thread, hence the wait above. The last argument is the
        // signal to deliver, 0 for none.
        ptrace(PTRACE_DETACH, thread.tid, nullptr, reinterpret_cast<void *>(long(thread.pendingSignal)));
    }
}

bool ProcessFreezer::allFrozen() const
{
    // all_of is true for an empty range, but a process of which no thread was listed does not
    // count as frozen.
    if (m_threads.empty())
        return false;
    return std::all_of(m_threads.begin(), m_threads.end(), [](const Thread &thread) { return thread.frozen; });
}

void ProcessFreezer::releaseLate()
{
    std::vector<pid_t> &late = lateThreads();
    for (auto it = late.begin(); it != late.end();) {
        int signal = 0;
        // With the current time as deadline this polls once and does not hold up the caller.
        const StopResult result = waitStop(*it, monotonicMs(), signal);
        if (result == StopResult::NotYet) {
            ++it;
            continue;
        }
        if (result == StopResult::Stopped)
            ptrace(PTRACE_DETACH, *it, nullptr, reinterpret_cast<void *>(long(signal)));
        it = late.erase(it);
    }
}

} // namespace crashpad::handler
