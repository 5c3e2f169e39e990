#include "foundation/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

namespace ns {
namespace {

const char* iconvName(Encoding e) { return e == Encoding::GB18030 ? "GB18030" : "UTF-8"; }

// iconv descriptors are costly to open and not thread-safe: one per thread and direction.
iconv_t converter(Encoding from, Encoding to) {
    struct Cache {
        std::map<std::pair<Encoding, Encoding>, iconv_t> cds;
        ~Cache() {
            for (auto& [k, cd] : cds) iconv_close(cd);
        }
    };
    thread_local Cache cache;
    auto key = std::pair{from, to};
    auto it = cache.cds.find(key);
    if (it == cache.cds.end()) it = cache.cds.emplace(key, iconv_open(iconvName(to), iconvName(from))).first;
    iconv_t cd = it->second;
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset state
    return cd;
}

// Converts as much as fits into out[0..cap); iconv never writes part of a character. Returns the
// bytes written; `complete` tells whether all input was converted and valid.
size_t convertInto(const char* in, size_t n, Encoding from, Encoding to, char* out, size_t cap, bool& complete) {
    complete = false;
    iconv_t cd = converter(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char* src = const_cast<char*>(in);
    size_t srcLeft = n;
    char* dst = out;
    size_t dstLeft = cap;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) {
        // Flush any shift state (none for these encodings, but keep the protocol).
        r = iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        complete = r != static_cast<size_t>(-1) && srcLeft == 0;
    }
    return cap - dstLeft;
}

std::optional<std::string> convertAll(const char* in, size_t n, Encoding from, Encoding to) {
    std::string out(n * 4 + 4, '\0');  // GB18030 and UTF-8 use at most 4 bytes per character
    bool complete = false;
    size_t written = convertInto(in, n, from, to, out.data(), out.size(), complete);
    if (!complete) return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace

std::pair<char32_t, size_t> nextChar(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return {c, 1};
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > s.size()) return {0, 0};
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {0, 0};
    return {cp, len};
}

bool isValidUTF8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto [cp, len] = nextChar(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::optional<Data> encode(std::string_view utf8, Encoding to) {
    if (!isValidUTF8(utf8)) return std::nullopt;
    if (to == Encoding::UTF8) return dataFrom(utf8);
    auto s = convertAll(utf8.data(), utf8.size(), Encoding::UTF8, to);
    if (!s) return std::nullopt;
    return dataFrom(*s);
}

std::optional<std::string> decode(const void* bytes, size_t n, Encoding from) {
    std::string_view in(static_cast<const char*>(bytes), n);
    if (from == Encoding::UTF8) {
        if (!isValidUTF8(in)) return std::nullopt;
        return std::string(in);
    }
    return convertAll(in.data(), in.size(), from, Encoding::UTF8);
}

bool writeCString(std::string_view utf8, Encoding to, void* field, size_t size) {
    if (size == 0) return utf8.empty();
    char* out = static_cast<char*>(field);
    std::memset(out, 0, size);
    // UTF-8 goes through iconv as well: it stops before a character that does not fit, and at bad bytes.
    bool complete = false;
    convertInto(utf8.data(), utf8.size(), Encoding::UTF8, to, out, size - 1, complete);
    return complete && isValidUTF8(utf8);
}

std::optional<std::string> readCString(const void* field, size_t size, Encoding from) {
    auto p = static_cast<const char*>(field);
    size_t n = strnlen(p, size);
    return decode(p, n, from);
}

size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        auto [cp, len] = nextChar(utf8, i);
        units += cp >= 0x10000 ? 2 : 1;
        i += len ? len : 1;
    }
    return units;
}

std::string utf16Substring(std::string_view utf8, size_t start, size_t length) {
    size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;
    size_t unit = 0, from = std::string_view::npos, to = utf8.size();
    for (size_t i = 0; i < utf8.size();) {
        auto [cp, len] = nextChar(utf8, i);
        size_t bytes = len ? len : 1;
        size_t width = cp >= 0x10000 ? 2 : 1;
        if (unit >= start && from == std::string_view::npos) from = i;
        if (unit + width > end) {
            to = i;
            break;
        }
        unit += width;
        i += bytes;
    }
    if (from == std::string_view::npos || from >= to) return "";
    return std::string(utf8.substr(from, to - from));
}

}  // namespace ns
