#include "trade/WTSelfListSlots.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

WTRequestText WTSelfListSlots::request13074(Text mobile, Text s1016) {
    return encrypted(wtRequestText(13074, WTHeadForm::C, "", {{"2002", mobile}, {"1016", s1016}}),
                     kWTRequestBuffer);
}

void WTSelfListSlots::ExplanFix13075String(const char* p, int32_t len) {
    DemandArray.clear();
    FieldCursor c{p, len};
    struct Entry {
        std::string type, code;
    };
    wt::readList(
        c, nullptr, [] { return Entry{}; },
        [](Entry& e, const FieldCursor& f) {
            int tag = f.tag();
            if (tag == 1003) e.type = f.value();
            if (tag == 1036) e.code = f.value();
        },
        [this](Entry& e) {
            int market = ns::intValue(e.type);
            DemandArray.push_back(market == 0 ? "SZ" + e.code : market == 1 ? "SH" + e.code : std::string());
        });
}

std::string WTSelfListSlots::text13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes,
                                      size_t from) {
    const size_t end = std::min(types.size(), codes.size());
    from = std::min(from, end);
    const size_t n = end - from;
    std::string t = wtRequestText(13080, WTHeadForm::C, "", {{"2002", mobile}, {"1016", s1016}});
    const auto separated = [](const std::string& v) { return v.find('\x01') != std::string::npos; };
    if (std::any_of(types.begin() + long(from), types.begin() + long(end), separated) ||
        std::any_of(codes.begin() + long(from), codes.begin() + long(end), separated)) {
        ns::Log("WT request 13080 not made: a code of the list holds the field separator");
        return {};  // refused by the engine: it names no function
    }
    auto add = [&t](const std::string& field) {
        t += field;
        t += '\x01';
    };
    add("1289=" + std::to_string(n));
    add("21000=" + std::to_string(n));
    for (size_t i = 0; i < n; ++i) {
        add("21002=" + std::to_string(i));
        add("1003=" + types[from + i]);
        add("1036=" + codes[from + i]);
        add("21003=" + std::to_string(i));
    }
    add("21001=" + std::to_string(n));
    return t;
}

size_t WTSelfListSlots::fit13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes) {
    const size_t end = std::min(types.size(), codes.size());
    for (size_t from = 0; from <= end; ++from)
        if (text13080(mobile, s1016, types, codes, from).size() + 1 <= kWTRequestBuffer) return end - from;
    return 0;
}

WTRequestText WTSelfListSlots::request13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes) {
    return encrypted(text13080(mobile, s1016, types, codes, 0), kWTRequestBuffer);
}

void WTSelfListSlots::ExplanFix13081String(const char* p, int32_t len) {
    RETURN13081_1208.clear();
    FieldCursor c{p, len};
    if (c.startsWith("1208=")) RETURN13081_1208 = c.valueFrom(5);
}

WTReplyDecoders<WTSelfListSlots> WTSelfListSlots::replyDecoders() {
    static constexpr WTReplyDecoder<WTSelfListSlots> table[] = {
        {13075, &WTSelfListSlots::ExplanFix13075String},
        {13081, &WTSelfListSlots::ExplanFix13081String},
    };
    return table;
}
