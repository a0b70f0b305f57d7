/*
 * Embeds local pictures in an HTML page by replacing the values of src attributes with base64 data
 * URIs. inline_html_images scans the page once, tag by tag, and hands each src value to
 * resolve_image_source, which gives a file under the base folder or an empty path. The file's
 * bytes then pass through image_mime_type and base64_encode to form the URI. Whatever cannot be
 * resolved or read keeps its original text, and the page is written back only after a replacement.
 */
#include "HtmlInliner.h"

#include "TextUtil.h"

#include "ProcessRunner.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <system_error>

namespace folioknit::docx {

namespace fs = std::filesystem;

namespace {

// Compares fixed ASCII characters, so the locale plays no part and a UTF-8 byte that is negative
// as a char simply matches none.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value 0 to 15, or -1 for a non-digit, which percent_decode uses as its test.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal.
bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// Decodes in a single pass: "%2541" becomes "%41" and is not decoded again. A '%' without two hex
// digits after it stays as it is.
std::string percent_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string base64_encode(std::string_view bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Read as unsigned, since a byte from 0x80 up would otherwise be sign-extended and spoil the
    // higher bits of the group.
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (s[i] << 16) | (s[i + 1] << 8) | s[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One or two bytes left over are padded with '=' to four characters: the single byte "M"
    // (0x4D) gives indexes 19 and 16, so "TQ==".
    if (rest) {
        const unsigned v = (s[i] << 16) | (rest == 2 ? s[i + 1] << 8 : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string image_mime_type(const fs::path &path, std::string_view bytes)
{
    if (starts_with(bytes, "\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (starts_with(bytes, "\xff\xd8"))
        return "image/jpeg";
    if (starts_with(bytes, "BM"))
        return "image/bmp";
    // The explicit length 4 keeps the NUL in the signature; built from the bare literal, the
    // second view would end after "MM".
    if (starts_with(bytes, std::string_view("II*\0", 4)) || starts_with(bytes, std::string_view("MM\0*", 4)))
        return "image/tiff";
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a"))
        return "image/gif";
    // RIFF is a container for other formats too, so the form type at offset 8 decides.
    if (bytes.size() >= 12 && starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return "image/webp";
    const std::string extension = ascii_lowered(path.extension().string());
    if (extension == ".svg")
        return "image/svg+xml";
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".gif")
        return "image/gif";
    if (extension == ".bmp")
        return "image/bmp";
    if (extension == ".webp")
        return "image/webp";
    return "application/octet-stream";
}

fs::path resolve_image_source(const fs::path &pageFolder, const fs::path &baseFolder, std::string_view value)
{
    // The query and fragment are cut before decoding, so that an encoded "%23" can still stand for
    // a '#' in a file name.
    value = value.substr(0, value.find_first_of("?#"));
    if (value.empty() || value.front() == '/' || value.front() == '\\')
        return {};
    const std::size_t slash = value.find_first_of("/\\");
    const std::size_t colon = value.find(':');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash))
        return {};

    const std::string decoded = percent_decode(value);
    // A NUL would cut the path short in the system calls, so that the file
    // checked here and the file opened later could differ.
    if (decoded.empty() || decoded.find('\0') != std::string::npos || decoded.front() == '/')
        return {};

    // Both paths are made canonical, so links and ".." are resolved before they are compared.
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(baseFolder, ec);
    if (ec)
        return {};
    const fs::path file = fs::weakly_canonical(pageFolder / fs::path(decoded), ec);
    if (ec || !fs::is_regular_file(file, ec))
        return {};
    // With base /t/page, the file /t/other/a.png gives "../other/a.png" and is refused. Whole path
    // components are compared, so a name such as "..a.png" is accepted.
    const fs::path relative = file.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return file;
}

void inline_html_images(const fs::path &htmlFile, const fs::path &baseFolder)
{
    const std::string page = read_text_file(htmlFile);
    if (page.empty())
        return;
    // Used for case-insensitive matching with offsets taken from page, so both strings must stay
    // the same length.
    const std::string lower = ascii_lowered(page);
    const fs::path pageFolder = htmlFile.parent_path();
    const std::size_t n = page.size();

    // Keyed by canonical path, so a picture used repeatedly is read and encoded once; an empty
    // string records a file that gave no bytes.
    std::map<fs::path, std::string> cache;
    std::string out;
    out.reserve(n);
    // Everything in page before this offset is already represented in out.
    std::size_t copied = 0;
    bool changed = false;

    const auto skip_space = [&](std::size_t i) {
        while (i < n && is_space(page[i]))
            ++i;
        return i;
    };

    // Only attributes inside start tags are looked at: text, comments and
    // the content of scripts and style sheets stay as they are, whatever
    // they say.
    std::size_t i = 0;
    while ((i = page.find('<', i)) != std::string::npos) {
        if (lower.compare(i, 4, "<!--") == 0) {
            const std::size_t end = page.find("-->", i + 4);
            if (end == std::string::npos)
                break;
            i = end + 3;
            continue;
        }
        // End tags, doctypes and a bare '<' in text are stepped over here.
        if (i + 1 >= n || !is_letter(page[i + 1])) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && !is_space(page[j]) && page[j] != '>' && page[j] != '/')
            ++j;
        const std::string tagName = lower.substr(i + 1, j - i - 1);

        // Set when the page ends inside a tag; the scan then ends, but replacements made so far
        // are still written.
        bool stop = false;
        for (;;) {
            j = skip_space(j);
            if (j >= n) {
                stop = true;
                break;
            }
            if (page[j] == '>') {
                ++j;
                break;
            }
            if (page[j] == '/') {
                ++j;
                continue;
            }
            // A stray '=' yields an empty name, yet is consumed as the separator below, so the
            // loop still advances.
            const std::size_t nameBegin = j;
            while (j < n && !is_space(page[j]) && page[j] != '=' && page[j] != '>' && page[j] != '/')
                ++j;
            const std::string_view name(lower.data() + nameBegin, j - nameBegin);
            j = skip_space(j);
            if (j >= n || page[j] != '=')
                continue;
            j = skip_space(j + 1);
            if (j >= n) {
                stop = true;
                break;
            }
            std::size_t valueBegin;
            std::size_t valueEnd;
            // A quoted value runs to the same quote character, so a '>' inside it does not end the
            // tag.
            if (page[j] == '"' || page[j] == '\'') {
                valueBegin = j + 1;
                valueEnd = page.find(page[j], valueBegin);
                if (valueEnd == std::string::npos) {
                    stop = true;
                    break;
                }
                j = valueEnd + 1;
            } else {
                valueBegin = j;
                valueEnd = page.find_first_of(" \t\r\n>", j);
                if (valueEnd == std::string::npos) {
                    stop = true;
                    break;
                }
                j = valueEnd;
            }
            // The whole name must match, which leaves "srcset" and "data-src" alone.
            if (name != "src")
                continue;

            const fs::path file = resolve_image_source(
                pageFolder, baseFolder, std::string_view(page).substr(valueBegin, valueEnd - valueBegin));
            if (file.empty())
                continue;
            auto cached = cache.find(file);
            if (cached == cache.end()) {
                std::string uri;
                const std::string bytes = read_text_file(file);
                // A file that cannot be read stays a reference instead of
                // becoming an empty picture.
                if (!bytes.empty())
                    uri = fmt::format("data:{};base64,{}", image_mime_type(file, bytes), base64_encode(bytes));
                cached = cache.emplace(file, std::move(uri)).first;
            }
            if (cached->second.empty())
                continue;
            // For <img src="a.png"> the value spans 10 to 15: the first 10 characters are copied,
            // the URI follows, and copying resumes at the closing quote.
            out.append(page, copied, valueBegin - copied);
            out += cached->second;
            copied = valueEnd;
            changed = true;
        }
        if (stop)
            break;
        i = j;
        // Script and style content may hold strings that look like tags, so the scan jumps to the
        // end tag.
        if (tagName == "script" || tagName == "style") {
            const std::size_t end = lower.find("</" + tagName, i);
            if (end == std::string::npos)
                break;
            i = end;
        }
    }

    if (!changed)
        return;
    // Adds the text after the last replaced value, without which the page would be cut off there.
    out.append(page, copied, std::string::npos);
    std::ofstream file(htmlFile, std::ios::binary | std::ios::trunc);
    file << out;
}

} // namespace folioknit::docx
