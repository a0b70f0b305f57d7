/*
 * Takes a snapshot of the memory map of a process and reads its memory from outside. The map is
 * parsed once, in the constructor, so later mappings are not seen; if it cannot be read, the list
 * stays empty and stackAt finds no mapping. modules condenses the list to one entry per file, and
 * stackAt uses it to choose a range that read then fetches.
 */
#include "ProcessMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace crashpad::handler {
namespace {

constexpr std::uint64_t stackBytes = 64 * 1024;
// Leaf functions on x86-64 may keep data in the 128 bytes below the stack pointer without moving
// it.
constexpr std::uint64_t redZone = 128;
constexpr std::uint64_t overflowReach = 1024 * 1024;

} // namespace

ProcessMemory::ProcessMemory(pid_t pid) : m_pid(pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        Mapping mapping;
        char permissions[8] = {};
        unsigned long long start = 0, end = 0, offset = 0, inode = 0;
        int pathAt = 0;
        // The device field is skipped and %n is not counted, so a complete line yields 5. %n
        // records where the path starts, which keeps paths with spaces whole.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %llu %n", &start, &end, permissions, &offset,
                        &inode, &pathAt) < 5)
            continue;
        mapping.start = start;
        mapping.end = end;
        mapping.permissions = permissions;
        if (pathAt > 0 && std::size_t(pathAt) <= line.size())
            mapping.path = line.substr(std::size_t(pathAt));
        m_maps.push_back(std::move(mapping));
    }
}

std::vector<ProcessMemory::Mapping> ProcessMemory::modules() const
{
    std::vector<Mapping> modules;
    for (const Mapping &mapping : m_maps) {
        // Leaves out anonymous memory and special entries such as [stack].
        if (mapping.path.empty() || mapping.path.front() != '/')
            continue;
        auto known = std::find_if(modules.begin(), modules.end(),
                                  [&](const Mapping &module) { return module.path == mapping.path; });
        if (known == modules.end()) {
            modules.push_back(mapping);
        } else {
            // Segments of one file are merged into a single span, gaps included: 0x1000-0x2000 and
            // 0x3000-0x5000 become 0x1000-0x5000. The other fields stay those of the first
            // segment.
            known->start = std::min(known->start, mapping.start);
            known->end = std::max(known->end, mapping.end);
        }
    }
    return modules;
}

// Tries process_vm_readv, then /proc/pid/mem. Either may deliver less than asked for, so the
// result can be shorter than size; error is set only when both fail.
std::string ProcessMemory::read(std::uint64_t start, std::uint64_t size, std::string &error) const
{
    std::string bytes(size, '\0');
    iovec local{bytes.data(), size};
    iovec remote{reinterpret_cast<void *>(start), size};
    const ssize_t got = process_vm_readv(m_pid, &local, 1, &remote, 1, 0);
    if (got > 0) {
        bytes.resize(std::size_t(got));
        error.clear();
        return bytes;
    }
    error = std::string("process_vm_readv: ") + std::strerror(errno);
    const int fd = open(("/proc/" + std::to_string(m_pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error += std::string("; /proc mem: ") + std::strerror(errno);
        return {};
    }
    const ssize_t read = pread(fd, bytes.data(), size, off_t(start));
    // Saved because close may change errno before the message is built.
    const int readError = errno;
    close(fd);
    if (read <= 0) {
        error += std::string("; /proc mem: ") + std::strerror(readError);
        return {};
    }
    error.clear();
    bytes.resize(std::size_t(read));
    return bytes;
}

ProcessMemory::Stack ProcessMemory::stackAt(std::uint64_t sp) const
{
    Stack stack;
    if (!sp) {
        stack.error = "no stack pointer";
        return stack;
    }
    const Mapping *holder = nullptr;
    for (const Mapping &mapping : m_maps) {
        if (sp >= mapping.start && sp < mapping.end) {
            holder = &mapping;
            break;
        }
        // After a stack overflow the pointer can lie in unmapped space below the stack. The
        // nearest mapping that starts at most 1 MiB above it is then taken, unless a later one
        // contains the pointer.
        if (mapping.start > sp && mapping.start - sp <= overflowReach && (!holder || mapping.start < holder->start))
            holder = &mapping;
    }
    if (!holder) {
        stack.error = "stack pointer outside every mapping";
        return stack;
    }
    // For a mapping 0x7000-0x20000 and sp 0x7040, only 0x40 bytes lie below sp, so the read starts
    // at 0x7000 and ends at 0x17040. With sp at 0x6ff0 it starts at 0x7000 as well.
    const std::uint64_t from = std::max(sp, holder->start);
    stack.start = from - std::min(redZone, from - holder->start);
    const std::uint64_t end = std::min(holder->end, from + stackBytes);
    stack.bytes = read(stack.start, end - stack.start, stack.error);
    if (stack.bytes.empty() && stack.error.empty())
        stack.error = "nothing could be read";
    return stack;
}

} // namespace crashpad::handler
