/*
 * Writes the requests for stock orders, cancels and queries, and reads their replies into the
 * slots inherited from WTStockResults, apart from R11103, which is a session global. A request
 * method lists its tag and value pairs in sending order, passes loginhead() as the head and
 * encrypts the text within kWTRequestBuffer; some also tag a slot with the caller's type. The
 * reply, numbered one above its request, is matched to its decoder by the table in replyDecoders.
 * Replies come in three shapes: numbered fields, a single value, or a counted table of records.
 */
#include "trade/WTStockSlots.h"

#include <cstring>

#include "foundation/number.h"
#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

namespace {
constexpr auto A = WTHeadForm::A;
constexpr auto B = WTHeadForm::B;

// Tag of each 20-byte field of R11103, in field order.
constexpr int kR11103Tags[27] = {1021, 1003, 1181, 1178, 1037, 1172, 1173, 1156, 1157, 1158, 1160, 1161, 1167, 1168,
                                 1169, 1170, 1171, 1151, 1152, 1153, 1154, 1155, 1162, 1163, 1164, 1165, 1166};
}  // namespace

// ---- look-up, quantity, orders and cancels --------------------------------------------------------

WTRequestText WTStockSlots::request11102(Text s1003, Text s1036, int32_t type) {
    // The caller's type is not among the fields sent; it goes beside the request as a tag for
    // SearchHQType.
    return encrypted(wtRequestText(11102, A, loginhead(), {{"1003", s1003}, {"1036", s1036}}), kWTRequestBuffer)
        .tags(SearchHQType, type);
}

void WTStockSlots::ExplanFix11103String(const char* p, int32_t len) {
    // Wiped first, so a field the reply leaves out reads as zero bytes and not as the previous
    // security's value.
    std::memset(R11103, 0, sizeof R11103);
    wt::readNumberedFields(p, len, [](int tag, const std::string& v) {
        // The position in kR11103Tags gives the place in R11103: tag 1181 stands at index 2, so
        // its value goes to bytes 40 to 59. The 27 tags cover 540 bytes, and their order must
        // follow the fields of R11103. A tag that is not listed is passed over.
        for (size_t k = 0; k < std::size(kR11103Tags); ++k)
            if (kR11103Tags[k] == tag)  // a longer value is cut to the field, never into the next one
                wtCopyField(reinterpret_cast<char*>(R11103) + 20 * k, 20, v);
    });
}

WTRequestText WTStockSlots::request11110(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078,
                                         Text s1247, int32_t type) {
    return encrypted(wtRequestText(11110, A, loginhead(),
                                   {{"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                    {"1041", s1041}, {"1078", s1078}, {"1247", s1247}}),
                     kWTRequestBuffer).tags(TYPE11110, type);
}

// The overloads differ only by the leading s1026, so the number of arguments alone picks the
// variant. Both tag TYPE11110 and are answered in Str1061, so the slots do not tell which of the
// two was sent.
WTRequestText WTStockSlots::request11110(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041,
                                         Text s1078, Text s1247, int32_t type) {
    return encrypted(wtRequestText(11110, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003},
                                    {"1036", s1036}, {"1041", s1041}, {"1078", s1078}, {"1247", s1247}}),
                     kWTRequestBuffer).tags(TYPE11110, type);
}

void WTStockSlots::ExplanFix11111String(const char* p, int32_t len) { wt::readOneValue(p, len, 1061, Str1061); }

// The parameters follow the order in which the fields are written, not the order of the tags. All
// seven share one type, so two swapped arguments still compile and send a different cancel.
WTRequestText WTStockSlots::request11114(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019,
                                         Text s1003) {
    return encrypted(wtRequestText(11114, B, loginhead(),
                                   {{"1212", s1212}, {"1036", s1036}, {"1037", s1037}, {"1026", s1026},
                                    {"1042", s1042}, {"1019", s1019}, {"1003", s1003}}),
                     kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11115String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, WTCD1208); }

WTRequestText WTStockSlots::request11116(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041,
                                         Text s1029, Text s1040, int32_t type) {
    std::string t = wtRequestText(11116, A, loginhead(),
                                  {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                   {"1041", s1041}, {"1029", s1029}, {"1040", s1040}});
    // EntrustType comes from the same 1026 text the order carries, so the tag cannot differ from
    // what was sent: an order with 1026 "2" tags 2.
    return encrypted(t, kWTRequestBuffer).tags(TYPE11116, type).tags(EntrustType, ns::intValue(s1026));
}

void WTStockSlots::ExplanFix11117String(const char* p, int32_t len) { wt::readOneValue(p, len, 1042, GPWT1042); }

// Sends 1213 in the place where request11116 sends 1041, and tags TYPE12014 alone, so this order
// gives EntrustType no new value.
WTRequestText WTStockSlots::request12014(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1213,
                                         Text s1029, Text s1040, int32_t type) {
    return encrypted(wtRequestText(12014, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003},
                                    {"1036", s1036}, {"1213", s1213}, {"1029", s1029}, {"1040", s1040}}),
                     kWTRequestBuffer).tags(TYPE12014, type);
}

// Cleared first, like every one-value reply: a reply without the tag must not show an earlier order's number.
void WTStockSlots::ExplanFix12015String(const char* p, int32_t len) { wt::readOneValue(p, len, 1042, RETURN12015_1042); }

// Neither a direction (1026) nor a caller's type is taken here, so the number read into QZXQ1042
// is all this exchange leaves in the slots.
WTRequestText WTStockSlots::request12020(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040) {
    return encrypted(wtRequestText(12020, B, loginhead(),
                                   {{"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                    {"1041", s1041}, {"1040", s1040}}),
                     kWTRequestBuffer);
}

void WTStockSlots::ExplanFix12021String(const char* p, int32_t len) { wt::readOneValue(p, len, 1042, QZXQ1042); }

// Unlike the other orders here it sends no 1003, and it adds 1059 and 1347 at the end.
WTRequestText WTStockSlots::request12072(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040,
                                         Text s1059, Text s1347) {
    return encrypted(wtRequestText(12072, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                    {"1041", s1041}, {"1040", s1040}, {"1059", s1059}, {"1347", s1347}}),
                     kWTRequestBuffer);
}

void WTStockSlots::ExplanFix12073String(const char* p, int32_t len) { wt::readOneValue(p, len, 1042, GFZRWT1042); }

// ---- paged queries -------------------------------------------------------------------------------

WTRequestText WTStockSlots::request11132(Text s1206, Text s1277, Text s1036, Text s1026) {
    return encrypted(
        wtRequestText(11132, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11133String(const char* p, int32_t len) {
    // The paged decoders share this pattern: the record list, the slot for the server's total, the
    // column layout from the login, and the tags of the fixed columns. The total counts the whole
    // query, so it can be larger than the number of records in one page.
    wt::readPagedTable(p, len, JYCD11132, JYCDCOUNT, Headers11133,
                       {1003, 1019, 1026, 1036, 1037, 1039, 1040, 1041, 1042}, wt::noExtra);
}

WTRequestText WTStockSlots::request11134(Text s1206, Text s1277, Text s1036, Text s1026) {
    return encrypted(
        wtRequestText(11134, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11135String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, DRWT11134, DRWTCOUNT, Headers11135,
                       {1026, 1036, 1037, 1039, 1040, 1041, 1042, 1043, 1047, 1048}, wt::noExtra);
}

// Puts 1022 and 1023 ahead of the 1206 and 1277 that request11134 begins with. No 1036 or 1026
// follows, so this query cannot be narrowed to one code or direction.
WTRequestText WTStockSlots::request11136(Text s1022, Text s1023, Text s1206, Text s1277) {
    return encrypted(
        wtRequestText(11136, B, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11137String(const char* p, int32_t len) {
    // The fixed columns are those of reply 11135 with 1038 added.
    wt::readPagedTable(p, len, LSWT11136, LSWTCOUNT, Headers11137,
                       {1026, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1047, 1048}, wt::noExtra);
}

WTRequestText WTStockSlots::request11140(Text s1206, Text s1277, Text s1217, Text s1036, Text s1026) {
    return encrypted(wtRequestText(11140, A, loginhead(),
                                   {{"1206", s1206}, {"1277", s1277}, {"1217", s1217}, {"1036", s1036},
                                    {"1026", s1026}}),
                     kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11141String(const char* p, int32_t len) {
    // Compared with the historical trades of reply 11143, the fixed columns have 1027 and 1294 but
    // not 1045.
    wt::readPagedTable(p, len, DRCJ11140, DRCJCOUNT, Headers11141, {1026, 1027, 1036, 1037, 1046, 1047, 1048, 1294},
                       wt::noExtra);
}

WTRequestText WTStockSlots::request11142(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036,
                                         Text s1026) {
    // After 1022 and 1023 come the five fields of request11140, in the same order.
    return encrypted(wtRequestText(11142, A, loginhead(),
                                   {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                    {"1217", s1217}, {"1036", s1036}, {"1026", s1026}}),
                     kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11143String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, LSCJ11142, LSCJCOUNT, Headers11143, {1026, 1036, 1037, 1045, 1046, 1047, 1048},
                       wt::noExtra);
}

WTRequestText WTStockSlots::request11146(Text s1019, Text s1036, Text s1206, Text s1277, int32_t type) {
    return encrypted(
        wtRequestText(11146, A, loginhead(), {{"1019", s1019}, {"1036", s1036}, {"1206", s1206}, {"1277", s1277}}),
        kWTRequestBuffer).tags(TYPE11146, type);
}

void WTStockSlots::ExplanFix11147String(const char* p, int32_t len) {
    // Both are emptied here because the callback below writes them only when their tags turn up;
    // otherwise a reply without holdings would still show the values of an earlier one.
    GFCX1061.clear();
    GFCX1019.clear();
    wt::readPagedTable(p, len, CGMX11146, CGMXCOUNT, Headers11147,
                       {1036, 1037, 1060, 1061, 1062, 1064, 1091, 1181, 1320}, [this](int tag, const std::string& v) {
                           // Plain overwriting, so with three holdings that carry 1061 the third
                           // one's value stays. 1061 is also one of the fixed columns while 1019
                           // is not, which is why 1019 needs a slot of its own.
                           if (tag == 1061) GFCX1061 = v;
                           if (tag == 1019) GFCX1019 = v;
                       });
}

WTRequestText WTStockSlots::request11148(Text s1022, Text s1023, Text s1206, Text s1277) {
    return encrypted(
        wtRequestText(11148, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kWTRequestBuffer);
}

void WTStockSlots::ExplanFix11149String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, XGPH11148, COUNT11149, Headers11149, {1036, 1037, 1056, 1057, 1058}, wt::noExtra);
}

WTRequestText WTStockSlots::request12074(Text s1206, Text s1277, Text s1036, Text s1026) {
    return encrypted(
        wtRequestText(12074, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kWTRequestBuffer);
}

// Reads its table step by step instead of through readPagedTable, with the same choice between the
// login's layout and fixed tags.
void WTStockSlots::ExplanFix12075String(const char* p, int32_t len) {
    GFZR12074.clear();
    FieldCursor c{p, len};
    // Seven bytes are the five of "1289=" and two more. The list is already empty at this point,
    // so a reply that does not open with the count shows no rows of an earlier query.
    if (len < 7 || !c.startsWith("1289=")) return;
    // Skips the five characters of the tag, so "1289=25" gives 25.
    GFZRCOUNT = wt::leadingInt(c.text().substr(5));
    // Steps past the count, so that the list starts at the first record's field and 1289 is not
    // taken for a column.
    c.next();
    // Decided once for the whole reply: newRecord and the field reader below both go by this flag,
    // and a record must be filled the way it was made.
    const bool layout = !Headers12075.empty();
    wt::readList(
        c, nullptr, [&] { return wt::newRecord<MarketInquiryList>(layout); },
        [&](std::shared_ptr<MarketInquiryList>& r, const FieldCursor& f) {
            // With a layout the fields are appended in the order they arrive, each under its tag
            // as text; without one, setTag files the value by the tag's number.
            if (layout) r->appendField(std::to_string(f.tag()), f.value());
            else r->setTag(f.tag(), f.value());
        },
        [&](std::shared_ptr<MarketInquiryList>& r) { GFZR12074.push_back(r); });
}

WTReplyDecoders<WTStockSlots> WTStockSlots::replyDecoders() {
    // Static, so that what is returned can refer to the table after the call. Decoders are found
    // by reply number, so a new reply needs a row here as well as its method.
    static constexpr WTReplyDecoder<WTStockSlots> table[] = {
        {11103, &WTStockSlots::ExplanFix11103String},
        {11111, &WTStockSlots::ExplanFix11111String},
        {11115, &WTStockSlots::ExplanFix11115String},
        {11117, &WTStockSlots::ExplanFix11117String},
        {11133, &WTStockSlots::ExplanFix11133String},
        {11135, &WTStockSlots::ExplanFix11135String},
        {11137, &WTStockSlots::ExplanFix11137String},
        {11141, &WTStockSlots::ExplanFix11141String},
        {11143, &WTStockSlots::ExplanFix11143String},
        {11147, &WTStockSlots::ExplanFix11147String},
        {11149, &WTStockSlots::ExplanFix11149String},
        {12015, &WTStockSlots::ExplanFix12015String},
        {12021, &WTStockSlots::ExplanFix12021String},
        {12073, &WTStockSlots::ExplanFix12073String},
        {12075, &WTStockSlots::ExplanFix12075String},
    };
    return table;
}
