#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace crashpad::handler {

// A symbolised stack of one thread of another process, through elfutils'
// libdw (the thread is traced for the walk and released after it).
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

    Backtrace(pid_t pid, pid_t tid);
    Backtrace(const Backtrace &) = delete;
    Backtrace &operator=(const Backtrace &) = delete;
    ~Backtrace();

    // Walks the thread's stack; frames() holds what could be walked.
    bool walk();
    // Symbolises one address of the process.
    Frame symbolise(std::uint64_t address) const;

    const std::vector<Frame> &frames() const { return m_frames; }
    const std::string &error() const { return m_error; }

private:
    pid_t m_pid;
    pid_t m_tid;
    void *m_session = nullptr;
    std::vector<Frame> m_frames;
    std::string m_error;
};

} // namespace crashpad::handler
