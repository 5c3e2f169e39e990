/*
 * Builds the encrypted request texts for capital queries, transfers and fund accounts, and decodes
 * their replies into the slots of this class. Each decoder carries the number one above its
 * request, so 11104 is answered by 11105. A request joins the login head with its numbered fields
 * and encrypts the result; its reply reaches the matching decoder through the table at the end.
 * Decoders store into members that later replies of the same number write again, so a reader who
 * needs older values has to copy them.
 */
#include "trade/WTCapitalSlots.h"

#include "foundation/number.h"
#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

namespace {
// The head form is fixed per request: 11104, 11122, 11124 and 11130 use A, the other requests here
// use B.
constexpr auto A = WTHeadForm::A;
constexpr auto B = WTHeadForm::B;
}  // namespace

// ---- capital, transfers, bank list ----------------------------------------------------------------

WTRequestText WTCapitalSlots::request11104(Text s1028, Text s1234, int32_t type) {
    // `type` is not among the fields of the text; it only travels with the request object as a
    // tag.
    return encrypted(wtRequestText(11104, A, loginhead(), {{"1028", s1028}, {"1234", s1234}}), kWTRequestBuffer)
        .tags(TYPE11104, type);
}

void WTCapitalSlots::ExplanFix11105String(const char* p, int32_t len) {
    // Clears the earlier results first, so a reply without records does not leave old amounts
    // standing.
    ZJYE1078.clear();
    ZCCX11104.clear();
    // Decided once before reading, so that creating a record and filling it follow the same choice
    // for the whole reply.
    const bool layout = !Headers11105.empty();
    std::shared_ptr<CapitalTableList> r;
    // The three callbacks share `r`: the first makes a new record, the second fills it, the third
    // stores it. A new object each time keeps later fields out of records already in the list.
    wt::readNumbered(
        p, len, [&](int) { r = wt::newRecord<CapitalTableList>(layout); },
        [&](const FieldCursor& f) {
            int tag = f.tag();
            if (layout) {
                // With a layout each field is kept under its tag number as text; without one only
                // the five listed tags are kept.
                r->appendField(std::to_string(tag), f.value());
            } else if (wt::contains({1028, 1065, 1077, 1078, 1087}, tag)) {
                r->setTag(tag, f.value());
                // Set only when there is no layout, and the last record wins: two records with
                // 50.00 and 70.00 leave "70.00".
                if (tag == 1078) ZJYE1078 = f.value();
            }
        },
        [&](int) { ZCCX11104.push_back(r); });
}

WTRequestText WTCapitalSlots::request11122(Text s1193, Text s1186, Text s1031, Text s1189, Text s1192, Text s1028,
                                           int32_t type) {
    std::string t = wtRequestText(11122, A, loginhead(),
                                  {{"1193", s1193}, {"1186", s1186}, {"1031", s1031}, {"1189", s1189}, {"1192", s1192},
                                   {"1028", s1028}});
    // The transfer kind goes out as field 1193 and is also tagged as a number, so it can be read
    // from the request without parsing the encrypted text.
    return encrypted(t, kWTRequestBuffer).tags(TYPE11122, type).tags(TransferType, ns::intValue(s1193));
}

// Field 1208 also answers 12094 and 12100; each of the three has its own slot, so one result does
// not overwrite another.
void WTCapitalSlots::ExplanFix11123String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, YZZZ1208); }

WTRequestText WTCapitalSlots::request11124(Text s1186, Text s1022, Text s1023, Text s1206, Text s1277, Text s1028) {
    return encrypted(wtRequestText(11124, A, loginhead(),
                                   {{"1186", s1186}, {"1022", s1022}, {"1023", s1023}, {"1206", s1206},
                                    {"1277", s1277}, {"1028", s1028}}),
                     kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix11125String(const char* p, int32_t len) {
    // Without a layout the block runs to its end field, however many records it declares.
    wt::readPagedTable(p, len, ZZCX11124, ZZCXCOUNT, Headers11125,
                       {1028, 1042, 1083, 1187, 1191, 1192, 1193, 1195, 1196, 1274}, wt::noExtra, 1000);
}

WTRequestText WTCapitalSlots::request11126(Text s1186, Text s1031, Text s1189, Text s1028) {
    return encrypted(
        wtRequestText(11126, B, loginhead(), {{"1186", s1186}, {"1031", s1031}, {"1189", s1189}, {"1028", s1028}}),
        kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix11127String(const char* p, int32_t len) { wt::readOneValue(p, len, 1194, YHYE1194); }

WTRequestText WTCapitalSlots::request11130(int32_t type) {
    // Appends the byte 0x01 to the login head by hand, as no fields follow. request12092 has no
    // fields either but sends the head unchanged, so the two are not interchangeable.
    return encrypted(wtRequestText(11130, A, loginhead() + "\x01", {}), kWTRequestBuffer).tags(TYPE11130, type);
}

void WTCapitalSlots::ExplanFix11131String(const char* p, int32_t len) {
    CXBA11130.clear();
    // The six lists are filled next to the records and must be emptied with them, or their entries
    // would pile up from reply to reply.
    for (auto* l : {&Array1186, &Array1187, &Array1303, &Array1339, &Array1340, &Array1028}) l->clear();
    std::shared_ptr<TransferList> r;
    wt::readNumbered(
        p, len, [&](int) { r = std::make_shared<TransferList>(); },
        [&](const FieldCursor& f) {
            int tag = f.tag();
            std::string v = f.value();
            switch (tag) {
                // Tags 1186, 1187 and 1303 go both into the record and into their list; 1339, 1340
                // and 1028 go into their lists only. A list grows only when the field is present,
                // so equal indexes belong to one record only if every record carries that field.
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

// Takes the same five fields as request12096 but in another order. All are of type Text, so
// arguments in the wrong order still compile.
WTRequestText WTCapitalSlots::request11150(Text s1022, Text s1023, Text s1028, Text s1206, Text s1277) {
    return encrypted(wtRequestText(11150, B, loginhead(),
                                   {{"1022", s1022}, {"1023", s1023}, {"1028", s1028}, {"1206", s1206},
                                    {"1277", s1277}}),
                     kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix11151String(const char* p, int32_t len) {
    wt::readPagedTable(p, len, ZJLS11150, ZJLSCOUNT, Headers11151, {1045, 1047, 1080, 1081, 1083}, wt::noExtra);
}

// ---- multi-bank fund accounts -----------------------------------------------------------------------

WTRequestText WTCapitalSlots::request12092() {
    return encrypted(wtRequestText(12092, B, loginhead(), {}), kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix12093String(const char* p, int32_t len) {
    // The list is emptied here, before the reader fills it and the count.
    ZJDB12093.clear();
    FieldCursor c{p, len};
    wt::readGenericList(c, ZJDB12093, &COUNT12093, true);
}

WTRequestText WTCapitalSlots::request12094(Text s1405, Text s1406, Text s1192, Text s1028, Text s1031) {
    return encrypted(wtRequestText(12094, B, loginhead(),
                                   {{"1405", s1405}, {"1406", s1406}, {"1192", s1192}, {"1028", s1028},
                                    {"1031", s1031}}),
                     kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix12095String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, ZJDB1208); }

WTRequestText WTCapitalSlots::request12096(Text s1028, Text s1022, Text s1023, Text s1206, Text s1277) {
    return encrypted(wtRequestText(12096, B, loginhead(),
                                   {{"1028", s1028}, {"1022", s1022}, {"1023", s1023}, {"1206", s1206},
                                    {"1277", s1277}}),
                     kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix12097String(const char* p, int32_t len) {
    wt::readTotalledList(p, len, LSZJ12097, COUNT12097);
}

WTRequestText WTCapitalSlots::request12098(Text s1028, Text s1206, Text s1277) {
    return encrypted(wtRequestText(12098, B, loginhead(), {{"1028", s1028}, {"1206", s1206}, {"1277", s1277}}),
                     kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix12099String(const char* p, int32_t len) {
    wt::readTotalledList(p, len, DRDB12099, COUNT12099);
}

WTRequestText WTCapitalSlots::request12100(Text s1406, Text s1028, Text s1031) {
    return encrypted(wtRequestText(12100, B, loginhead(), {{"1406", s1406}, {"1028", s1028}, {"1031", s1031}}),
                     kWTRequestBuffer);
}

void WTCapitalSlots::ExplanFix12101String(const char* p, int32_t len) { wt::readOneValue(p, len, 1208, ZJGJ1208); }

WTReplyDecoders<WTCapitalSlots> WTCapitalSlots::replyDecoders() {
    // A decoder has to be entered here under its reply number to be found through this table. The
    // array is static, so it outlives the call that returns it.
    static constexpr WTReplyDecoder<WTCapitalSlots> table[] = {
        {11105, &WTCapitalSlots::ExplanFix11105String},
        {11123, &WTCapitalSlots::ExplanFix11123String},
        {11125, &WTCapitalSlots::ExplanFix11125String},
        {11127, &WTCapitalSlots::ExplanFix11127String},
        {11131, &WTCapitalSlots::ExplanFix11131String},
        {11151, &WTCapitalSlots::ExplanFix11151String},
        {12093, &WTCapitalSlots::ExplanFix12093String},
        {12095, &WTCapitalSlots::ExplanFix12095String},
        {12097, &WTCapitalSlots::ExplanFix12097String},
        {12099, &WTCapitalSlots::ExplanFix12099String},
        {12101, &WTCapitalSlots::ExplanFix12101String},
    };
    return table;
}
