/*
 * Turns a thread's general registers into one common form, a list of names and values with the
 * stack pointer and program counter repeated apart, on x86-64 and AArch64. One way in converts a
 * saved signal context and has no failure to report; the other asks the kernel through ptrace and
 * says why when that fails. Neither keeps state between calls. On another processor the first
 * gives an empty list with both pointers zero, the second an error.
 */
#include "Registers.h"

#include <cerrno>
#include <cstring>

#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>

namespace crashpad::handler {

Registers Registers::fromContext(const mcontext_t &context)
{
    Registers registers;
#if defined(__x86_64__)
    static const char *const names[] = {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
                                        "rdi", "rsi", "rbp", "rbx", "rdx", "rax", "rcx", "rsp",
                                        "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    // The loop pairs names with gregs by position, so the list has to follow the index order of
    // gregs. The build checks the count alone: two swapped names would pass and mislabel both
    // registers.
    static_assert(sizeof names / sizeof names[0] == NGREG);
    for (int i = 0; i < NGREG; ++i)
        registers.values.emplace_back(names[i], std::uint64_t(context.gregs[i]));
    registers.sp = std::uint64_t(context.gregs[REG_RSP]);
    registers.pc = std::uint64_t(context.gregs[REG_RIP]);
#elif defined(__aarch64__)
    static const char *const names[] = {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10",
                                        "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20",
                                        "x21", "x22", "x23", "x24", "x25", "x26", "x27", "x28", "x29", "x30"};
    for (int i = 0; i < 31; ++i)
        registers.values.emplace_back(names[i], std::uint64_t(context.regs[i]));
    registers.values.emplace_back("sp", context.sp);
    registers.values.emplace_back("pc", context.pc);
    registers.values.emplace_back("pstate", context.pstate);
    registers.sp = context.sp;
    registers.pc = context.pc;
#else
    (void)context;
#endif
    return registers;
}

bool Registers::fromThread(pid_t tid, Registers &registers, std::string &error)
{
#if defined(__x86_64__)
    user_regs_struct raw{};
#elif defined(__aarch64__)
    user_pt_regs raw{};
#else
    (void)tid;
    (void)registers;
    error = "registers of this processor are not read";
    return false;
#endif
    // The kernel takes iov_len as the room it may fill. The request works only while tid is in a
    // ptrace stop and the calling thread is its tracer.
    iovec buffer{&raw, sizeof raw};
    if (ptrace(PTRACE_GETREGSET, tid, reinterpret_cast<void *>(NT_PRSTATUS), &buffer) != 0) {
        error = std::string("cannot read its registers: ") + std::strerror(errno);
        return false;
    }
    // Cleared only once the read has succeeded: on failure the caller's object stays as it was,
    // and a reused one does not gather a second set of pairs.
    registers = Registers();
#if defined(__x86_64__)
    // Paired by field, so the order here is free. The set differs from the signal context's:
    // orig_rax and the fs and gs bases are added, while err, trapno, oldmask and cr2 are found
    // only there.
    const std::pair<const char *, unsigned long long> values[] = {
        {"r8", raw.r8},          {"r9", raw.r9},       {"r10", raw.r10},         {"r11", raw.r11},
        {"r12", raw.r12},        {"r13", raw.r13},     {"r14", raw.r14},         {"r15", raw.r15},
        {"rdi", raw.rdi},        {"rsi", raw.rsi},     {"rbp", raw.rbp},         {"rbx", raw.rbx},
        {"rdx", raw.rdx},        {"rax", raw.rax},     {"rcx", raw.rcx},         {"rsp", raw.rsp},
        {"rip", raw.rip},        {"eflags", raw.eflags}, {"orig_rax", raw.orig_rax}, {"cs", raw.cs},
        {"ss", raw.ss},          {"fs_base", raw.fs_base}, {"gs_base", raw.gs_base}};
    for (const auto &[name, value] : values)
        registers.values.emplace_back(name, std::uint64_t(value));
    registers.sp = raw.rsp;
    registers.pc = raw.rip;
#elif defined(__aarch64__)
    static const char *const names[] = {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10",
                                        "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20",
                                        "x21", "x22", "x23", "x24", "x25", "x26", "x27", "x28", "x29", "x30"};
    for (int i = 0; i < 31; ++i)
        registers.values.emplace_back(names[i], std::uint64_t(raw.regs[i]));
    registers.values.emplace_back("sp", raw.sp);
    registers.values.emplace_back("pc", raw.pc);
    registers.values.emplace_back("pstate", raw.pstate);
    registers.sp = raw.sp;
    registers.pc = raw.pc;
#endif
    return true;
}

} // namespace crashpad::handler
