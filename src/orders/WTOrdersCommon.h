#pragma once
// What the order, query and transfer pages share beyond the page kit: weak references to a page under
// one of its interfaces, the value of a row or record by tag, the engine's shareholder accounts paired
// per record, exact sums of money texts, and the limit a typed text keeps to fit its request field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/object.h"
#include "trade/records.h"
#include "trade_window/WTListSupport.h"

namespace ui {
class TextField;
struct TextRange;
}  // namespace ui

// A weak reference to `object` (an ns::Object living in a shared_ptr) under its interface T.
template <class T> ns::Weak<T> WTWeakAs(ns::Object* object) {
    return object ? ns::Weak<T>(std::dynamic_pointer_cast<T>(object->shared_from_this())) : ns::Weak<T>();
}

// Selection over a list of n entries: an index before the first or after the last wraps around to the
// other end; nothing for an empty list.
std::optional<int> WTWrappedIndex(int index, size_t n);

// The row's value of the tag ("" when the row or the tag is missing).
std::string WTRowValue(const WTRow& row, std::string_view tag);
// The value of a tag in a record of a reply with a column layout (its WTHead and WTField lists); nothing
// when the record does not carry it. A tag given twice reads as its last value, as in a row.
std::optional<std::string> WTRecordValue(const WTRecord& record, std::string_view tag);

// One shareholder account of the session with the market type it trades under.
struct WTShareholderAccount {
    std::string account;  // tag 1019
    std::string market;   // tag 1021
};
// The session's shareholder accounts: the account and market lists of the login paired by position;
// an account without a market type (the market list is shorter) is kept with an empty market.
std::vector<WTShareholderAccount> WTShareholderAccounts();

// Amounts of money read exactly: the decimal number at the start of a text (leading blanks and a sign
// allowed, up to six decimals; anything else reads as 0), in millionths.
int64_t WTAmountMicros(std::string_view text);
// a + b, held at the largest amount instead of overflowing.
int64_t WTAddAmounts(int64_t a, int64_t b);
// A sum in millionths written with two decimals, rounded half away from zero ("100.00", "-0.50").
std::string WTAmountText(int64_t micros);

// Whether a field's text, with `replacement` in place of the range the user edits, still fits a
// zero-filled request field of `size` bytes in GB18030 (or UTF-8). Pages refuse the edit otherwise, so
// that nothing the user typed is cut before it is sent.
bool WTEditFitsField(const ui::TextField& field, const ui::TextRange& range, const std::string& replacement,
                     size_t size = 20, bool gb18030 = true);
