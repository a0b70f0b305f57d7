#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace crashpad::handler {

// The address space of the client process: its mappings, as they were when
// the report began, and reads of its memory.
class ProcessMemory
{
public:
    struct Mapping
    {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::string permissions;
        std::string path;
    };

    // The stack bytes of one thread.
    struct Stack
    {
        std::uint64_t start = 0;
        std::string bytes;
        std::string error; // empty when bytes were read
    };

    explicit ProcessMemory(pid_t pid);

    const std::vector<Mapping> &mappings() const { return m_maps; }
    // Every mapped file, from its lowest to its highest address.
    std::vector<Mapping> modules() const;

    // Reads directly where the kernel allows it, else through /proc/<pid>/mem.
    std::string read(std::uint64_t start, std::uint64_t size, std::string &error) const;

    // From just below the stack pointer (the red zone) up to 64 KiB, within
    // the mapping that holds it. After a stack overflow the pointer lies
    // just below its stack: then the bottom of the mapping right above it.
    Stack stackAt(std::uint64_t sp) const;

private:
    pid_t m_pid;
    std::vector<Mapping> m_maps;
};

} // namespace crashpad::handler
