#pragma once

// Small helpers that every file of the merger shares: ASCII letter case (part
// names, extensions and HTML are compared without regard to case, and never
// through the process locale), UTF-8 decoding, the text of messages and the
// one way of throwing a failure.

#include "folioknit_global.h"
#include "ReportException.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace folioknit::docx {

// --- ASCII case -------------------------------------------------------------

constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = ascii_lower(c);
    return out;
}

inline bool ascii_iequal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

inline bool ascii_istarts_with(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ascii_iequal(text.substr(0, prefix.size()), prefix);
}

// --- splitting ----------------------------------------------------------------

// The pieces between the separators, empty ones included: "a//b" gives
// "a", "", "b"; "" gives one empty piece.
inline std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// --- UTF-8 ------------------------------------------------------------------

// The length of the well-formed UTF-8 sequence at `at` (1 to 4) and its code
// point; 0 when the bytes there are not well-formed (overlong forms,
// surrogates and values beyond U+10FFFF included).
FOLIOKNIT_AUTOTEST_EXPORT std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t &codePoint);

// --- files ------------------------------------------------------------------

// Reads the whole file into `out` in large blocks (pictures run to tens of
// megabytes). False when it cannot be opened or read; `out` then holds what
// was read.
FOLIOKNIT_AUTOTEST_EXPORT bool read_whole_file(const std::filesystem::path &path, std::string &out);

// --- messages -----------------------------------------------------------------

// Text from outside (names, values, paths, program output) as a message
// shows it: control characters and bytes that are not UTF-8 are written as
// escapes (\n, \t, \r, \xNN, \u0085), so that a message is one line of valid
// UTF-8 whatever the caller passed. Everything else stays as it is.
FOLIOKNIT_AUTOTEST_EXPORT std::string message_text(std::string_view text);

// Text that goes into a message unchanged: made by the library itself (a
// list of reasons) or formatted with "{:?}", which escapes by itself.
struct Verbatim
{
    std::string_view text;
};

namespace detail {

inline std::string message_arg(const std::string &text)
{
    return message_text(text);
}
inline std::string message_arg(std::string_view text)
{
    return message_text(text);
}
inline std::string message_arg(const char *text)
{
    return message_text(text);
}
inline std::string message_arg(const std::filesystem::path &path)
{
    return message_text(path.string());
}
inline std::string_view message_arg(Verbatim text)
{
    return text.text;
}
template<typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
T message_arg(T value)
{
    return value;
}

template<typename T>
using message_arg_t = decltype(message_arg(std::declval<const T &>()));

} // namespace detail

// Throws ReportException with the code and the message as it is.
[[noreturn]] FOLIOKNIT_AUTOTEST_EXPORT void fail(ReportError code, std::string message);

// Throws ReportException with the code and the formatted message; every text
// argument passes through message_text first.
template<typename... Args>
[[noreturn]] void fail(ReportError code, fmt::format_string<detail::message_arg_t<Args>...> format,
                       const Args &...args)
{
    fail(code, fmt::format(format, detail::message_arg(args)...));
}

} // namespace folioknit::docx
