// Decoders of the trade replies: each replaces the engine's result slots of its reply from the body
// text (zero-separated fields after the function number). Malformed or short text ends a decode
// quietly, keeping what was read; nothing is ever read past the text, and records are made only for
// what the text holds, whatever count it declares.
#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade/reply_fields.h"

using wt::FieldCursor;

namespace {

// Linear search, good enough for the short tag lists used here. The braced list is built at the
// call, so the decoders can write their tag sets in place.
bool contains(std::initializer_list<int> tags, int tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

// Makes one record for a list. The two column holders are engaged only when the fields will be
// appended as columns; a record filled through setTag alone leaves them in their default state, so
// a reader can tell the two kinds apart.
template <class R> std::shared_ptr<R> newRecord(bool layout) {
    auto r = std::make_shared<R>();
    if (layout) {
        r->WTHead.emplace();
        r->WTField.emplace();
    }
    return r;
}

// The paged-table family: "1289=" total, then the "21000=" block. With a column layout every field
// becomes a column of the record; without one only the kept tags are stored. extra(tag, value) sees
// every data field of the fixed-column branch (for the member's single text slots). limit, when not
// negative, replaces the declared count.
template <class R, class Extra>
void readPagedTable(const char* p, int32_t len, WTRecordList<R>& list, int32_t& count, const WTTextList& headers,
                    std::initializer_list<int> kept, Extra extra, int fixedLimit = -1) {
    // The list is emptied before the head is examined, so a malformed reply leaves no rows behind.
    // The count is assigned only after the head has passed, so it must not be taken as the size of
    // the list.
    list.clear();
    FieldCursor c{p, len};
    // Seven bytes is the shortest useful head: the five characters of "1289=", one digit and the
    // separator.
    if (len < 7 || !c.startsWith("1289=")) return;
    // Skips the five characters of "1289=", so "1289=25" yields 25. This is the total the server
    // declares and can differ from the number of records that end up in the list.
    count = wt::leadingInt(c.text().substr(5));
    c.next();
    // The headers are filled by ExplanFix12065String, so that reply has to be decoded before this
    // one for the column form to be used. The choice is made once, which keeps all records of one
    // reply in the same form.
    const bool layout = !headers.empty();
    // The null pointer means the block's own count is not handed back; the caller's count already
    // holds the total from the head. With a layout the fixed limit is dropped and -1 leaves the
    // declared count in force.
    wt::readList(
        c, nullptr, [&] { return newRecord<R>(layout); },
        [&](std::shared_ptr<R>& r, const FieldCursor& f) {
            // With a layout neither the kept list nor extra is consulted, so the text slots a
            // caller fills through extra stay as the caller left them, normally cleared.
            int tag = f.tag();
            if (layout) {
                r->appendField(std::to_string(tag), f.value());
                return;
            }
            // The two uses are independent: extra also receives tags that are not in the kept
            // list. That is how 1019 of reply 11147 reaches its slot although no record stores it.
            std::string v = f.value();
            if (contains(kept, tag)) r->setTag(tag, v);
            extra(tag, v);
        },
        [&](std::shared_ptr<R>& r) { list.push_back(r); }, layout ? -1 : fixedLimit);
}

// Stands in for extra where a table has no single text slots to fill.
auto noExtra = [](int, const std::string&) {};

// Numbered records without record objects: onField(tag, value) for every data field.
template <class Field> void readNumberedFields(const char* p, int32_t len, Field onField) {
    // The record start and end callbacks are empty, so onField cannot tell one record from the
    // next. A slot assigned in it therefore ends with the value from the last record that carries
    // the tag.
    wt::readNumbered(
        p, len, [](int) {}, [&](const FieldCursor& f) { onField(f.tag(), f.value()); }, [](int) {});
}

// One-value replies: the slot is reset, then takes the value of its tag from every record.
void readOneValue(const char* p, int32_t len, int tag, std::string& slot) {
    // Clearing first makes an empty slot mean that this reply had no such tag. With 1208=A in one
    // record and 1208=B in a later one, the slot ends as B.
    slot.clear();
    readNumberedFields(p, len, [&](int t, const std::string& v) {
        if (t == tag) slot = v;
    });
}

// The value of the first field of tag (with its "=") in a raw reply text with 0x01 separators, matched
// only at a field's start and only when the field is terminated; nullopt when there is none.
std::optional<std::string> rawField(const std::string& raw, std::string_view tag) {
    // A hit counts only when 0x01 stands right before it. Searching "1208=" in a text that holds
    // "21208=7" and then "1208=5" first hits inside the longer tag, sees the '2' before it, moves
    // on one character and then finds the real field, giving "5". A tag at position 0 has no
    // separator before it and is not accepted.
    size_t pos = 0;
    while ((pos = raw.find(tag, pos)) != std::string::npos) {
        if (pos > 0 && raw[pos - 1] == '\x01') break;
        ++pos;
    }
    if (pos == std::string::npos) return std::nullopt;
    size_t start = pos + tag.size();
    size_t end = raw.find('\x01', start);
    // Without a closing separator the value may have been cut off, so it is reported as missing
    // instead of being returned in part.
    if (end == std::string::npos) return std::nullopt;
    return raw.substr(start, end - start);
}

// `passes` records, each read to its 21003 field; the last value of each tag in a record is appended
// to its list after the record. Passes stop where the text ends.
void readPasses(FieldCursor& c, int passes, int tagA, WTTextList& listA, int tagB, WTTextList& listB) {
    // A count of zero or less reads nothing, and a count larger than the text supports stops as
    // soon as the cursor has nothing left to read.
    for (int i = 0; i < passes && c.readable(); ++i) {
        // Fresh in each pass, so a value cannot carry over from the record before. A tag that is
        // absent adds nothing to its list, while one present with an empty value adds an empty
        // string; the two lists can thus differ in length.
        std::optional<std::string> a, b;
        while (c.readable()) {
            // The tag is kept before the cursor moves, because the end test comes after next().
            // That order consumes the 21003 field too, so the following pass starts on the next
            // record instead of on the old end mark.
            int tag = c.tag();
            if (tag == tagA) a = c.value();
            if (tag == tagB) b = c.value();
            c.next();
            if (tag == 21003) break;
        }
        // Appending waits for the end of the record, so a tag repeated within it gives one entry.
        // A record cut off by the end of the text still delivers what was noted.
        if (a) listA.push_back(*a);
        if (b) listB.push_back(*b);
    }
}

// Value-list reading of the areas and branches: the head fields in either order, then `passes`
// records; a noted value of each tag is appended after its record.
void readValueList(const char* p, int32_t len, int tagA, WTTextList& listA, int tagB, WTTextList& listB,
                   int fixedPasses) {
    // Both lists are emptied before any check, so a reply that is too short or has the wrong head
    // leaves them empty.
    listA.clear();
    listB.clear();
    if (len < 8) return;
    FieldCursor c{p, len};
    // When the block field comes first it is stepped over without reading its number; the number
    // of passes comes from the total or from the caller.
    if (c.startsWith("21000=")) c.next();
    // The length is measured again from the cursor, since a leading "21000=" field has already
    // used part of the text. Seven bytes again cover "1289=", a digit and the separator.
    if (len - c.pos < 7 || !c.startsWith("1289=")) return;
    int n = wt::leadingInt(c.text().substr(5));
    c.next();
    // Passes over the field after the total unread: the "21000=" field when the total came first,
    // otherwise the first field of the block.
    c.next();
    // Zero or more fixes the number of passes; a negative value takes the declared total. For a
    // total of 250, the caller with -1 makes up to 250 passes and the caller with 100 makes at
    // most 100.
    int passes = fixedPasses >= 0 ? fixedPasses : n;
    readPasses(c, passes, tagA, listA, tagB, listB);
}

// The same with the head in one fixed order: "1289=" then "21000=" with the number of passes.
void readStrictValueList(const char* p, int32_t len, int tagA, WTTextList& listA, int tagB, WTTextList& listB) {
    listA.clear();
    listB.clear();
    FieldCursor c{p, len};
    if (len < 7 || !c.startsWith("1289=")) return;
    // The total is checked for but not used; the number of passes is taken from the field that
    // follows it.
    c.next();
    // Eight bytes are needed here because the tag has five digits: "21000=" is six characters,
    // then a digit and the separator.
    if (len - c.pos < 8 || !c.startsWith("21000=")) return;
    int n = c.count();
    c.next();
    readPasses(c, n, tagA, listA, tagB, listB);
}

}  // namespace

// ---- paged tables ------------------------------------------------------------------------------

void TradeDataEngine::ExplanFix11125String(const char* p, int32_t len) {
    // Without a layout the block runs to its end field, however many records it declares.
    readPagedTable(p, len, ZZCX11124, ZZCXCOUNT, Headers11125,
                   {1028, 1042, 1083, 1187, 1191, 1192, 1193, 1195, 1196, 1274}, noExtra, 1000);
}

// The braced tags are what a record holds when no layout is known. A tag missing from them reaches
// the record only in the column form, so a screen that needs another tag without a layout needs it
// added here.
void TradeDataEngine::ExplanFix11133String(const char* p, int32_t len) {
    readPagedTable(p, len, JYCD11132, JYCDCOUNT, Headers11133, {1003, 1019, 1026, 1036, 1037, 1039, 1040, 1041, 1042},
                   noExtra);
}

void TradeDataEngine::ExplanFix11135String(const char* p, int32_t len) {
    readPagedTable(p, len, DRWT11134, DRWTCOUNT, Headers11135,
                   {1026, 1036, 1037, 1039, 1040, 1041, 1042, 1043, 1047, 1048}, noExtra);
}

void TradeDataEngine::ExplanFix11137String(const char* p, int32_t len) {
    readPagedTable(p, len, LSWT11136, LSWTCOUNT, Headers11137,
                   {1026, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1047, 1048}, noExtra);
}

void TradeDataEngine::ExplanFix11141String(const char* p, int32_t len) {
    readPagedTable(p, len, DRCJ11140, DRCJCOUNT, Headers11141, {1026, 1027, 1036, 1037, 1046, 1047, 1048, 1294},
                   noExtra);
}

void TradeDataEngine::ExplanFix11143String(const char* p, int32_t len) {
    readPagedTable(p, len, LSCJ11142, LSCJCOUNT, Headers11143, {1026, 1036, 1037, 1045, 1046, 1047, 1048}, noExtra);
}

void TradeDataEngine::ExplanFix11147String(const char* p, int32_t len) {
    // readPagedTable clears the list but knows nothing of the caller's slots, so they are emptied
    // here. With a column layout they remain empty, because the callback below is not run then.
    GFCX1061.clear();
    GFCX1019.clear();
    readPagedTable(p, len, CGMX11146, CGMXCOUNT, Headers11147, {1036, 1037, 1060, 1061, 1062, 1064, 1091, 1181, 1320},
                   [this](int tag, const std::string& v) {
                       // 1061 goes both to the records and to its slot, while 1019 is not a kept
                       // tag and is available through the slot alone. When several records carry a
                       // tag, the last one stays in the slot.
                       if (tag == 1061) GFCX1061 = v;
                       if (tag == 1019) GFCX1019 = v;
                   });
}

void TradeDataEngine::ExplanFix11149String(const char* p, int32_t len) {
    readPagedTable(p, len, XGPH11148, COUNT11149, Headers11149, {1036, 1037, 1056, 1057, 1058}, noExtra);
}

void TradeDataEngine::ExplanFix11151String(const char* p, int32_t len) {
    readPagedTable(p, len, ZJLS11150, ZJLSCOUNT, Headers11151, {1045, 1047, 1080, 1081, 1083}, noExtra);
}

void TradeDataEngine::ExplanFix11907String(const char* p, int32_t len) {
    readPagedTable(p, len, FUHO11906, COUNT11907, Headers11907, {1065, 1090, 1091, 1092, 1098, 1123}, noExtra);
}

void TradeDataEngine::ExplanFix11909String(const char* p, int32_t len) {
    readPagedTable(p, len, JJDR11908, COUNT11909, Headers11909,
                   {1027, 1038, 1042, 1043, 1090, 1091, 1093, 1111, 1114, 1115, 1282, 1283}, noExtra);
}

void TradeDataEngine::ExplanFix11913String(const char* p, int32_t len) {
    readPagedTable(p, len, JJCJ11912, JJLSCOUNT, Headers11913, {1027, 1045, 1090, 1091, 1112, 1287}, noExtra);
}

void TradeDataEngine::ExplanFix11917String(const char* p, int32_t len) {
    // All five slots are emptied even if the reply then turns out to be malformed, so text of an
    // earlier fund cannot stand beside the new answer.
    Str1089.clear();
    Str1091.clear();
    Str1094.clear();
    Str1123.clear();
    Str1043.clear();
    readPagedTable(p, len, JJXX11917, JJXXCOUNT, Headers11917, {1089, 1090, 1091, 1094, 1115, 1123},
                   [this](int tag, const std::string& v) {
                       // 1043 is taken here although it is not among the kept tags, so it exists
                       // in its slot only. 1090 and 1115 are the reverse: they are kept in the
                       // record and have no slot.
                       if (tag == 1089) Str1089 = v;
                       if (tag == 1091) Str1091 = v;
                       if (tag == 1094) Str1094 = v;
                       if (tag == 1123) Str1123 = v;
                       if (tag == 1043) Str1043 = v;
                   });
}

void TradeDataEngine::ExplanFix11927String(const char* p, int32_t len) {
    readPagedTable(p, len, KHCX11926, KHCXCOUNT, Headers11927, {1020, 1089, 1114, 1288}, noExtra);
}

// ---- numbered-record replies -------------------------------------------------------------------

void TradeDataEngine::ExplanFix11105String(const char* p, int32_t len) {
    ZJYE1078.clear();
    ZCCX11104.clear();
    const bool layout = !Headers11105.empty();
    // Shared by the three callbacks: the first puts a new record in it, the second fills that
    // record, the third stores it. A new object for each record is essential; reusing one would
    // make all list entries point to the same data.
    std::shared_ptr<CapitalTableList> r;
    wt::readNumbered(
        p, len, [&](int) { r = newRecord<CapitalTableList>(layout); },
        [&](const FieldCursor& f) {
            int tag = f.tag();
            if (layout) {
                // These five tags are all that is stored without a layout. ZJYE1078 is set in this
                // branch alone, so in the column form it stays empty and the value has to be
                // looked up among the record's columns.
                r->appendField(std::to_string(tag), f.value());
            } else if (contains({1028, 1065, 1077, 1078, 1087}, tag)) {
                r->setTag(tag, f.value());
                if (tag == 1078) ZJYE1078 = f.value();
            }
        },
        [&](int) { ZCCX11104.push_back(r); });
}

void TradeDataEngine::ExplanFix11107String(const char* p, int32_t len) { readOneValue(p, len, 1208, XGMM1208); }
void TradeDataEngine::ExplanFix11111String(const char* p, int32_t len) { readOneValue(p, len, 1061, Str1061); }
void TradeDataEngine::ExplanFix11115String(const char* p, int32_t len) { readOneValue(p, len, 1208, WTCD1208); }
void TradeDataEngine::ExplanFix11117String(const char* p, int32_t len) { readOneValue(p, len, 1042, GPWT1042); }
void TradeDataEngine::ExplanFix11123String(const char* p, int32_t len) { readOneValue(p, len, 1208, YZZZ1208); }
void TradeDataEngine::ExplanFix11127String(const char* p, int32_t len) { readOneValue(p, len, 1194, YHYE1194); }
void TradeDataEngine::ExplanFix11915String(const char* p, int32_t len) { readOneValue(p, len, 1208, FHFS1208); }
void TradeDataEngine::ExplanFix12019String(const char* p, int32_t len) { readOneValue(p, len, 1042, CNJJ1042); }
void TradeDataEngine::ExplanFix12021String(const char* p, int32_t len) { readOneValue(p, len, 1042, QZXQ1042); }
void TradeDataEngine::ExplanFix12073String(const char* p, int32_t len) { readOneValue(p, len, 1042, GFZRWT1042); }

void TradeDataEngine::ExplanFix11901String(const char* p, int32_t len) {
    KFJJ1042.clear();
    KFJJ1208.clear();
    // Both slots are filled from one walk over the text, so the order of the two tags does not
    // matter.
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1042) KFJJ1042 = v;
        if (tag == 1208) KFJJ1208 = v;
    });
}

// 11903, 11919 and 12015 keep their slot until a reply carries the tag again.
void TradeDataEngine::ExplanFix11903String(const char* p, int32_t len) {
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1208) NSS11903 = v;
    });
}

void TradeDataEngine::ExplanFix11919String(const char* p, int32_t len) {
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1042) JJKH1042 = v;
    });
}

void TradeDataEngine::ExplanFix12015String(const char* p, int32_t len) {
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1042) RETURN12015_1042 = v;
    });
}

void TradeDataEngine::ExplanFix11905String(const char* p, int32_t len) {
    // A reset slot means the reply did not carry the tag, which differs from a tag that came with
    // an empty value.
    JJZH1396.reset();
    JJZH1208.reset();
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1396) JJZH1396 = v;
        if (tag == 1208) JJZH1208 = v;
    });
}

void TradeDataEngine::ExplanFix12053String(const char* p, int32_t len) {
    // Position links this array to the tags below: 1290 is at index 6 in both, so its value goes
    // to KHZL1290. A new tag has to be added at the same place in both arrays, because the loop
    // over the tags indexes this one.
    std::optional<std::string>* slots[] = {&KHZL1018, &KHZL1025, &KHZL1182, &KHZL1183,
                                           &KHZL1184, &KHZL1185, &KHZL1290, &KHZL2002};
    const int tags[] = {1018, 1025, 1182, 1183, 1184, 1185, 1290, 2002};
    // Disengages all the optionals, so a slot that stays without a value afterwards shows that the
    // tag was absent, not that it was empty.
    for (auto* s : slots) s->reset();
    readNumberedFields(p, len, [&](int tag, const std::string& v) {
        for (size_t i = 0; i < std::size(tags); ++i)
            if (tags[i] == tag) *slots[i] = v;
    });
}

// ---- column layouts ----------------------------------------------------------------------------

#define WT_LAYOUT_TABLES_12065(X)                                                                               \
    X(11105) X(11125) X(11133) X(11135) X(11137) X(11141) X(11143) X(11147) X(11149) X(11151) X(11153) X(11907) \
    X(11909) X(11913) X(11917) X(11927) X(12025) X(12075) X(12093) X(12097) X(12099)

void TradeDataEngine::ExplanFix12065String(const char* p, int32_t len) {
// Token pasting turns an entry such as 11105 into Headers11105 and fields11105. One list of tables
// drives both this clearing and the appending below, so the tables emptied are exactly those that
// can be filled.
#define WT_CLEAR(n)     \
    Headers##n.clear(); \
    fields##n.clear();
    // Runs before the head is checked, so a malformed reply leaves no layouts and the paged tables
    // fall back to their kept tags.
    WT_LAYOUT_TABLES_12065(WT_CLEAR)
#undef WT_CLEAR
    FieldCursor c{p, len};
    if (len < 8 || !c.startsWith("21000=")) return;
    int m = c.count();
    c.next();
    // The declared count is an upper bound; the cursor ends the loop earlier when the text holds
    // fewer records.
    for (int i = 0; i < m && c.readable(); ++i) {
        while (c.readable()) {
            int tag = c.tag();
            // The end of the block ends the whole decode, even in the middle of a record. Layouts
            // already appended stay.
            if (tag == 21001) return;
            // The end mark is consumed before leaving the inner loop; otherwise the next pass
            // would meet it at once and use up one of the counted records on nothing.
            if (tag == 21003) {
                c.next();
                break;
            }
            // Apart from the record's 21002 field, the value of any field is offered to the layout
            // parser whatever its tag is. What decides is the function number found inside the
            // value.
            if (tag != 21002) {
                // Starts at 0, which matches no case, so a value from which no function number is
                // obtained falls through to the default and changes nothing.
                int fn = 0;
                WTTextList titles, tags;
                wtParseLayout(c.value(), fn, titles, tags);
                switch (fn) {
// Appends instead of assigning: a table described in several fields collects its titles and tags
// in the order they arrive. This relies on the clearing above, or a second layout reply would
// double the columns.
#define WT_APPEND(n)                                                  \
    case n:                                                           \
        Headers##n.insert(Headers##n.end(), titles.begin(), titles.end()); \
        fields##n.insert(fields##n.end(), tags.begin(), tags.end());     \
        break;
                    WT_LAYOUT_TABLES_12065(WT_APPEND)
#undef WT_APPEND
                    default: break;  // a table this reply does not describe
                }
            }
            c.next();
        }
    }
}

// ---- security look-up --------------------------------------------------------------------------

namespace {
// Tag of each 20-byte field of R11103, in field order.
constexpr int kR11103Tags[27] = {1021, 1003, 1181, 1178, 1037, 1172, 1173, 1156, 1157, 1158, 1160, 1161, 1167, 1168,
                                 1169, 1170, 1171, 1151, 1152, 1153, 1154, 1155, 1162, 1163, 1164, 1165, 1166};
}  // namespace

void TradeDataEngine::ExplanFix11103String(const char* p, int32_t len) {
    // Zeroes the whole block so that fields the reply leaves out read as empty instead of showing
    // the previous security.
    std::memset(R11103, 0, sizeof R11103);
    // The index in the tag table fixes the place in the block: 1181 is at index 2 and goes to
    // bytes 40 to 59, and the last tag, at index 26, starts at byte 520. Reordering the table
    // would move fields under readers of the block. The lambda captures nothing, which works
    // because R11103 is not a per-object member.
    readNumberedFields(p, len, [](int tag, const std::string& v) {
        for (size_t k = 0; k < std::size(kR11103Tags); ++k)
            if (kR11103Tags[k] == tag)  // a longer value is cut to the field, never into the next one
                wtCopyField(reinterpret_cast<char*>(R11103) + 20 * k, 20, v);
    });
}

// ---- login-phase replies and value lists -------------------------------------------------------

void TradeDataEngine::ExplanFix13029String(const char* p, int32_t len) {
    NSS13029.clear();
    FieldCursor c{p, len};
    // Takes the first field from its sixth character on, the place after a four-digit tag and "=".
    // The tag itself is not compared here, unlike in 13055 and 13081.
    NSS13029 = c.valueFrom(5);
}

void TradeDataEngine::ExplanFix12011String(const char* p, int32_t len) {
    NSMA12011.clear();
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        // Appends instead of overwriting, so all values of the tag are kept in reply order, across
        // records.
        if (tag == 1021) NSMA12011.push_back(v);
    });
}

void TradeDataEngine::ExplanFix12059String(const char* p, int32_t len) {
    // The -1 makes the number of passes follow the declared total.
    readValueList(p, len, 1295, Array1295, 1296, Array1296, -1);
}

void TradeDataEngine::ExplanFix12057String(const char* p, int32_t len) {
    readValueList(p, len, 1005, DepartArray1005, 1006, Array1006, 100);  // only the first 100 branches
}

void TradeDataEngine::ExplanFix11155String(const char* p, int32_t len) {
    // Here the block's own count sets the number of passes, not the total before it.
    readStrictValueList(p, len, 1019, GDYD1019, 1021, GDYD1021);
}

void TradeDataEngine::ExplanFix11925String(const char* p, int32_t len) {
    readStrictValueList(p, len, 1089, Array1089, 1115, Array1115);
}

// ---- self-list ---------------------------------------------------------------------------------

void TradeDataEngine::ExplanFix13075String(const char* p, int32_t len) {
    DemandArray.clear();
    FieldCursor c{p, len};
    // Collects both parts of one item, since the code cannot be composed until the market is known
    // and the two fields may come in either order.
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
            // Market 0 with code 000001 gives "SZ000001", and market 1 with 600000 gives
            // "SH600000". Any other market still adds an entry, an empty string, so positions in
            // the array keep matching the records of the reply.
            DemandArray.push_back(market == 0 ? "SZ" + e.code : market == 1 ? "SH" + e.code : std::string());
        });
}

void TradeDataEngine::ExplanFix13081String(const char* p, int32_t len) {
    RETURN13081_1208.clear();
    FieldCursor c{p, len};
    // Only the first field is examined; if it has another tag, the slot stays empty.
    if (c.startsWith("1208=")) RETURN13081_1208 = c.valueFrom(5);
}

// ---- verification ------------------------------------------------------------------------------

void TradeDataEngine::ExplanFix13055String(const char* p, int32_t len) {
    STR13055.clear();
    FieldCursor c{p, len};
    // As in 13081, the tag must be the first field. The 5 skips "2007=".
    if (c.startsWith("2007=")) STR13055 = c.valueFrom(5);
}

void TradeDataEngine::ExplanFix13057String(const std::string& raw) {
    // Cleared before the fields are looked up, so an empty text tells the caller that this reply
    // was not usable. The code and the two arrays are replaced only once both fields have been
    // found.
    STR13057.clear();
    auto code = rawField(raw, "1208=");
    auto list = rawField(raw, "2007=");
    if (!code || !list) return;
    // The slot's number does not match its source: it receives the value of tag 1208, while the
    // 2007 list goes into the arrays below.
    STR2007 = *code;
    name13057array.clear();
    value13057array.clear();
    WTTextList pieces;
    size_t start = 0;
    // Splits at commas and keeps empty pieces, since dropping one would shift all later name and
    // number pairs. The part after the last comma is added before the loop ends, so even an empty
    // list yields one empty piece.
    for (;;) {
        size_t comma = list->find(',', start);
        pieces.push_back(list->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Pieces alternate between name and number: "A,1,B,2,3" gives A with 1 and B with 2, leaving 3
    // for the branch below. Testing i + 1 also stops the loop before an unpaired last piece.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        name13057array.push_back(pieces[i]);
        value13057array.push_back(pieces[i + 1]);
    }
    // An empty name is stored with the number so that both arrays keep equal length and one index
    // serves both.
    if (pieces.size() % 2 == 1) {  // the odd last piece is a number without a name
        name13057array.push_back("");
        value13057array.push_back(pieces.back());
    }
    // Composed last, after the arrays, so a non-empty text means they belong to the same reply.
    // The words tell the user to send the code by SMS to one of the listed numbers.
    STR13057 = "注册方法:用户需发送短信“" + *code +
               "”至以下号码进行注册,注册成功后,在上方输入框中输入您的手机号码点击验证即可登录软件";
    ns::DebugLog("13057 code = %s", code->c_str());
}

void TradeDataEngine::ExplanFix13065String(const std::string& raw) {
    // Both slots are emptied first and then filled together: if either field is missing or
    // unterminated, neither is set.
    STR13065.clear();
    STRSJHM.clear();
    auto mobile = rawField(raw, "2002=");
    auto data = rawField(raw, "2007=");
    if (!mobile || !data) return;
    STRSJHM = *mobile;
    STR13065 = *data;
}

// ---- fund password, questionnaire result, 12075 ------------------------------------------------

void TradeDataEngine::ExplanFix11109String(const char* p, int32_t len) { readOneValue(p, len, 1208, STR11109); }

void TradeDataEngine::ExplanFix12069String(const char* p, int32_t len) {
    readNumberedFields(p, len, [](int, const std::string&) {});
}

void TradeDataEngine::ExplanFix12075String(const char* p, int32_t len) {
    GFZR12074.clear();
    FieldCursor c{p, len};
    if (len < 7 || !c.startsWith("1289=")) return;
    GFZRCOUNT = wt::leadingInt(c.text().substr(5));
    c.next();
    // Same choice of form as in readPagedTable, but without a list of kept tags: when no layout is
    // known, each data field is offered to setTag. That is why this table has its own reading.
    const bool layout = !Headers12075.empty();
    wt::readList(
        c, nullptr, [&] { return newRecord<MarketInquiryList>(layout); },
        [&](std::shared_ptr<MarketInquiryList>& r, const FieldCursor& f) {
            if (layout) r->appendField(std::to_string(f.tag()), f.value());
            else r->setTag(f.tag(), f.value());
        },
        [&](std::shared_ptr<MarketInquiryList>& r) { GFZR12074.push_back(r); });
}

// ---- multi-bank fund accounts and the login follow-up -----------------------------------------

namespace {
// Generic records: every data field goes to WTHead and WTField.
// With named, the record's own tag fields are set as well.
template <class R> void readGenericList(FieldCursor& c, WTRecordList<R>& list, int* count, bool named = false) {
    // Uses the column form whether or not a layout reply has described the table. The list is only
    // appended to, so callers must clear it first.
    wt::readList(
        c, count, [] { return newRecord<R>(true); },
        [named](std::shared_ptr<R>& r, const FieldCursor& f) {
            r->appendField(std::to_string(f.tag()), f.value());
            if (named) r->setTag(f.tag(), f.value());
        },
        [&](std::shared_ptr<R>& r) { list.push_back(r); });
}

// A list with the "1289=" total first.
template <class R> void readTotalledList(const char* p, int32_t len, WTRecordList<R>& list, int32_t& total) {
    // Cleared before the head is checked: a malformed reply leaves an empty list while the total
    // is not written.
    list.clear();
    FieldCursor c{p, len};
    if (len < 7 || !c.startsWith("1289=")) return;
    total = wt::leadingInt(c.text().substr(5));
    c.next();
    // The null count leaves the block's own number unreported, so the total read from the head is
    // what the caller sees.
    readGenericList(c, list, nullptr);
}
}  // namespace

void TradeDataEngine::ExplanFix12093String(const char* p, int32_t len) {
    ZJDB12093.clear();
    FieldCursor c{p, len};
    // This reply has no total in front, so the count comes from the block. The last argument makes
    // the values available both as columns and under the record's own tags.
    readGenericList(c, ZJDB12093, &COUNT12093, true);
}

void TradeDataEngine::ExplanFix12097String(const char* p, int32_t len) {
    readTotalledList(p, len, LSZJ12097, COUNT12097);
}

void TradeDataEngine::ExplanFix12099String(const char* p, int32_t len) {
    readTotalledList(p, len, DRDB12099, COUNT12099);
}

void TradeDataEngine::ExplanFix12095String(const char* p, int32_t len) { readOneValue(p, len, 1208, ZJDB1208); }
void TradeDataEngine::ExplanFix12101String(const char* p, int32_t len) { readOneValue(p, len, 1208, ZJGJ1208); }
// Cleared first, so a reply without the tag never shows the previous answer as the new one.
void TradeDataEngine::ExplanFix12121String(const char* p, int32_t len) { readOneValue(p, len, 1208, STR12121); }

// ---- margin trading ----------------------------------------------------------------------------

void TradeDataEngine::ExplanFix12135String(const char* p, int32_t len) { readOneValue(p, len, 1042, Fun12134No1042); }
void TradeDataEngine::ExplanFix12027String(const char* p, int32_t len) { readOneValue(p, len, 1042, Fun12026No1042); }
void TradeDataEngine::ExplanFix12137String(const char* p, int32_t len) { readOneValue(p, len, 1208, Fun12136No1208); }
void TradeDataEngine::ExplanFix12151String(const char* p, int32_t len) { readOneValue(p, len, 1042, Fun12150No1042); }

void TradeDataEngine::ExplanFix12125String(const char* p, int32_t len) {
    Fun12124No1462.clear();
    Fun12124No1568.clear();
    readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1462) Fun12124No1462 = v;
        if (tag == 1568) Fun12124No1568 = v;
    });
}

// ---- bank list, account check, questionnaire ---------------------------------------------------

void TradeDataEngine::ExplanFix11131String(const char* p, int32_t len) {
    CXBA11130.clear();
    // The arrays are filled by appending, so each has to be emptied here or entries of an earlier
    // bank list would remain in front.
    for (auto* l : {&Array1186, &Array1187, &Array1303, &Array1339, &Array1340, &Array1028}) l->clear();
    std::shared_ptr<TransferList> r;
    wt::readNumbered(
        p, len, [&](int) { r = std::make_shared<TransferList>(); },
        [&](const FieldCursor& f) {
            int tag = f.tag();
            std::string v = f.value();
            // 1186, 1187 and 1303 are stored twice, in the record and in an array; the other three
            // exist in their arrays alone. Values are appended per field, so an array's index
            // equals the record's index only while each record carries that tag exactly once.
            switch (tag) {
                case 1186: r->setTag(tag, v); Array1186.push_back(v); break;
                case 1187: r->setTag(tag, v); Array1187.push_back(v); break;
                case 1303: r->setTag(tag, v); Array1303.push_back(v); break;
                case 1339: Array1339.push_back(v); break;
                case 1340: Array1340.push_back(v); break;
                case 1028: Array1028.push_back(v); break;
                default: break;
            }
        },
        [&](int) { CXBA11130.push_back(r); });
}

void TradeDataEngine::ExplanFix13009String(const char* p, int32_t len) {
    // The account lists are emptied even for a reply too short to read, while JUDGE13008 is
    // replaced only at the very end.
    ACCO13008.clear();
    Array1021.clear();
    Array1016.clear();
    Array1005.clear();
    if (len < 8) return;
    std::shared_ptr<TradeAccountList> r;
    int32_t end = 0;
    // Besides filling the lists, the call reports whether the block was complete and where it
    // ended. That position is needed because the two decision fields stand behind the block,
    // outside its records.
    bool whole = wt::readNumbered(
        p, len, [&](int) { r = std::make_shared<TradeAccountList>(); },
        [&](const FieldCursor& f) {
            int tag = f.tag();
            std::string v = f.value();
            if (tag == 1005) Array1005.push_back(v);
            if (tag == 1016) Array1016.push_back(v);
            if (tag == 1021) Array1021.push_back(v);
            r->setTag(tag, v);
        },
        [&](int) { ACCO13008.push_back(r); }, &end);
    if (!whole) return;  // the previous decision stays
    auto judge = std::make_shared<JudgeNewAccountList>();
    // Starts at the position the block reader left, so tags inside the account records cannot be
    // mistaken for the decision fields.
    FieldCursor c{p, len, end};
    c.next();  // the block's end field
    // Five-digit tags: the values start after "=" at the seventh character. Looked for in this order.
    if (c.inside() && c.tag() == 32003) {
        judge->str32003 = c.valueFrom(6);
        c.next();
    }
    // If 32003 was found, the cursor has moved on to the field after it; if not, this tests the
    // same field again, so 32002 is also found when it comes alone.
    if (c.inside() && c.tag() == 32002) judge->str32002 = c.valueFrom(6);
    // Replaces the list with exactly one entry. It is stored even when neither field was present,
    // and then holds the default texts.
    JUDGE13008 = {judge};
}

namespace {
// Indexed records of one class: a 21001 field ends the block and drops the record it stands in.
template <class R, class Done>
void readIndexedRecords(const char* p, int32_t len, WTRecordList<R>& list, Done done) {
    std::shared_ptr<R> r;
    wt::readNumbered(
        p, len, [&](int) { r = std::make_shared<R>(); },
        [&](const FieldCursor& f) { r->setTag(f.tag(), f.value()); },
        [&](int) {
            // Runs when all fields of the record have been set and before it joins the list, so
            // work that depends on the complete record, such as building answer lists, belongs
            // here.
            done(*r);
            list.push_back(r);
        });
}
}  // namespace

void TradeDataEngine::ExplanFix12077String(const char* p, int32_t len) {
    // The test must stay ahead of the clearing; in the opposite order a short reply would wipe the
    // stored questions.
    if (len <= 7) return;  // the previous questions stay
    JJTEST12076.clear();
    readIndexedRecords(p, len, JJTEST12076, [](JJTestList& q) { q.buildAnswerLists(); });
}

void TradeDataEngine::ExplanFix12079String(const char* p, int32_t len) {
    if (len <= 7) return;  // the previous bands stay
    JJBZ12078.clear();
    readIndexedRecords(p, len, JJBZ12078, [](JJBZList&) {});
}

// ---- margin trading lists ----------------------------------------------------------------------

#define WT_MARGIN_TOTALLED(reply, request)                                 \
    void TradeDataEngine::ExplanFix##reply##String(const char* p, int32_t len) { \
        readTotalledList(p, len, NSMU##request, COUNT##request);          \
    }
// Each line defines one decoder, named by the reply and filling the slots named by the request,
// which is one lower: 12025 fills NSMU12024 and COUNT12024. The records take the column form in
// all cases, so Headers12025 is not consulted for this.
WT_MARGIN_TOTALLED(12025, 12024)
WT_MARGIN_TOTALLED(12029, 12028)
WT_MARGIN_TOTALLED(12051, 12050)
WT_MARGIN_TOTALLED(12127, 12126)
WT_MARGIN_TOTALLED(12131, 12130)
WT_MARGIN_TOTALLED(12139, 12138)
WT_MARGIN_TOTALLED(12141, 12140)
WT_MARGIN_TOTALLED(12143, 12142)
WT_MARGIN_TOTALLED(12145, 12144)
WT_MARGIN_TOTALLED(12147, 12146)
WT_MARGIN_TOTALLED(12149, 12148)
WT_MARGIN_TOTALLED(12153, 12152)
WT_MARGIN_TOTALLED(12155, 12154)
WT_MARGIN_TOTALLED(13083, 13082)
#undef WT_MARGIN_TOTALLED

// Without a total the count is the block's own, 0 for a malformed reply.
void TradeDataEngine::ExplanFix12123String(const char* p, int32_t len) {
    // readGenericList only appends, so without this clearing the rows of the previous reply would
    // stay in front of the new ones.
    NSMU12122.clear();
    COUNT12122 = 0;
    FieldCursor c{p, len};
    readGenericList(c, NSMU12122, &COUNT12122);
}

void TradeDataEngine::ExplanFix12133String(const char* p, int32_t len) {
    // Same reading as 12123, into its own list and count.
    NSMU12132.clear();
    COUNT12132 = 0;
    FieldCursor c{p, len};
    readGenericList(c, NSMU12132, &COUNT12132);
}
