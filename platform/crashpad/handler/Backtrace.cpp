/*
 * Walks and symbolises the stacks of another process through one libdwfl session that lives as
 * long as the object. The constructor opens the session and reports the process's modules, attach
 * must succeed before walk, and symbolise needs the session alone. Failures are kept as text in
 * m_error. Without libdw the same interface remains, but walks fail and frames carry nothing
 * except their address.
 */
#include "Backtrace.h"

#include <cstdlib>

#if ZS_HAVE_LIBDW
#  include <cxxabi.h>
#  include <dwarf.h>
#  include <elfutils/libdwfl.h>
#endif

namespace crashpad::handler {

#if ZS_HAVE_LIBDW
namespace {

// Bounds the walk on a runaway recursion or a damaged stack that loops.
constexpr std::size_t maxFrames = 256;

char *debuginfoPath = nullptr;
const Dwfl_Callbacks callbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &debuginfoPath,
};

// Names that are not mangled C++ names, such as those of C functions, make the demangler fail and
// are returned unchanged. Its result is allocated with malloc, hence the free.
std::string demangle(const char *name)
{
    int status = 0;
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain)
        return name;
    std::string result = plain;
    std::free(plain);
    return result;
}

int collectFrame(Dwfl_Frame *state, void *arg)
{
    auto *pcs = static_cast<std::vector<std::uint64_t> *>(arg);
    Dwarf_Addr pc = 0;
    // Set when the pc is the exact place of execution, as in the innermost frame. For a caller, a
    // five-byte call at 0x401000 returns to 0x401005, and 0x401004 is stored, which still lies
    // within the call.
    bool activation = false;
    if (!dwfl_frame_pc(state, &pc, &activation))
        return DWARF_CB_ABORT;
    // A return address points after the call; look up the call itself.
    pcs->push_back(activation ? pc : pc - 1);
    // Aborting at the limit makes the walk report a nonzero result, which walk accepts because
    // frames were collected.
    return pcs->size() < maxFrames ? DWARF_CB_OK : DWARF_CB_ABORT;
}

} // namespace
#endif

Backtrace::Backtrace(pid_t pid) : m_pid(pid)
{
#if ZS_HAVE_LIBDW
    Dwfl *session = dwfl_begin(&callbacks);
    if (!session) {
        m_error = dwfl_errmsg(-1);
        return;
    }
    if (dwfl_linux_proc_report(session, m_pid) != 0 || dwfl_report_end(session, nullptr, nullptr) != 0) {
        m_error = dwfl_errmsg(-1);
        dwfl_end(session);
        return;
    }
    // Set only after the modules were reported, so a null session stands for a failure at either
    // step.
    m_session = session;
#else
    m_error = "built without libdw";
#endif
}

Backtrace::~Backtrace()
{
#if ZS_HAVE_LIBDW
    if (m_session)
        dwfl_end(static_cast<Dwfl *>(m_session));
#endif
}

// With threadsHeld true libdwfl relies on the threads being ptrace-stopped already and does not
// attach to them itself.
bool Backtrace::attach(bool threadsHeld)
{
#if ZS_HAVE_LIBDW
    if (!m_session)
        return false;
    if (dwfl_linux_proc_attach(static_cast<Dwfl *>(m_session), m_pid, threadsHeld) != 0) {
        m_error = dwfl_errmsg(-1);
        return false;
    }
    m_attached = true;
    return true;
#else
    (void)threadsHeld;
    return false;
#endif
}

// Addresses are appended to pcs, and a pcs that is not empty counts as success, so the caller has
// to pass an empty vector.
bool Backtrace::walk(pid_t tid, std::vector<std::uint64_t> &pcs, std::string &error)
{
#if ZS_HAVE_LIBDW
    if (!m_attached) {
        error = m_error.empty() ? "not attached" : m_error;
        return false;
    }
    // The walk ends with an error at the outermost frame as often as not;
    // what matters is whether it got anywhere.
    if (dwfl_getthread_frames(static_cast<Dwfl *>(m_session), tid, collectFrame, &pcs) != 0) {
        if (pcs.empty()) {
            error = dwfl_errmsg(-1);
            return false;
        }
    }
    return !pcs.empty();
#else
    (void)tid;
    (void)pcs;
    error = m_error;
    return false;
#endif
}

// Fills in as much as can be found: an address outside the known modules keeps just its pc, and
// one without a symbol or line data leaves those fields at their defaults.
Backtrace::Frame Backtrace::symbolise(std::uint64_t address) const
{
    Frame frame;
    frame.pc = address;
#if ZS_HAVE_LIBDW
    if (!m_session)
        return frame;
    auto *session = static_cast<Dwfl *>(m_session);
    Dwfl_Module *module = dwfl_addrmodule(session, address);
    if (!module)
        return frame;
    if (const char *name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        frame.module = name;
    GElf_Off offset = 0;
    GElf_Sym symbol;
    if (const char *name = dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr)) {
        frame.function = demangle(name);
        frame.offset = offset;
    }
    if (Dwfl_Line *line = dwfl_module_getsrc(module, address)) {
        int number = 0;
        if (const char *file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
            frame.file = file;
            frame.line = number;
        }
    }
#endif
    return frame;
}

} // namespace crashpad::handler
