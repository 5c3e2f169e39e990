#pragma once
// Text operations on UTF-8 texts with Foundation's results.
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// Pieces between separators, empty ones kept: "a::b" -> {"a", "", "b"}, "" -> {""}.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// Without leading and trailing blanks and line breaks (ASCII ones, the no-break space and the
// ideographic space U+3000).
std::string trim(std::string_view text);
// ASCII letters compared without case (codes, pinyin initials); other characters by byte value.
// Answers -1, 0 or 1.
int compareCaseInsensitive(std::string_view a, std::string_view b);
bool hasPrefixCaseInsensitive(std::string_view text, std::string_view prefix);
// ASCII and full-width Latin letters upper-cased; other characters kept.
std::string uppercased(std::string_view text);
// The LIKE match of predicates: '*' stands for any run of characters, '?' for one character.
bool matchesLike(std::string_view text, std::string_view pattern);
// The text as HTML character data: '<', '>', '&' and '"' as entities.
std::string escapeHTML(std::string_view text);

}  // namespace ns
