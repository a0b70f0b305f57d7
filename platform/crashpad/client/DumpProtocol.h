#pragma once

// Messages between the crash client and the handler program, over the
// SOCK_SEQPACKET socket pair that the client makes when it starts the
// handler. Plain structs, so the client can fill them in a signal handler.
//
// client  -> handler, first: the settings (annotations and attachments) as
//                            one byte string (HandlerSettings.h), cut into
//                            SettingsChunk messages, the last one marked.
//                            They travel here rather than on the command
//                            line: no length limit, and other local users
//                            cannot read them in the process list.
// handler -> client, once:   ReadyMessage, ok or with the reason it refuses
// client  -> handler:        DumpRequest, with one descriptor (SCM_RIGHTS):
//                            the client's end of a fresh reply socket
// handler -> reply socket:   one byte, 1 when the report is in place
//                            (0 when it could not be written)
// The handler exits when the client's end of the socket closes.

#include <cstddef>
#include <cstdint>

#include <sys/ucontext.h>

namespace crashpad::protocol {

constexpr std::uint32_t readyMagic = 0x5a435244;    // "ZCRD"
constexpr std::uint32_t requestMagic = 0x5a435251;  // "ZCRQ"
constexpr std::uint32_t settingsMagic = 0x5a435354; // "ZCST"

// How long the client waits for the handler to come up, and for a dump.
constexpr int startTimeoutMs = 5000;
constexpr int dumpTimeoutMs = 10000;

// The settings are sent in pieces that fit a socket buffer of any size.
constexpr std::size_t settingsChunkBytes = 32 * 1024;
// More than this is refused rather than held in the handler's memory.
constexpr std::uint64_t maxSettingsBytes = std::uint64_t(256) * 1024 * 1024;

struct SettingsChunkHeader
{
    std::uint32_t magic;
    std::uint32_t last; // 1 on the final chunk
};

struct ReadyMessage
{
    std::uint32_t magic;
    std::int32_t pid;
    std::int32_t ok;
    // Why the handler does not run, when ok is 0.
    char reason[512];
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
