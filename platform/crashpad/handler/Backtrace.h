#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace crashpad::handler {

// Symbolised stacks of the threads of another process, through elfutils'
// libdw.
class Backtrace
{
public:
    struct Frame
    {
        std::uint64_t pc = 0;
        std::string module;
        std::string function;
        std::uint64_t offset = 0;
        std::string file;
        int line = 0;
    };

    explicit Backtrace(pid_t pid);
    Backtrace(const Backtrace &) = delete;
    Backtrace &operator=(const Backtrace &) = delete;
    ~Backtrace();

    // Prepares the walks. threadsHeld: every thread is stopped under this
    // handler's trace already; otherwise each walk traces its thread for
    // the time it takes.
    bool attach(bool threadsHeld);
    // The return addresses on one thread's stack, innermost first. What
    // could be walked is kept even when the walk ends in an error.
    bool walk(pid_t tid, std::vector<std::uint64_t> &pcs, std::string &error);
    // Symbolises one address of the process.
    Frame symbolise(std::uint64_t address) const;

    const std::string &error() const { return m_error; }

private:
    pid_t m_pid;
    void *m_session = nullptr;
    bool m_attached = false;
    std::string m_error;
};

} // namespace crashpad::handler
