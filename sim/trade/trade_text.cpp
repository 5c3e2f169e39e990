#include "sim/trade/trade_text.h"

#include <charconv>

namespace sim::trade {

const std::string* RequestText::find(std::string_view tag) const {
    for (const auto& [t, v] : fields)
        if (t == tag) return &v;
    return nullptr;
}

RequestText parseRequest(std::string_view text) {
    RequestText r;
    std::vector<std::string_view> parts;
    size_t at = 0;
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
    if (ec != std::errc() || p != fn.data() + fn.size()) return r;
    r.function = n;
    r.wellFormed = true;
    for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        size_t eq = parts[i].find('=');
        if (eq == std::string_view::npos) r.fields.emplace_back(std::string(parts[i]), std::string());
        else r.fields.emplace_back(std::string(parts[i].substr(0, eq)), std::string(parts[i].substr(eq + 1)));
    }
    return r;
}

ReplyText::ReplyText(int function, bool control) {
    text_.append(control ? kControlVersion : kDataVersion);
    text_ += kSep;
    field("21004", function);
}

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
