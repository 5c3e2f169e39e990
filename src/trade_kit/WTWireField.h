#pragma once
// What a form field sends: the request field it fills (its size in bytes and its encoding) and the kind of
// value it holds. A trade page's form builder gives each typed field its WTWireField; the field then
//
//   - offers the keyboard its kind needs (digits and quantities: the number pad; prices and amounts: the
//     decimal pad, which takes full-width digits and an input method's "。" as what they mean and refuses
//     every other key visibly),
//   - refuses, visibly, an edit whose result would not fit its request field (nothing typed is ever cut),
//   - answers the text for the request (WTTextField::wireText: its bytes in the field's encoding),
//   - and, for a price, an amount or a quantity, checks its value with the one number parser below, so that
//     "10.5.0", zero or an absurd value gets a message naming the field instead of a request.
//
//     auto amount = panel->addField(y);
//     amount->setWireField({WTFieldKind::Amount, "转账金额", 20, WTWireEncoding::UTF8});
//     ...
//     if (!checkValues({amount.get()})) return;  // a WTFormPage's: the first refusal (valueRefusal) shown
//     engine.request11122(..., amount->wireText(), ...);
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class WTFieldKind {
    Text,      // any text
    Digits,    // codes, accounts, passwords of digits: no sign, no point
    Price,     // a unit price: up to three decimals, more than 0
    Amount,    // money: up to two decimals, more than 0
    Quantity,  // shares or units: a whole number, more than 0
};

enum class WTWireEncoding { GB18030, UTF8 };

struct WTWireField {
    WTFieldKind kind = WTFieldKind::Text;
    // The field's name as the form shows it ("转账金额"): messages name it.
    std::string title{};
    // The zero-filled request field: its text keeps to size - 1 bytes.
    size_t size = 20;
    WTWireEncoding encoding = WTWireEncoding::GB18030;
};

// The largest values a form takes: beyond them a typing slip is far likelier than an order.
inline constexpr int64_t kWTMaxAmountCents = 99'999'999'999;   // 999,999,999.99
inline constexpr int64_t kWTMaxPriceMillis = 99'999'999;       // 99,999.999
inline constexpr int64_t kWTMaxQuantity = 999'999'999;

// A number typed into a price, amount or quantity field, read by one parser for every page. The rule of a valid
// number text (a table of texts written out by hand checks it, and what trade-sim makes of the same texts):
//   - ASCII digits with at most one ".": "100.50", "0.5"; ".5" and "100." are sent as typed (the server is
//     the judge of them: trade-sim refuses them, in its own words);
//   - at most the kind's decimals: an amount 2 (cents), a price 3 (the finest tick the exchanges quote; whether
//     a price is on its instrument's tick is the server's to say), a quantity none (whole shares or units);
//   - no sign, no exponent, no blanks and no thousands separators: "-5", "1e3", " 5" and "1,000" are malformed.
//     A "," is never read, as it means a decimal point to some customers and a thousands separator to others,
//     and either reading sends a hundred times the other; the pads refuse it as it is typed;
//   - leading zeros are kept as typed and read as they count ("0100" is 100);
//   - more than 0 and at most the kind's largest value.
// What the field shows is sent: full-width digits and "。" are turned into ASCII as they are typed, never here.
struct WTNumber {
    // The value in the kind's unit: thousandths for a price, cents for an amount, units for a quantity.
    int64_t units = 0;
    // The text as typed ("100.50"); the request sends exactly this.
    std::string text;
};
struct WTNumberCheck {
    std::optional<WTNumber> value;  // set when the text is acceptable
    std::string refusal;            // else the message that says why, naming the field
};
// The rule above; the refusal names the field by its title.
WTNumberCheck WTCheckNumber(WTFieldKind kind, std::string_view text, std::string_view title);

// The decimals a kind takes (price 3, amount 2, others 0).
int WTDecimalsOf(WTFieldKind kind);

// The bytes of a text in the encoding; nothing when they do not fit size - 1 bytes.
std::optional<std::string> WTWireBytes(std::string_view utf8, size_t size, WTWireEncoding encoding);
// The message for a text that does not fit its field: "<title>不能超过<n>个字节。"
std::string WTTooLongMessage(const WTWireField& field);
// The message for a field that refused some of the customer's keys (note: what it takes, as it said then):
// "<title>有按键未被接受（<note>），请核对后再提交。"
std::string WTRefusedKeysMessage(std::string_view title, std::string_view note);
