/*
 * Builds the requests around the login, passwords, shareholder accounts, branches and new
 * accounts, and decodes their replies. The login reply is read in two ways: takeLoginTexts
 * searches the whole text for single tags, while ExplanFix11101String walks its three blocks in
 * order. That walk also stores the column layouts that table decoders of other areas read with, so
 * they depend on it having run. Login-phase requests pass an empty head, while password and
 * account queries carry loginhead().
 */
#include "trade/WTLoginSlots.h"

#include "foundation/number.h"
#include "trade/WTColumnLayouts.h"
#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

namespace {
constexpr auto A = WTHeadForm::A;
constexpr auto B = WTHeadForm::B;
constexpr auto C = WTHeadForm::C;

// The tables whose column layouts the login asks for (1325): of the main menu's pages, of the credit menu's.
const std::string kLayoutTablesMain =
    wtLayoutTablesText({11105, 11133, 11135, 11141, 11143, 11137, 11147, 11151, 11153, 12025, 11125, 12075, 11149,
                        11917, 11909, 11913, 11907, 11927, 12097, 12099, 12093, 13083});
// A table missing from the list that is sent gets no layout from this login request. 11125 is the
// only table in both lists.
const std::string kLayoutTablesMargin =
    wtLayoutTablesText({12141, 12133, 12131, 12139, 12143, 12123, 12127, 12029, 12147, 12149, 11125, 12051, 12155,
                        12153, 12145});
}  // namespace

// ---- login ---------------------------------------------------------------------------------------

WTRequestText WTLoginSlots::request11100(Text a1, Text a2, Text a3, Text a4, Text a5, Text a6, Text a7, Text a8,
                                         Text a9, Text a10, Text a11, int32_t type) {
    std::string t;
    // The order of the tests decides which optional tags go out. In margin mode a8 is not sent, a9
    // goes out even as "-1", and 1552 is added. Otherwise a9 is tested first: with a8 "5" and a9
    // "-1" neither 1332 nor 1324 is sent, while a8 "-1" and a9 "5" drops 1332 only.
    if (marginMode()) {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1324", a9}, {"1325", kLayoutTablesMargin},
                                         {"1329", a10}, {"1330", a11}, {"1552", "1"}});
    } else if (ns::intValue(a9) == -1) {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1325", kLayoutTablesMain}, {"1329", a10},
                                         {"1330", a11}});
    } else if (ns::intValue(a8) == -1) {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1324", a9}, {"1325", kLayoutTablesMain},
                                         {"1329", a10}, {"1330", a11}});
    } else {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1332", a8}, {"1324", a9},
                                         {"1325", kLayoutTablesMain}, {"1329", a10}, {"1330", a11}});
    }
    // The table list shares the 512 bytes with the account fields, and a text that does not fit is
    // refused whole, so each table added to the lists leaves less room for them.
    return encrypted(t, kWTLoginBuffer).tags(LoginWTType, type);
}

// The positions differ from the form above: here a8 and a9 fill 1329 and 1330, there they are 1332
// and 1324. This form does not look at marginMode() and asks for the main menu's layouts in both
// modes.
WTRequestText WTLoginSlots::request11100(Text a1, Text a2, Text a3, Text a4, Text a5, Text a6, Text a7, Text a8,
                                         Text a9, const std::string* version, const std::string* deviceId,
                                         int32_t type) {
    // A null pointer is allowed and gives an empty value for its tag. Both texts are converted to
    // GB18030, since request texts go out unchanged.
    std::string ver = version ? wtToGB18030(*version, 9) : std::string();
    std::string dev = deviceId ? wtToGB18030(*deviceId, 99) : std::string();
    std::string t = wtRequestText(11100, C, "",
                                  {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5}, {"1021", a6},
                                   {"1019", a7}, {"1325", kLayoutTablesMain}, {"1329", a8}, {"1330", a9},
                                   {"1202", ver}, {"19006", dev}});
    return encrypted(t, kWTLoginBuffer).tags(LoginWTType, type);
}

// Two rules apply. The first three slots keep their old value when the reply lacks the tag; the
// last three are overwritten even with an empty text. After a reply with both 1322 and 1017, one
// without them keeps JJDFSTR but empties STR1017.
void WTLoginSlots::takeLoginTexts(const std::string& raw) {
    if (auto v = getHead(raw, "1322=", 99); !v.empty()) JJDFSTR = v;
    if (auto v = getHead(raw, "1393=", 99); !v.empty()) JJVALUE = v;
    if (auto v = getHead(raw, "1403=", 99); !v.empty()) str1403 = v;
    STR1017 = getHead(raw, "1017=", 99);
    RETURN11101_1563 = getHead(raw, "1563=", 99);
    Fun11101No1580 = getHead(raw, "1580=", 19);
}

// Three blocks follow each other, each with a count, its records and an end field. The cursor only
// moves forward, so an early return leaves the later blocks unread and their slots as they were.
void WTLoginSlots::ExplanFix11101String(const char* p, int32_t len) {
    FieldCursor c{p, len};
    // First block: records numbered 0 .. c1-1; their content is not kept.
    if (len <= 7) return;
    int c1 = c.count();
    c.next();
    // The first block is checked strictly because it must be stepped over exactly to reach the
    // second. With c1 = 2 the records must open with "21002=0" and "21002=1" and each must reach a
    // 21003. Anything else ends the decoding before accounts or layouts are touched.
    for (int i = 0; i < c1; ++i) {
        if (!c.inside() || c.text() != "21002=" + std::to_string(i)) return;
        c.next();
        while (c.inside() && c.tag() != 21003) c.next();
        if (!c.inside()) return;
        c.next();
    }
    // Second block: shareholder accounts.
    if (len <= 6) return;
    // From here the old accounts are gone: if the rest turns out too short just below, both lists
    // stay empty.
    GDYD1019.clear();
    GDYD1021.clear();
    c.next();  // the end field of the first block
    if (len - c.pos <= 7) return;
    int c2 = c.count();
    c.next();
    for (int r = 0; r < c2 && c.readable(); ++r) {
        // Collecting into optionals gives at most one entry per record and list: a repeated tag
        // keeps its last value, and a missing tag adds nothing. Equal indexes therefore match only
        // while records carry both tags.
        std::optional<std::string> v1019, v1021;
        while (c.readable()) {
            int tag = c.tag();
            if (tag == 1019) v1019 = c.value();
            if (tag == 1021) v1021 = c.value();
            c.next();
            // Tests the tag saved before next(), since the cursor already stands on the following
            // record by now.
            if (tag == 21003) break;
        }
        if (v1019) GDYD1019.push_back(*v1019);
        if (v1021) GDYD1021.push_back(*v1021);
    }
    // Third block: column layouts.
    if (len - c.pos <= 7) return;
    // The layouts are replaced as a whole, not merged. A reply that ends before this point keeps
    // the earlier ones; one that ends just after it leaves none.
    clearColumnLayouts();
    c.next();  // the end field of the second block
    if (len - c.pos <= 7) return;
    int c3 = c.count();
    c.next();
    for (int r = 0; r < c3 && c.readable(); ++r) {
        if (c.tag() == 21001) return;
        while (c.readable()) {
            int tag = c.tag();
            // 21001 ends the whole decoding, also in the middle of a record; layouts appended so
            // far stay.
            if (tag == 21001) return;
            // 21002 and 21003 only frame a record; the value of any other field is handed on as
            // layout text.
            if (tag != 21002 && tag != 21003) appendLayout(c.value(), false);
            c.next();
            if (tag == 21003) break;
        }
    }
}

// ---- passwords -----------------------------------------------------------------------------------

WTRequestText WTLoginSlots::request11106(Text s1032) {
    return encrypted(wtRequestText(11106, B, loginhead(), {{"1032", s1032}}), kWTRequestBuffer);
}

// Both password replies carry their answer in 1208 but have separate slots, XGMM1208 here and
// STR11109 for 11109, so one does not overwrite the other.
void WTLoginSlots::ExplanFix11107String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, XGMM1208); }

WTRequestText WTLoginSlots::request11108(Text s1349, Text s1031, Text s1033) {
    return encrypted(wtRequestText(11108, B, loginhead(), {{"1349", s1349}, {"1031", s1031}, {"1033", s1033}}),
                     kWTRequestBuffer);
}

void WTLoginSlots::ExplanFix11109String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, STR11109); }

// ---- shareholder accounts, account types, areas and branches ---------------------------------------

WTRequestText WTLoginSlots::request11154(Text s1206, Text s1277, int32_t type) {
    return encrypted(wtRequestText(11154, B, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kWTRequestBuffer)
        .tags(GDSearchType, type);
}

void WTLoginSlots::ExplanFix11155String(const char* p, int32_t len) {
    // These are the lists the login's second block fills as well, so their content comes from
    // whichever reply was decoded last.
    wt::readStrictValueList(p, len, 1019, GDYD1019, 1021, GDYD1021);
}

WTRequestText WTLoginSlots::request12010(Text s1208, Text s1205, int32_t type) {
    // The caller tag goes to TYPE12011, named after the reply and not after the request.
    return encrypted(wtRequestText(12010, A, loginhead(), {{"1208", s1208}, {"1205", s1205}}), kWTRequestBuffer)
        .tags(TYPE12011, type);
}

void WTLoginSlots::ExplanFix12011String(const char* p, int32_t len) {
    // Without the clear, the values of this reply would be added behind the previous ones.
    // Repeated 1021 values are all kept, in reply order.
    NSMA12011.clear();
    wt::readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1021) NSMA12011.push_back(v);
    });
}

WTRequestText WTLoginSlots::request12056(Text s1206, Text s1277, Text s1203, Text s1295) {
    // No session head is needed, so this can be asked before a login.
    return encrypted(
        wtRequestText(12056, C, "", {{"1206", s1206}, {"1277", s1277}, {"1203", s1203}, {"1295", s1295}}),
        kWTLoginBuffer);
}

void WTLoginSlots::ExplanFix12057String(const char* p, int32_t len) {
    wt::readValueList(p, len, 1005, DepartArray1005, 1006, Array1006, 100);  // only the first 100 branches
}

WTRequestText WTLoginSlots::request12058(Text s1206, Text s1277, Text s1203) {
    return encrypted(wtRequestText(12058, C, "", {{"1206", s1206}, {"1277", s1277}, {"1203", s1203}}),
                     kWTLoginBuffer);
}

void WTLoginSlots::ExplanFix12059String(const char* p, int32_t len) {
    wt::readValueList(p, len, 1295, Array1295, 1296, Array1296, -1);
}

// ---- account check after the phone verification, new-account login ---------------------------------

WTRequestText WTLoginSlots::request13006(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005) {
    return encrypted(wtRequestText(13006, C, "",
                                   {{"2002", s2002}, {"2007", s2007}, {"1021", s1021}, {"1016", s1016},
                                    {"1019", s1019}, {"1005", s1005}}),
                     kWTLoginBuffer);
}

WTRequestText WTLoginSlots::request13008(Text s1205, Text s2002, Text s2007, Text s32003, int32_t type) {
    return encrypted(
        wtRequestText(13008, C, "", {{"1205", s1205}, {"2002", s2002}, {"2007", s2007}, {"32003", s32003}}),
        kWTLoginBuffer).tags(AccoMsgType, type);
}

WTRequestText WTLoginSlots::request13010(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005) {
    // Same six fields in the same order as 13006; only the function number and the buffer differ,
    // 1024 bytes here against 512 there.
    return encrypted(wtRequestText(13010, C, "",
                                   {{"2002", s2002}, {"2007", s2007}, {"1021", s1021}, {"1016", s1016},
                                    {"1019", s1019}, {"1005", s1005}}),
                     kWTRequestBuffer);
}

// The four lists are cleared before the length test, but JUDGE13008 is not: a reply under 8 bytes
// empties the accounts and keeps the earlier decision.
void WTLoginSlots::ExplanFix13009String(const char* p, int32_t len) {
    ACCO13008.clear();
    Array1021.clear();
    Array1016.clear();
    Array1005.clear();
    if (len < 8) return;
    // The three callbacks share r: the first makes a record, the second fills it, the third stores
    // it. The second uses r unchecked, so it relies on the first having run. A fresh object per
    // record keeps the stored ones from being overwritten.
    std::shared_ptr<TradeAccountList> r;
    int32_t end = 0;
    bool whole = wt::readNumbered(
        p, len, [&](int) { r = std::make_shared<TradeAccountList>(); },
        [&](const FieldCursor& f) {
            int tag = f.tag();
            std::string v = f.value();
            // These values are kept twice, in the plain lists and in the record. A record that
            // breaks off has already added to the lists but is not stored in ACCO13008.
            if (tag == 1005) Array1005.push_back(v);
            if (tag == 1016) Array1016.push_back(v);
            if (tag == 1021) Array1021.push_back(v);
            r->setTag(tag, v);
        },
        [&](int) { ACCO13008.push_back(r); }, &end);
    if (!whole) return;  // the previous decision stays
    auto judge = std::make_shared<JudgeNewAccountList>();
    // Reading resumes at the position readNumbered left in end, not at the start of the text.
    FieldCursor c{p, len, end};
    c.next();  // the block's end field
    // Five-digit tags: the values start after "=" at the seventh character. Looked for in this order.
    if (c.inside() && c.tag() == 32003) {
        judge->str32003 = c.valueFrom(6);
        c.next();
    }
    // The cursor moves on only if 32003 was found. With 32002 first, the test above fails, this
    // one matches, and a 32003 behind it is not read.
    if (c.inside() && c.tag() == 32002) judge->str32002 = c.valueFrom(6);
    // A new object replaces the old decision, so a tag missing from this reply does not show the
    // earlier value.
    JUDGE13008 = {judge};
}

WTRequestText WTLoginSlots::request12120(Text s1205, Text s1207, Text s1203, Text s1005, Text s1016, Text s1030) {
    // Uses an empty head like the login texts, but the larger 1024-byte limit.
    return encrypted(wtRequestText(12120, C, "",
                                   {{"1205", s1205}, {"1207", s1207}, {"1203", s1203}, {"1005", s1005},
                                    {"1016", s1016}, {"1030", s1030}}),
                     kWTRequestBuffer);
}

// Cleared first, so a reply without the tag never shows the previous answer as the new one.
void WTLoginSlots::ExplanFix12121String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, STR12121); }

WTReplyDecoders<WTLoginSlots> WTLoginSlots::replyDecoders() {
    // Static, so the returned span stays valid. takeLoginTexts has no row: it needs the whole text
    // with its separators, while these decoders start after the function number.
    static constexpr WTReplyDecoder<WTLoginSlots> table[] = {
        {11101, &WTLoginSlots::ExplanFix11101String},
        {11107, &WTLoginSlots::ExplanFix11107String},
        {11109, &WTLoginSlots::ExplanFix11109String},
        {11155, &WTLoginSlots::ExplanFix11155String},
        {12011, &WTLoginSlots::ExplanFix12011String},
        {12057, &WTLoginSlots::ExplanFix12057String},
        {12059, &WTLoginSlots::ExplanFix12059String},
        {12121, &WTLoginSlots::ExplanFix12121String},
        {13009, &WTLoginSlots::ExplanFix13009String},
    };
    return table;
}
