/*
 * Searches, compares and rewrites UTF-8 strings without locale or shared state. Splitting,
 * replacing and escaping work on plain bytes, while trimming, upper-casing and LIKE matching also
 * recognize multi-byte characters. The helpers at the top supply the ASCII folding and the byte
 * lengths that the public functions step by.
 */
#include "foundation/text.h"

namespace ns {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Length of the UTF-8 character starting with byte c (1 for a stray byte).
size_t charLength(unsigned char c) { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

// Gives the byte length of the blank at i, or 0 when there is none; i must be below s.size().
// substr stops at the end of the text, so a sequence cut short there does not match.
size_t blankAt(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (s.substr(i, 2) == "\xC2\xA0") return 2;      // U+00A0
    if (s.substr(i, 3) == "\xE3\x80\x80") return 3;  // U+3000
    return 0;
}

}  // namespace

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator would be found at start again and again, and the loop would not end.
    if (separator.empty()) return {std::string(text)};
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        parts.emplace_back(text.substr(start, at - start));
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    // The search runs over the input and not over out, so inserted text is not replaced again:
    // "aa" with "a" -> "aa" gives "aaaa".
    for (size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out.append(text.substr(start, at - start));
        out.append(to);
    }
    out.append(text.substr(start));
    return out;
}

std::string trim(std::string_view text) {
    size_t b = 0;
    while (b < text.size()) {
        size_t n = blankAt(text, b);
        if (!n) break;
        b += n;
    }
    size_t e = text.size();
    while (e > b) {
        // Step back over one character and test it.
        size_t start = e - 1;
        while (start > b && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        size_t n = blankAt(text, start);
        // The blank must reach exactly to e. A space followed by a stray continuation byte gives
        // start + 1 != e, so both stay.
        if (!n || start + n != e) break;
        e = start;
    }
    return std::string(text.substr(b, e - b));
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned bytes put non-ASCII characters after ASCII ones whether or not char is signed.
        unsigned char x = static_cast<unsigned char>(lower(a[i])), y = static_cast<unsigned char>(lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool hasPrefixCaseInsensitive(std::string_view text, std::string_view prefix) {
    // The size test comes first, so that a text shorter than the prefix is not cut and compared;
    // an empty prefix matches every text.
    return text.size() >= prefix.size() && compareCaseInsensitive(text.substr(0, prefix.size()), prefix) == 0;
}

std::string uppercased(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        } else if (out.compare(i, 2, "\xEF\xBD") == 0 && i + 2 < out.size()) {
            // Full-width a-z are U+FF41..U+FF5A (EF BD 81..9A); A-Z are U+FF21..U+FF3A (EF BC A1..BA).
            auto t = static_cast<unsigned char>(out[i + 2]);
            if (t >= 0x81 && t <= 0x9A) {
                // The change keeps the byte length: EF BD 81 becomes EF BC A1, since 0x81 + 0x20 =
                // 0xA1.
                out[i + 1] = '\xBC';
                out[i + 2] = static_cast<char>(t + 0x20);
            }
            // With the loop's own step this passes the whole three-byte character.
            i += 2;
        }
    }
    return out;
}

bool matchesLike(std::string_view text, std::string_view pattern) {
    // Greedy match with one backtrack point for the last '*'.
    size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    // On a mismatch the last '*' takes one more character and matching resumes behind it. "abcbd"
    // against "a*bd": 'b' matches at 1, 'd' fails at 2, so the star grows to "b", then "bc", and
    // "bd" matches at 3.
    while (t < text.size()) {
        size_t tl = charLength(static_cast<unsigned char>(text[t]));
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            t += tl;
        } else if (p < pattern.size() && pattern.compare(p, tl, text.substr(t, tl)) == 0) {
            p += tl;
            t += tl;
        } else if (starP != std::string_view::npos) {
            p = starP;
            starT += charLength(static_cast<unsigned char>(text[starT]));
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an entity just written is not escaped again; an
    // "&lt;" already in the text becomes "&amp;lt;".
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

}  // namespace ns
