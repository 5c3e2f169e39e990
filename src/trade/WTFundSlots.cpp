/*
 * Builds the request texts of fund trading and turns the replies into the slots of WTFundResults.
 * A request method lists tag and value pairs, lets wtRequestText join them with a head, and
 * returns the text with its buffer limit; it changes no slot itself. Where callers share a reply,
 * tags() attaches a number to the request for a slot such as TYPE11906. Replies arrive through the
 * table at the end, which pairs a reply number with its decoder. Decoders overwrite their slots,
 * so a result must be used before the next reply of the same number.
 */
#include "trade/WTFundSlots.h"

#include "foundation/number.h"
#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

namespace {
// In this file A and B go with loginhead(), and C goes with an empty head text in the long forms,
// whose callers pass the session fields as arguments.
constexpr auto A = WTHeadForm::A;
constexpr auto B = WTHeadForm::B;
constexpr auto C = WTHeadForm::C;
}  // namespace

// ---- orders, cancels, conversion, dividend mode -----------------------------------------------------

WTRequestText WTFundSlots::request11900(Text s1088, Text s1090, Text s1093, Text s1092, Text s1097, Text s1583,
                                        bool withRiskCheck) {
    std::string t = wtRequestText(11900, A, loginhead(),
                                  {{"1088", s1088}, {"1090", s1090}, {"1093", s1093}, {"1092", s1092}, {"1097", s1097},
                                   {"1396", withRiskCheck ? "1" : "0"}, {"1515", withRiskCheck ? "0" : "1"},
                                   {"1583", s1583}});
    // The caller tag is read from the same text that went out as 1088, so FundEntrustType agrees
    // with the order without a separate type argument.
    return encrypted(t, kWTRequestBuffer).tags(FundEntrustType, ns::intValue(s1088));
}

// Both slots are emptied first, so a tag the reply lacks ends as an empty text and not as the
// previous order's value. If a tag comes twice, the later value wins.
void WTFundSlots::ExplanFix11901String(const char* p, int32_t len) {
    KFJJ1042.clear();
    KFJJ1208.clear();
    wt::readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1042) KFJJ1042 = v;
        if (tag == 1208) KFJJ1208 = v;
    });
}

WTRequestText WTFundSlots::request11902(Text s1090, Text s1042, Text s1038, Text s1092) {
    return encrypted(
        wtRequestText(11902, B, loginhead(), {{"1090", s1090}, {"1042", s1042}, {"1038", s1038}, {"1092", s1092}}),
        kWTRequestBuffer);
}

void WTFundSlots::ExplanFix11903String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, NSS11903); }

// 1396 and 1515 are opposites, as in request11900: exactly one of them is "1". Change both or
// neither.
WTRequestText WTFundSlots::request11904(Text s1090, Text s1095, Text s1093, Text s1092, bool withRiskCheck) {
    return encrypted(wtRequestText(11904, B, loginhead(),
                                   {{"1090", s1090}, {"1095", s1095}, {"1093", s1093}, {"1092", s1092},
                                    {"1396", withRiskCheck ? "1" : "0"}, {"1515", withRiskCheck ? "0" : "1"}}),
                     kWTRequestBuffer);
}

// These slots are optional, unlike those of 11901: after the reset, no value means the tag did not
// come at all. Readers must test for a value before using it.
void WTFundSlots::ExplanFix11905String(const char* p, int32_t len) {
    JJZH1396.reset();
    JJZH1208.reset();
    wt::readNumberedFields(p, len, [this](int tag, const std::string& v) {
        if (tag == 1396) JJZH1396 = v;
        if (tag == 1208) JJZH1208 = v;
    });
}

WTRequestText WTFundSlots::request11914(Text s1090, Text s1096) {
    return encrypted(wtRequestText(11914, B, loginhead(), {{"1090", s1090}, {"1096", s1096}}),
                     kWTRequestBuffer);
}

void WTFundSlots::ExplanFix11915String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, FHFS1208); }

// The parameters are named after the tags they fill and seven of them have the same type, so a
// swapped pair still compiles and goes out under the wrong tags.
WTRequestText WTFundSlots::request12018(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041,
                                        Text s1040, int32_t type) {
    return encrypted(wtRequestText(12018, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003},
                                    {"1036", s1036}, {"1041", s1041}, {"1040", s1040}}),
                     kWTRequestBuffer).tags(TYPE12018, type);
}

void WTFundSlots::ExplanFix12019String(const char* p, int32_t len) { wt::readOneValue(p, len, 1042, CNJJ1042); }

// ---- holdings, orders, trades, fund information -----------------------------------------------------

WTRequestText WTFundSlots::request11906(Text s1090, Text s1206, Text s1277, int32_t type) {
    // Only the comparison uses the number; the request carries the original text. So "000123" is
    // sent with its leading zeros, while "-1" sends 1206 and 1277 alone.
    std::string t = ns::intValue(s1090) == -1
                        ? wtRequestText(11906, A, loginhead(), {{"1206", s1206}, {"1277", s1277}})
                        : wtRequestText(11906, A, loginhead(), {{"1090", s1090}, {"1206", s1206}, {"1277", s1277}});
    return encrypted(t, kWTRequestBuffer).tags(TYPE11906, type);
}

void WTFundSlots::ExplanFix11907String(const char* p, int32_t len) {
    // Headers11907 is the column layout, which the login reply brings only if the login asked for
    // table 11907. The main menu's list asks for it, the credit menu's does not, so both ways of
    // reading this reply must keep working. noExtra means no field is copied outside the records.
    wt::readPagedTable(p, len, FUHO11906, COUNT11907, Headers11907, {1065, 1090, 1091, 1092, 1098, 1123},
                       wt::noExtra);
}

WTRequestText WTFundSlots::request11908(Text s1022, Text s1023, Text s1206, Text s1277, int32_t type) {
    // The type does two jobs: it is the caller tag and it chooses 1214. Type 0 sends "1", types 1
    // and 2 both send "0", so renumbering the types changes what is asked for.
    return encrypted(wtRequestText(11908, A, loginhead(),
                                   {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                    {"1214", type == 0 ? "1" : "0"}}),
                     kWTRequestBuffer).tags(TYPE11908, type);
}

void WTFundSlots::ExplanFix11909String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, JJDR11908, COUNT11909, Headers11909,
                       {1027, 1038, 1042, 1043, 1090, 1091, 1093, 1111, 1114, 1115, 1282, 1283}, wt::noExtra);
}

WTRequestText WTFundSlots::request11912(Text s1022, Text s1023, Text s1206, Text s1277) {
    return encrypted(
        wtRequestText(11912, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kWTRequestBuffer);
}

void WTFundSlots::ExplanFix11913String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, JJCJ11912, JJLSCOUNT, Headers11913, {1027, 1045, 1090, 1091, 1112, 1287}, wt::noExtra);
}

// The three forms of 11916 differ in their number of arguments (4, 6 or 12) but share reply 11917,
// its slots and SFundCodeType. A reply to one form therefore replaces the result of another.
WTRequestText WTFundSlots::request11916(Text s1090, Text s1206, Text s1277, int32_t type) {
    return encrypted(wtRequestText(11916, A, loginhead(), {{"1090", s1090}, {"1206", s1206}, {"1277", s1277}}),
                     kWTRequestBuffer).tags(SFundCodeType, type);
}

WTRequestText WTFundSlots::request11916(Text s1090, Text s1206, Text s1277, Text s1321, Text s1395, int32_t type) {
    return encrypted(wtRequestText(11916, A, loginhead(),
                                   {{"1090", s1090}, {"1206", s1206}, {"1277", s1277}, {"1321", s1321},
                                    {"1395", s1395}}),
                     kWTRequestBuffer).tags(SFundCodeType, type);
}

WTRequestText WTFundSlots::request11916(Text s1090, Text s1115, Text s1206, Text s1277, Text s1207, Text s1205,
                                        Text s1203, Text s1005, Text s1016, Text s1030, Text s21010, int32_t type) {
    // The head is empty and loginhead() is not called, so this form depends on its arguments alone
    // and not on the stored session. Its limit is the 512 bytes of the login-phase texts, half
    // that of the other two forms.
    std::string t = wtRequestText(11916, C, "",
                                  {{"1090", s1090}, {"1115", s1115}, {"1206", s1206}, {"1277", s1277}, {"1207", s1207},
                                   {"1205", s1205}, {"1203", s1203}, {"1005", s1005}, {"1016", s1016}, {"1030", s1030},
                                   {"21010", s21010}});
    return plain(t, kWTLoginBuffer).tags(SFundCodeType, type);
}

// The five texts are cleared here because the table reader fills them only in its fixed-column
// branch; without this, a reply read by layout would leave the previous fund's values standing.
// With several records the last one wins: 1091 values "X" then "Y" leave "Y" in Str1091.
void WTFundSlots::ExplanFix11917String(const char* p, int32_t len) {
    Str1089.clear();
    Str1091.clear();
    Str1094.clear();
    Str1123.clear();
    Str1043.clear();
    wt::readPagedTable(p, len, JJXX11917, JJXXCOUNT, Headers11917, {1089, 1090, 1091, 1094, 1115, 1123},
                       [this](int tag, const std::string& v) {
                           if (tag == 1089) Str1089 = v;
                           if (tag == 1091) Str1091 = v;
                           if (tag == 1094) Str1094 = v;
                           if (tag == 1123) Str1123 = v;
                           // 1043 is not in the tag list above, so this line is the only place
                           // where the value is kept.
                           if (tag == 1043) Str1043 = v;
                       });
}

// ---- fund companies and fund accounts -----------------------------------------------------------------

WTRequestText WTFundSlots::request11924(Text s1011, Text s1206, Text s1277) {
    // This form takes 1011 first, while the long form takes it third, after 1206 and 1277. All are
    // texts, so extending a short call by adding arguments at its end would compile with the
    // values under the wrong tags. It attaches no caller tag.
    return encrypted(wtRequestText(11924, A, loginhead(), {{"1011", s1011}, {"1206", s1206}, {"1277", s1277}}),
                     kWTRequestBuffer);
}

WTRequestText WTFundSlots::request11924(Text s1206, Text s1277, Text s1011, Text s1207, Text s1205, Text s1203,
                                        Text s1005, Text s1016, Text s1030, Text s21010, int32_t type) {
    std::string t = wtRequestText(11924, C, "",
                                  {{"1206", s1206}, {"1277", s1277}, {"1011", s1011}, {"1207", s1207}, {"1205", s1205},
                                   {"1203", s1203}, {"1005", s1005}, {"1016", s1016}, {"1030", s1030},
                                   {"21010", s21010}});
    return plain(t, kWTLoginBuffer).tags(TYPE11924, type);
}

void WTFundSlots::ExplanFix11925String(const char* p, int32_t len) {
    // One pass fills both lists. Each tag must stay next to its own list, since the two lists have
    // the same type and a mix-up would compile.
    wt::readStrictValueList(p, len, 1089, Array1089, 1115, Array1115);
}

WTRequestText WTFundSlots::request11926(Text s1206, Text s1277) {
    return encrypted(wtRequestText(11926, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kWTRequestBuffer);
}

void WTFundSlots::ExplanFix11927String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, KHCX11926, KHCXCOUNT, Headers11927, {1020, 1089, 1114, 1288}, wt::noExtra);
}

WTRequestText WTFundSlots::request11918(Text s1115, Text s1031, Text s1182, Text s1185, Text s1290, Text s2002,
                                        Text s1025, Text s1293, Text s1114, Text s1018, Text s1184, Text s1183) {
    // Twelve texts of one type: note that 1184 comes before 1183, here and in the parameters.
    return encrypted(wtRequestText(11918, B, loginhead(),
                                   {{"1115", s1115}, {"1031", s1031}, {"1182", s1182}, {"1185", s1185},
                                    {"1290", s1290}, {"2002", s2002}, {"1025", s1025}, {"1293", s1293},
                                    {"1114", s1114}, {"1018", s1018}, {"1184", s1184}, {"1183", s1183}}),
                     kWTRequestBuffer);
}

void WTFundSlots::ExplanFix11919String(const char* p, int32_t len) { wt::readOneValue(p, len, 1042, JJKH1042); }

WTRequestText WTFundSlots::request12052() {
    // No fields follow the head, but one more 0x01 separator is added to it by hand, as in 12068,
    // 12076 and 12078. It is part of the text sent, and the requests above do not have it.
    return encrypted(wtRequestText(12052, A, loginhead() + "\x01", {}), kWTRequestBuffer);
}

// The two arrays run in parallel: tags[i] belongs to slots[i]. Tag 1183 matches at index 3 and so
// fills KHZL1183. The loop bound comes from tags, so a new tag needs its slot at the same index,
// or the write goes to the wrong slot or past the array. The reset leaves a tag missing from the
// reply without a value.
void WTFundSlots::ExplanFix12053String(const char* p, int32_t len) {
    std::optional<std::string>* slots[] = {&KHZL1018, &KHZL1025, &KHZL1182, &KHZL1183,
                                           &KHZL1184, &KHZL1185, &KHZL1290, &KHZL2002};
    const int tags[] = {1018, 1025, 1182, 1183, 1184, 1185, 1290, 2002};
    for (auto* s : slots) s->reset();
    wt::readNumberedFields(p, len, [&](int tag, const std::string& v) {
        for (size_t i = 0; i < std::size(tags); ++i)
            if (tags[i] == tag) *slots[i] = v;
    });
}

// ---- risk questionnaire ---------------------------------------------------------------------------

WTRequestText WTFundSlots::request12068(Text s1334, Text s1333, Text s1322) {
    return encrypted(
        wtRequestText(12068, B, loginhead() + "\x01", {{"1334", s1334}, {"1333", s1333}, {"1322", s1322}}),
        kWTRequestBuffer);
}

void WTFundSlots::ExplanFix12069String(const char* p, int32_t len) {
    // The fields are walked and dropped, so this reply has a decoder but changes no slot.
    wt::readNumberedFields(p, len, [](int, const std::string&) {});
}

WTRequestText WTFundSlots::request12076(Text s1352, Text s1353) {
    return encrypted(wtRequestText(12076, B, loginhead() + "\x01", {{"1352", s1352}, {"1353", s1353}}),
                     kWTRequestBuffer);
}

void WTFundSlots::ExplanFix12077String(const char* p, int32_t len) {
    // This test must stay above the clear: a reply of 7 bytes leaves the list untouched, one of 8
    // empties it before reading.
    if (len <= 7) return;  // the previous questions stay
    JJTEST12076.clear();
    // The hook has a question record build its answer lists; the bands of 12079 need no such step,
    // so their hook is empty.
    wt::readIndexedRecords(p, len, JJTEST12076, [](JJTestList& q) { q.buildAnswerLists(); });
}

WTRequestText WTFundSlots::request12078(Text type) {
    // The type never goes into the text; only its number is kept, as the caller tag for TYPE12078.
    return encrypted(wtRequestText(12078, B, loginhead() + "\x01", {}), kWTRequestBuffer)
        .tags(TYPE12078, ns::intValue(type));
}

void WTFundSlots::ExplanFix12079String(const char* p, int32_t len) {
    if (len <= 7) return;  // the previous bands stay
    JJBZ12078.clear();
    wt::readIndexedRecords(p, len, JJBZ12078, [](JJBZList&) {});
}

WTReplyDecoders<WTFundSlots> WTFundSlots::replyDecoders() {
    // The table is static because the returned span only points at it; a plain local array would
    // be gone by the time the dispatcher reads it. Rows set the fields decoder and leave raw null,
    // so these methods get the text after the function number. A new decoder is not reached
    // through this table until it has a row.
    static constexpr WTReplyDecoder<WTFundSlots> table[] = {
        {11901, &WTFundSlots::ExplanFix11901String},
        {11903, &WTFundSlots::ExplanFix11903String},
        {11905, &WTFundSlots::ExplanFix11905String},
        {11907, &WTFundSlots::ExplanFix11907String},
        {11909, &WTFundSlots::ExplanFix11909String},
        {11913, &WTFundSlots::ExplanFix11913String},
        {11915, &WTFundSlots::ExplanFix11915String},
        {11917, &WTFundSlots::ExplanFix11917String},
        {11919, &WTFundSlots::ExplanFix11919String},
        {11925, &WTFundSlots::ExplanFix11925String},
        {11927, &WTFundSlots::ExplanFix11927String},
        {12019, &WTFundSlots::ExplanFix12019String},
        {12053, &WTFundSlots::ExplanFix12053String},
        {12069, &WTFundSlots::ExplanFix12069String},
        {12077, &WTFundSlots::ExplanFix12077String},
        {12079, &WTFundSlots::ExplanFix12079String},
    };
    return table;
}
