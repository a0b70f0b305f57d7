#pragma once

// What the client hands the handler besides its command line: annotations
// and attachment paths, as one byte string of length-prefixed fields. Keys,
// values and paths are kept byte for byte ("=" and every other byte
// included); the handler decides what it refuses.
//
//   u64 annotation count, then per annotation: u64 size, key, u64 size, value
//   u64 attachment count, then per attachment: u64 size, path

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crashpad::protocol {

struct HandlerSettings
{
    std::vector<std::pair<std::string, std::string>> annotations;
    std::vector<std::string> attachments;
};

namespace detail {

inline void putField(std::string &out, std::string_view bytes)
{
    const std::uint64_t size = bytes.size();
    out.append(reinterpret_cast<const char *>(&size), sizeof size);
    out.append(bytes);
}

inline void putCount(std::string &out, std::uint64_t count)
{
    out.append(reinterpret_cast<const char *>(&count), sizeof count);
}

// Every size is checked against what is left before it is used.
struct Reader
{
    std::string_view rest;

    bool count(std::uint64_t &value)
    {
        if (rest.size() < sizeof value)
            return false;
        std::memcpy(&value, rest.data(), sizeof value);
        rest.remove_prefix(sizeof value);
        return true;
    }

    bool field(std::string &value)
    {
        std::uint64_t size = 0;
        if (!count(size) || size > rest.size())
            return false;
        value.assign(rest.data(), std::size_t(size));
        rest.remove_prefix(std::size_t(size));
        return true;
    }
};

} // namespace detail

inline std::string encodeSettings(const HandlerSettings &settings)
{
    std::string out;
    detail::putCount(out, settings.annotations.size());
    for (const auto &[key, value] : settings.annotations) {
        detail::putField(out, key);
        detail::putField(out, value);
    }
    detail::putCount(out, settings.attachments.size());
    for (const std::string &path : settings.attachments)
        detail::putField(out, path);
    return out;
}

inline bool decodeSettings(std::string_view bytes, HandlerSettings &settings)
{
    detail::Reader reader{bytes};
    std::uint64_t count = 0;
    // Each entry takes at least 8 bytes, so no count can ask for more
    // entries than the bytes could hold.
    if (!reader.count(count) || count > reader.rest.size() / 8)
        return false;
    settings.annotations.resize(std::size_t(count));
    for (auto &[key, value] : settings.annotations) {
        if (!reader.field(key) || !reader.field(value))
            return false;
    }
    if (!reader.count(count) || count > reader.rest.size() / 8)
        return false;
    settings.attachments.resize(std::size_t(count));
    for (std::string &path : settings.attachments) {
        if (!reader.field(path))
            return false;
    }
    return reader.rest.empty();
}

} // namespace crashpad::protocol
