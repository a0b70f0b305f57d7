/*
 * Decodes UTF-8, turns outside text into one-line message text, reads whole files and throws the
 * library's failures. message_text walks its input with decode_utf8 and takes a zero length as the
 * sign to escape one byte.
 */
#include "TextUtil.h"

#include <fstream>
#include <system_error>

namespace folioknit::docx {

std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t &codePoint)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    if (at >= n)
        return 0;
    const unsigned char c = s[at];
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte sets the length, the first payload bits and the smallest code point that needs
    // that length. C3 A9 starts with cp = 3 and min = 0x80; the loop then gives (3 << 6) | 0x29 =
    // 0xE9.
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Cannot wrap, because at < n was checked above.
    if (n - at < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[at + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[at + k] & 0x3F);
    }
    // C0 80 decodes to 0, below its min of 0x80, so the overlong form is refused here.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    codePoint = cp;
    return len;
}

std::string message_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t len = decode_utf8(text, i, cp);
        if (len == 0) {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp == '\t')
            out += "\\t";
        else if (cp < 0x20 || cp == 0x7F)
            out += fmt::format("\\x{:02X}", static_cast<unsigned>(cp));
        else if (cp >= 0x80 && cp <= 0x9F)
            out += fmt::format("\\u{:04X}", static_cast<unsigned>(cp));
        else
            out.append(text, i, len);
        i += len;
    }
    return out;
}

bool read_whole_file(const std::filesystem::path &path, std::string &out)
{
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is only a hint for reserve; without it the loop still reads everything.
    if (!ec && size < (std::uintmax_t(1) << 31))
        out.reserve(std::size_t(size));
    char block[1 << 16];
    // The last, short block sets the fail bit, yet gcount() is above zero, so its bytes are kept.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        out.append(block, std::size_t(in.gcount()));
    return !in.bad();
}

void fail(ReportError code, std::string message)
{
    throw ReportException(code, std::move(message));
}

} // namespace folioknit::docx
