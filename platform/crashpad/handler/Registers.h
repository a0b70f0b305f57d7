#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <sys/ucontext.h>

namespace crashpad::handler {

// One thread's general registers, by name, with its stack pointer and
// program counter picked out.
struct Registers
{
    std::vector<std::pair<const char *, std::uint64_t>> values;
    std::uint64_t sp = 0;
    std::uint64_t pc = 0;

    // From the context a signal handler got or that a thread captured.
    static Registers fromContext(const mcontext_t &context);
    // From a thread that this handler holds stopped.
    static bool fromThread(pid_t tid, Registers &registers, std::string &error);
};

} // namespace crashpad::handler
