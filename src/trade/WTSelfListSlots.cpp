/*
 * Builds the requests that download and upload the list of kept instruments, and reads their
 * replies into DemandArray and RETURN13081_1208. An upload is one text: text13080 makes it from a
 * start index, fit13080 tries start indexes until the text fits kWTRequestBuffer, and request13080
 * encrypts the whole lists it is given. A caller that wants a long list cut asks fit13080 first
 * and passes on just the tail it counted.
 */
#include "trade/WTSelfListSlots.h"

#include <algorithm>
#include <vector>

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
            // Each entry read adds one element, so a market other than 0 or 1 adds an empty string
            // instead of being dropped. Type "1" with code "600000" gives "SH600000".
            DemandArray.push_back(market == 0 ? "SZ" + e.code : market == 1 ? "SH" + e.code : std::string());
        });
}

std::string WTSelfListSlots::text13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes,
                                      size_t from) {
    const size_t end = std::min(types.size(), codes.size());
    // Clamped so that a start beyond the lists gives n = 0 rather than a wrapped unsigned
    // difference.
    from = std::min(from, end);
    const size_t n = end - from;
    // The counts and record numbers the fields point at.
    std::vector<std::string> numbers;
    numbers.reserve(n + 1);
    // Filled to the end before count refers to the last element, since growth would move the
    // strings. Two entries give "0", "1" and "2": the first two number the records, the last is
    // the count.
    for (size_t i = 0; i <= n; ++i) numbers.push_back(std::to_string(i));
    const std::string& count = numbers[n];
    // Every value goes through the one maker of request texts, whose rule refuses a value holding the separator.
    std::vector<WTRequestField> fields{{"2002", mobile}, {"1016", s1016}, {"1289", count}, {"21000", count}};
    fields.reserve(fields.size() + 4 * n + 1);
    for (size_t i = 0; i < n; ++i) {
        fields.emplace_back("21002", numbers[i]);
        fields.emplace_back("1003", types[from + i]);
        fields.emplace_back("1036", codes[from + i]);
        fields.emplace_back("21003", numbers[i]);
    }
    fields.emplace_back("21001", count);
    return wtRequestText(13080, WTHeadForm::C, "", fields);
}

size_t WTSelfListSlots::fit13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes) {
    const size_t end = std::min(types.size(), codes.size());
    // Drops entries from the front one at a time: with five entries and the first fit at index 2
    // the answer is 3.
    for (size_t from = 0; from <= end; ++from) {
        const std::string text = text13080(mobile, s1016, types, codes, from);
        // A list whose text cannot be made (a value holding the separator) is not cut for it: it counts whole, and
        // its request is refused whole.
        if (text.empty() || text.size() + 1 <= kWTRequestBuffer) return end - from;
    }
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
