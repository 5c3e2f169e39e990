/*
 * Pulls single values and pairs of value lists out of reply text. The list readers empty their
 * targets, check the leading fields and then pass the cursor to readPasses, so a text that fails
 * the check leaves empty lists instead of earlier values.
 */
#include "trade/reply_readers.h"

namespace wt {

void readOneValue(const char* p, int32_t len, int tag, std::string& slot) {
    slot.clear();
    readNumberedFields(p, len, [&](int t, const std::string& v) {
        // A later field with the same tag overwrites the earlier value.
        if (t == tag) slot = v;
    });
}

std::optional<std::string> rawField(const std::string& raw, std::string_view tag) {
    size_t pos = 0;
    while ((pos = raw.find(tag, pos)) != std::string::npos) {
        // A match counts only right after a \x01 separator, so a hit inside a value or at the very
        // start of the text is passed over.
        if (pos > 0 && raw[pos - 1] == '\x01') break;
        ++pos;
    }
    if (pos == std::string::npos) return std::nullopt;
    size_t start = pos + tag.size();
    size_t end = raw.find('\x01', start);
    // A value without a closing separator is treated as absent.
    if (end == std::string::npos) return std::nullopt;
    return raw.substr(start, end - start);
}

namespace {
// `passes` records, each read to its 21003 field; the last value of each tag in a record is appended
// to its list after the record. Passes stop where the text ends.
void readPasses(FieldCursor& c, int passes, int tagA, WTTextList& listA, int tagB, WTTextList& listB) {
    for (int i = 0; i < passes && c.readable(); ++i) {
        std::optional<std::string> a, b;
        while (c.readable()) {
            int tag = c.tag();
            if (tag == tagA) a = c.value();
            if (tag == tagB) b = c.value();
            // Stepping on before the 21003 test leaves the cursor at the next record.
            c.next();
            if (tag == 21003) break;
        }
        // A missing tag appends nothing, so the two lists can differ in length.
        if (a) listA.push_back(*a);
        if (b) listB.push_back(*b);
    }
}
}  // namespace

void readValueList(const char* p, int32_t len, int tagA, WTTextList& listA, int tagB, WTTextList& listB,
                   int fixedPasses) {
    listA.clear();
    listB.clear();
    if (len < 8) return;
    FieldCursor c{p, len};
    if (c.startsWith("21000=")) c.next();
    if (len - c.pos < 7 || !c.startsWith("1289=")) return;
    int n = leadingInt(c.text().substr(5));
    c.next();
    c.next();
    // Zero is a valid fixed count and reads nothing; a negative one falls back to the number after
    // "1289=".
    int passes = fixedPasses >= 0 ? fixedPasses : n;
    readPasses(c, passes, tagA, listA, tagB, listB);
}

void readStrictValueList(const char* p, int32_t len, int tagA, WTTextList& listA, int tagB, WTTextList& listB) {
    listA.clear();
    listB.clear();
    FieldCursor c{p, len};
    if (len < 7 || !c.startsWith("1289=")) return;
    c.next();
    if (len - c.pos < 8 || !c.startsWith("21000=")) return;
    int n = c.count();
    c.next();
    readPasses(c, n, tagA, listA, tagB, listB);
}

}  // namespace wt
