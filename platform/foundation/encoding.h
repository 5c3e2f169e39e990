#pragma once
// Text encodings (UTF-8 and GB18030 through iconv), fixed-size text fields, and lengths counted the
// way the user interface counts characters: in UTF-16 units.
//
// Texts in this system are std::string in UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/data.h"

namespace ns {

enum class Encoding { UTF8, GB18030 };

// The UTF-8 character at s[i]: its code point and length in bytes; length 0 for a byte that begins no valid
// character (a stray or cut sequence, an overlong form, a surrogate).
std::pair<char32_t, size_t> nextChar(std::string_view s, size_t i);
bool isValidUTF8(std::string_view text);

// Nothing when the text is not valid UTF-8.
std::optional<Data> encode(std::string_view utf8, Encoding to);
// Nothing when the bytes are not valid in that encoding (a text that is not there, rather than an
// empty one).
std::optional<std::string> decode(const void* bytes, size_t n, Encoding from);
inline std::optional<std::string> decode(const Data& d, Encoding from) { return decode(d.data(), d.size(), from); }

// Writes the text into a fixed field of `size` bytes: at most size - 1 bytes of text, cut before the
// first character that does not fit whole, then zeros up to the end of the field. A text that is not
// valid UTF-8 is written up to its first bad byte. Answers whether the whole text fitted.
bool writeCString(std::string_view utf8, Encoding to, void* field, size_t size);
// Reads a fixed field back: bytes up to the first zero (or the whole field), decoded.
std::optional<std::string> readCString(const void* field, size_t size, Encoding from);

// UTF-16 units of a UTF-8 text (characters outside the basic plane count 2; each bad byte counts 1).
size_t utf16Length(std::string_view utf8);
// The characters from UTF-16 unit `start`, `length` units long, never splitting a character: a
// character that straddles either end is left out. Out-of-range parts are clipped.
std::string utf16Substring(std::string_view utf8, size_t start, size_t length = std::string_view::npos);

}  // namespace ns
