#pragma once

// Messages between the crash client and the handler program, over the
// SOCK_SEQPACKET socket pair that the client makes when it starts the
// handler. Plain structs, so the client can fill them in a signal handler.
//
// handler -> client, once:   ReadyMessage
// client  -> handler:        DumpRequest, with one descriptor (SCM_RIGHTS):
//                            the client's end of a fresh reply socket
// handler -> reply socket:   one byte, 1 when the report is in place
//                            (0 when it could not be written)
// The handler exits when the client's end of the socket closes.

#include <cstdint>

#include <sys/ucontext.h>

namespace crashpad::protocol {

constexpr std::uint32_t readyMagic = 0x5a435244;   // "ZCRD"
constexpr std::uint32_t requestMagic = 0x5a435251; // "ZCRQ"

// How long the client waits for the handler to come up, and for a dump.
constexpr int startTimeoutMs = 5000;
constexpr int dumpTimeoutMs = 10000;

struct ReadyMessage
{
    std::uint32_t magic;
    std::int32_t pid;
};

enum class DumpKind : std::uint32_t {
    Signal = 1,
    Requested = 2,
};

struct DumpRequest
{
    std::uint32_t magic;
    DumpKind kind;
    std::int32_t pid;
    std::int32_t tid;
    std::int32_t signo;
    std::int32_t code;
    std::uint64_t address;
    // Registers of the failing thread: a signal's context or a captured one.
    // Only the general registers are meaningful; pointers inside refer to
    // the client's memory.
    mcontext_t context;
    char reason[256];
};

} // namespace crashpad::protocol
