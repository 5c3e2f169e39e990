/*
 * Turns the text of a trade request into fields, checks how its opening fields are laid out, and
 * builds reply text in the same separator-delimited form. A request goes through parseRequest
 * first; headRule then gives the layout for its function number, and followsHeadRule compares the
 * parsed fields with it. Field order and empty fields are kept throughout, because the layouts are
 * told apart by them. Replies are appended piece by piece to one string, starting with version and
 * function number.
 */
#include "sim/trade/trade_text.h"

#include <charconv>

namespace sim::trade {

// Returns the first match when a tag repeats, or null when it is absent. The pointer refers into
// `fields`, so changing that container can invalidate it.
const std::string* RequestText::find(std::string_view tag) const {
    for (const auto& [t, v] : fields)
        if (t == tag) return &v;
    return nullptr;
}

// On an early return wellFormed is not set, though `control` may already be. Field names and
// values are copied, so the result does not depend on `text` staying alive.
RequestText parseRequest(std::string_view text) {
    RequestText r;
    std::vector<std::string_view> parts;
    size_t at = 0;
    // Two separators in a row give an empty part, but a single one at the end adds nothing.
    while (at < text.size()) {
        size_t end = text.find(kSep, at);
        if (end == std::string_view::npos) end = text.size();
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (parts.size() < 2) return r;
    if (parts[0] == kControlVersion) r.control = true;
    else if (parts[0] != kDataVersion) return r;
    std::string_view fn = parts[1];
    if (fn.substr(0, 6) != "21004=") return r;
    int n = 0;
    auto [p, ec] = std::from_chars(fn.data() + 6, fn.data() + fn.size(), n);
    // The whole remainder must be a number that fits an int: "21004=12x" and "21004=" are both
    // rejected.
    if (ec != std::errc() || p != fn.data() + fn.size()) return r;
    r.function = n;
    r.wellFormed = true;
    for (size_t i = 2; i < parts.size(); ++i) {
        // Only the first '=' splits, so "a=b=c" becomes tag "a" with value "b=c".
        size_t eq = parts[i].find('=');
        if (eq == std::string_view::npos) r.fields.emplace_back(std::string(parts[i]), std::string());
        else r.fields.emplace_back(std::string(parts[i].substr(0, eq)), std::string(parts[i].substr(eq + 1)));
    }
    return r;
}

std::optional<HeadRule> headRule(int function, bool plainPacket) {
    using enum HeadForm;
    switch (function) {
        // Login phase, verification and the functions that name their own account fields.
        case 11100: case 12056: case 12058: case 12120: case 13006: case 13008: case 13010: case 13028:
        case 13054: case 13056: case 13064: case 13068: case 13074: case 13080:
            return HeadRule{C};
        // For these two the packet kind decides the form, so the caller must pass it correctly.
        case 11916: case 11924:
            return HeadRule{plainPacket ? C : A};
        case 11106: case 11108: case 11114: case 11126: case 11136: case 11150: case 11154: case 11902:
        case 11904: case 11914: case 11918: case 12020: case 12092: case 12094: case 12096: case 12098:
        case 12100:
            return HeadRule{B};
        case 12068: case 12076: case 12078:
            return HeadRule{B, true};
        case 11130: case 12052:
            return HeadRule{A, true};
        case 11102: case 11104: case 11110: case 11116: case 11122: case 11124: case 11132: case 11134:
        case 11140: case 11142: case 11146: case 11148: case 11900: case 11906: case 11908: case 11912:
        case 11926: case 12010: case 12014: case 12018: case 12064: case 12072: case 12074:
        // the margin functions
        case 12024: case 12026: case 12028: case 12050: case 12122: case 12124: case 12126: case 12130:
        case 12132: case 12134: case 12136: case 12138: case 12140: case 12142: case 12144: case 12146:
        case 12148: case 12150: case 12152: case 12154: case 13082:
            return HeadRule{A};
        default:
            return std::nullopt;
    }
}

bool followsHeadRule(const RequestText& request, const HeadRule& rule) {
    const auto& f = request.fields;
    auto emptyAt = [&](size_t i) { return i < f.size() && f[i].first.empty() && f[i].second.empty(); };
    size_t i = 0;
    // Form C only rules out a leading empty field or 21010; no fields at all is acceptable.
    if (rule.form == HeadForm::C) return f.empty() || (!emptyAt(0) && f[0].first != "21010");
    if (rule.form == HeadForm::A) {
        if (!emptyAt(0)) return false;
        i = 1;
    }
    // Forms A and B share these seven tags in exactly this order; A has one empty field before
    // them.
    for (const char* tag : {"21010", "1205", "1207", "1203", "1005", "1016", "1030"}) {
        if (i >= f.size() || f[i].first != tag) return false;
        ++i;
    }
    if (i < f.size() && f[i].first == "1552") ++i;  // the margin form of the head
    // Checked both ways: an unexpected empty field fails too. Past the last field emptyAt is
    // false, so a required one must really be there.
    if (rule.emptyAfterHead != emptyAt(i)) return false;
    return true;
}

ReplyText::ReplyText(int function, bool control) {
    text_.append(control ? kControlVersion : kDataVersion);
    text_ += kSep;
    field("21004", function);
}

// The value is written unescaped, so a separator inside it would start another field.
ReplyText& ReplyText::field(std::string_view tag, std::string_view value) {
    text_.append(tag);
    text_ += '=';
    text_.append(value);
    text_ += kSep;
    return *this;
}

ReplyText& ReplyText::beginBlock(size_t count) { return field("21000", (long long)count); }
ReplyText& ReplyText::beginRecord(size_t index) { return field("21002", (long long)index); }
ReplyText& ReplyText::endRecord(size_t index) { return field("21003", (long long)index); }
ReplyText& ReplyText::endBlock(size_t count) { return field("21001", (long long)count); }

std::string errorReply(int function, int code, std::string_view message) {
    return ReplyText(function).field("21008", code).field("21009", message).field("1459", code).text();
}

}  // namespace sim::trade
