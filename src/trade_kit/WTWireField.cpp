/*
 * Turns typed text into what a request field can hold, or into a message that names the field.
 * Numbers are computed in whole units of the kind's last decimal, without floating point, and the
 * typed text is kept beside the value. Byte limits are checked after conversion to the field's
 * encoding.
 */
#include "trade_kit/WTWireField.h"

#include "foundation/encoding.h"
#include "foundation/string_table.h"

int WTDecimalsOf(WTFieldKind kind) {
    switch (kind) {
    case WTFieldKind::Price: return 3;
    case WTFieldKind::Amount: return 2;
    default: return 0;
    }
}

namespace {

int64_t largest(WTFieldKind kind) {
    switch (kind) {
    case WTFieldKind::Price: return kWTMaxPriceMillis;
    case WTFieldKind::Amount: return kWTMaxAmountCents;
    default: return kWTMaxQuantity;
    }
}

// Fills the title in after localizing, so the table is looked up by the untouched format; only the
// first %@ is replaced.
std::string message(std::string_view format, std::string_view title) {
    std::string f = ns::localizedString(format);
    const size_t at = f.find("%@");
    if (at != std::string::npos) f.replace(at, 2, title);
    return f;
}

}  // namespace

WTNumberCheck WTCheckNumber(WTFieldKind kind, std::string_view text, std::string_view title) {
    WTNumberCheck r;
    if (text.empty()) {
        r.refusal = message("%@必须填写。", title);
        return r;
    }
    const int decimals = WTDecimalsOf(kind);
    int64_t whole = 0;
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool point = false, digits = false, tooLarge = false;
    for (char c : text) {
        // A second point, or one in a kind without decimals, falls through to the refusals below.
        if (c == '.' && !point && decimals > 0) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                if (++fractionDigits > decimals) {
                    r.refusal = message(decimals == 2 ? "%@最多两位小数。" : "%@最多三位小数。", title);
                    return r;
                }
                fraction = fraction * 10 + (c - '0');
            } else if (!tooLarge) {
                whole = whole * 10 + (c - '0');
                // Stops accumulating long before int64_t could overflow, yet the scan goes on, so
                // a malformed character later in the text is still reported as such.
                if (whole > kWTMaxQuantity * 1000) tooLarge = true;
            }
        } else {
            r.refusal = c == '.' && decimals == 0 ? message("%@须为整数。", title) : message("%@格式有误。", title);
            return r;
        }
    }
    // Catches a lone ".", which passes the loop for a price or an amount.
    if (!digits) {
        r.refusal = message("%@格式有误。", title);
        return r;
    }
    // Pads the fraction to the kind's decimals: a price "10.5" has fraction 5, padded to 500,
    // giving 10 * 1000 + 500 = 10500 units.
    for (int i = fractionDigits; i < decimals; ++i) fraction *= 10;
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const int64_t units = tooLarge ? largest(kind) + 1 : whole * scale + fraction;
    if (units > largest(kind)) {
        r.refusal = message("%@过大，请检查。", title);
        return r;
    }
    if (units == 0) {
        r.refusal = message("%@必须大于0。", title);
        return r;
    }
    r.value = WTNumber{units, std::string(text)};
    return r;
}

std::optional<std::string> WTWireBytes(std::string_view utf8, size_t size, WTWireEncoding encoding) {
    // Keeps size - 1 from wrapping round to a huge limit.
    if (size == 0) return std::nullopt;
    if (encoding == WTWireEncoding::UTF8) {
        if (utf8.size() > size - 1) return std::nullopt;
        return std::string(utf8);
    }
    auto bytes = ns::encode(utf8, ns::Encoding::GB18030);
    // Also gives nothing when the encoding itself fails, not just when the bytes are too many.
    if (!bytes || bytes->size() > size - 1) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// One byte of the field is left out of the limit: size 20 reads as 19.
std::string WTTooLongMessage(const WTWireField& field) {
    return message("%@不能超过", field.title) + std::to_string(field.size - 1) + ns::localizedString("个字节。");
}

std::string WTRefusedKeysMessage(std::string_view title, std::string_view note) {
    return message("%@有按键未被接受（", title) + std::string(note) + ns::localizedString("），请核对后再提交。");
}
