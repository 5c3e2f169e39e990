/*
 * Turns layout texts into parallel lists of column titles and tags, one pair for each table
 * number. A text is parsed into local lists, its table number selects the member pair through a
 * macro-built switch, and the columns are appended. Because filling only appends, the pairs must
 * be emptied before a new set of layouts arrives, or the columns would pile up. The 12065 decoder
 * does both steps for its own subset of tables.
 */
#include "trade/WTColumnLayouts.h"

#include <cstdlib>

#include "trade/reply_fields.h"
#include "trade/session.h"

// "fn,k,tag=title:X tag=title:X ..." (each item closed by ':' and one more character). Items are taken
// while the text keeps that form; a malformed item ends the layout, keeping the items before it.
void wtParseLayout(const std::string& v, int& fn, WTTextList& titles, WTTextList& tags) {
    fn = 0;
    size_t c1 = v.find(',');
    // Without a comma fn stays 0, which matches no table, so appendLayout then drops the text.
    if (c1 == std::string::npos) return;
    fn = std::atoi(v.substr(0, c1).c_str());
    size_t c2 = v.find(',', c1 + 1);
    if (c2 == std::string::npos) return;
    int k = std::atoi(v.substr(c1 + 1, c2 - c1 - 1).c_str());
    size_t pos = c2 + 1;
    // k is only an upper bound: the loop also stops when the text runs out, so a count that is too
    // high does no harm.
    for (int i = 0; i < k && pos < v.size(); ++i) {
        size_t colon = v.find(':', pos);
        if (colon == std::string::npos) break;
        std::string item = v.substr(pos, colon - pos);
        size_t eq = item.find('=');
        if (eq == std::string::npos) break;
        tags.push_back(item.substr(0, eq));
        titles.push_back(item.substr(eq + 1));
        // Steps over the colon and the one character after it. In "11105,2,1036=Code:;1037=Name:;"
        // the first item starts at 8, its colon is at 17 and the next item starts at 19.
        pos = colon + 2;
    }
}

std::string wtLayoutTablesText(std::initializer_list<int> tables) {
    // The count leads the list: tables 11105 and 11125 give "2,11105,11125".
    std::string text = std::to_string(tables.size());
    for (int n : tables) text += "," + std::to_string(n);
    return text;
}

std::optional<WTColumnLayout> WTColumnLayouts::columnLayout(int n) {
    switch (n) {
// Each table of the macro list becomes one case. The returned pointers refer to this object's own
// members, so they must not outlive it.
#define WT_LAYOUT_CASE(t) \
    case t: return WTColumnLayout{&Headers##t, &fields##t};
        WT_LAYOUT_TABLES(WT_LAYOUT_CASE)
#undef WT_LAYOUT_CASE
        default: return std::nullopt;
    }
}

void WTColumnLayouts::clearColumnLayouts() {
#define WT_LAYOUT_CLEAR(n) \
    Headers##n.clear();    \
    fields##n.clear();
    WT_LAYOUT_TABLES(WT_LAYOUT_CLEAR)
#undef WT_LAYOUT_CLEAR
}

namespace {
bool ownedBy12065(int fn) {
    switch (fn) {
#define WT_LAYOUT_CASE(t) case t:
        WT_LAYOUT_TABLES_12065(WT_LAYOUT_CASE)
#undef WT_LAYOUT_CASE
        return true;
        default: return false;
    }
}
}  // namespace

// With only12065 set, other tables are refused because the 12065 decoder has not emptied them;
// appending there would add to columns they already hold.
void WTColumnLayouts::appendLayout(const std::string& layoutText, bool only12065) {
    int fn = 0;
    WTTextList titles, tags;
    wtParseLayout(layoutText, fn, titles, tags);
    if (only12065 && !ownedBy12065(fn)) return;  // a table this reply does not describe
    if (auto layout = columnLayout(fn)) {
        layout->headers->insert(layout->headers->end(), titles.begin(), titles.end());
        layout->fields->insert(layout->fields->end(), tags.begin(), tags.end());
    }
}

WTRequestText WTColumnLayouts::request12064() {
    return encrypted(
        wtRequestText(12064, WTHeadForm::A, loginhead(),
                      {{"1325", wtLayoutTablesText({11105, 11133, 11135, 11141, 11143, 11137, 11147, 11151, 11153,
                                                    12025, 11125, 12075, 11149, 11917, 11909, 11913, 11907, 11927})}}),
        kWTRequestBuffer);
}

void WTColumnLayouts::ExplanFix12065String(const char* p, int32_t len) {
#define WT_CLEAR(n)     \
    Headers##n.clear(); \
    fields##n.clear();
    // Emptying comes before the reply is checked, so a short or unexpected reply leaves these
    // tables without a layout.
    WT_LAYOUT_TABLES_12065(WT_CLEAR)
#undef WT_CLEAR
    wt::FieldCursor c{p, len};
    if (len < 8 || !c.startsWith("21000=")) return;
    int m = c.count();
    c.next();
    for (int i = 0; i < m && c.readable(); ++i) {
        while (c.readable()) {
            int tag = c.tag();
            // Tag 21001 ends the whole decoding, while 21003 ends one record and lets the outer
            // loop go on. Tag 21002 is skipped, and the value of any other tag is taken as a
            // layout text.
            if (tag == 21001) return;
            if (tag == 21003) {
                c.next();
                break;
            }
            if (tag != 21002) appendLayout(c.value(), true);
            c.next();
        }
    }
}

WTReplyDecoders<WTColumnLayouts> WTColumnLayouts::replyDecoders() {
    static constexpr WTReplyDecoder<WTColumnLayouts> table[] = {
        {12065, &WTColumnLayouts::ExplanFix12065String},
    };
    return table;
}
