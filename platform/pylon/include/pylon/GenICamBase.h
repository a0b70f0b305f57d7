/*
 * Supplies the string and the exception types that the other SDK headers build on. gcstring wraps
 * a std::string and converts to and from C strings, so it can be passed where either is expected.
 * GenericException carries a description with an optional source position, and a macro derives the
 * specific errors from it, so a caller can catch one kind or all of them through the base.
 */
#pragma once

#include "PylonEmuGlobal.h"

#include <exception>
#include <string>

namespace GenICam {

// 8-bit string of the SDK interfaces.
class PYLON_EMU_EXPORT gcstring
{
public:
    gcstring() = default;
    // A null pointer becomes an empty string, as constructing a std::string from null is
    // undefined.
    gcstring(const char *text) : m_s(text ? text : "") {}
    // Copies exactly length bytes, including embedded zeros, so text must have that many readable
    // bytes.
    gcstring(const char *text, size_t length) : m_s(text ? std::string(text, length) : std::string()) {}
    gcstring(const std::string &text) : m_s(text) {}

    const char *c_str() const { return m_s.c_str(); }
    size_t length() const { return m_s.length(); }
    size_t size() const { return m_s.size(); }
    bool empty() const { return m_s.empty(); }
    // The pointer belongs to this string: it dangles once the string is changed or destroyed, so
    // do not keep one taken from a temporary.
    operator const char *() const { return m_s.c_str(); }
    const std::string &toStd() const { return m_s; }

    friend bool operator==(const gcstring &a, const gcstring &b) { return a.m_s == b.m_s; }
    friend bool operator!=(const gcstring &a, const gcstring &b) { return a.m_s != b.m_s; }
    friend bool operator<(const gcstring &a, const gcstring &b) { return a.m_s < b.m_s; }

private:
    std::string m_s;
};

// Base of every error the SDK raises.
class PYLON_EMU_EXPORT GenericException : public std::exception
{
public:
    explicit GenericException(const char *description, const char *sourceFile = nullptr, unsigned sourceLine = 0);
    ~GenericException() override;
    const char *GetDescription() const noexcept { return m_description.c_str(); }
    const char *GetSourceFileName() const noexcept { return m_file.c_str(); }
    unsigned GetSourceLine() const noexcept { return m_line; }
    // Returns stored text, so nothing is allocated in this noexcept call and the pointer stays
    // good as long as the exception object does.
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_description;
    std::string m_file;
    unsigned m_line = 0;
    std::string m_what;
};

// The generated classes differ only in their type, which is what a catch clause selects on; the
// macro is undefined again after its last use.
#define ZPYLON_EMU_EXCEPTION(Name)                                                                    \
    class PYLON_EMU_EXPORT Name : public GenericException                                           \
    {                                                                                               \
    public:                                                                                         \
        explicit Name(const char *description, const char *sourceFile = nullptr, unsigned line = 0) \
            : GenericException(description, sourceFile, line)                                       \
        {                                                                                           \
        }                                                                                           \
    };

ZPYLON_EMU_EXCEPTION(RuntimeException)
ZPYLON_EMU_EXCEPTION(LogicalErrorException)
ZPYLON_EMU_EXCEPTION(OutOfRangeException)
ZPYLON_EMU_EXCEPTION(AccessException)
ZPYLON_EMU_EXCEPTION(InvalidArgumentException)
ZPYLON_EMU_EXCEPTION(TimeoutException)
#undef ZPYLON_EMU_EXCEPTION

} // namespace GenICam

namespace Pylon {
using String_t = GenICam::gcstring;
}
