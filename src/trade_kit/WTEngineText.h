#pragma once
// The trade engine as the pages reach it, and the texts that pass between them: the engine's fixed text
// fields read back, and a page's values written for the request fields.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TradeDataEngine;

// The process-wide trade engine (the one spelling pages use).
TradeDataEngine& WTEngine();

// A fixed text field of the engine read back as UTF-8: the bytes up to the first zero, taken as UTF-8
// when they are, else as GB18030 (what a broker's server sends).
std::string WTFieldText(const void* field, size_t size);
// Field k (0-26) of the last security look-up R11103.
std::string WTR11103Field(int k);
// A value of a reply (WTOutcome::value) as UTF-8, by the same rule.
std::string WTReplyText(const struct WTOutcome& reply, int tag);
// The words a confirmed request is told in when it succeeded and its page is no longer there to tell it: the
// server's message of the reply (tag 1208), else `otherwise` (localized).
std::function<std::string(const struct WTOutcome&)> WTServerWordsOr(const char* otherwise);

// A value for a zero-filled request field of `size` bytes: its GB18030 (or UTF-8) bytes, or nothing
// when they do not fit in size - 1 bytes (a value is never cut).
bool WTFitsField(std::string_view utf8, size_t size, bool gb18030 = true);
// The value's GB18030 bytes for a 20-byte request field, cut on a character boundary when too long.
std::string WTGB20(std::string_view utf8);
// The value's UTF-8 bytes for a 20-byte request field, cut on a character boundary when too long.
std::string WTUTF20(std::string_view utf8);
