#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace crashpad::handler {

// A JSON string literal of text. Bytes that are no valid UTF-8 (paths may
// hold any) are kept as the code points of the same value.
inline std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        std::size_t length = 0;
        if (c >= 0xc2 && c <= 0xdf)
            length = 2;
        else if (c >= 0xe0 && c <= 0xef)
            length = 3;
        else if (c >= 0xf0 && c <= 0xf4)
            length = 4;
        if (length > 1) {
            bool valid = i + length <= size;
            for (std::size_t k = 1; valid && k < length; ++k)
                valid = (bytes[i + k] & 0xc0) == 0x80;
            // No overlong forms, no surrogates, nothing above U+10FFFF:
            // JSON readers refuse those.
            if (valid && length > 2) {
                const unsigned char next = bytes[i + 1];
                valid = !(c == 0xe0 && next < 0xa0) && !(c == 0xed && next > 0x9f)
                    && !(c == 0xf0 && next < 0x90) && !(c == 0xf4 && next > 0x8f);
            }
            if (valid) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        char escaped[8];
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

inline std::string jsonHex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "\"0x%016" PRIx64 "\"", value);
    return text;
}

} // namespace crashpad::handler
