/*
 * Builds the request texts of margin trading and decodes their replies into the slots of
 * WTMarginResults. A request operation writes nothing to the wire: it joins its fields to the
 * session head and hands back a WTRequestText for the engine's call to take. The answer to request
 * R arrives as R + 1, and the decoder listed for it in replyDecoders fills the slots named after
 * R, so reply 12135 lands in Fun12134No1042. Decoders leave the TYPE slots alone, so these still
 * read the latest caller's tag when the answer is decoded.
 */
#include "trade/WTMarginSlots.h"

#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

namespace {
// Every request below passes this one name, so a change here changes the head of all of them.
constexpr auto A = WTHeadForm::A;
}

// ---- one-value results ----------------------------------------------------------------------------
// The caller tags are kept before the text is sent.

WTRequestText WTMarginSlots::request12134(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041,
                                          Text s1040, int32_t type) {
    // Written while the request is being made, not through WTRequestText::tags, so the slot reads
    // the new type even before the engine's call has taken the text.
    TYPE12134 = type;
    // Each parameter goes under the tag in its own name. All of them are Text, so the compiler
    // does not notice two swapped arguments, here or in the calls.
    return encrypted(wtRequestText(12134, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003},
                                    {"1036", s1036}, {"1041", s1041}, {"1040", s1040}}),
                     kWTRequestBuffer);
}

// Replies 12027 and 12151 are read by the same tag 1042. Each has a slot of its own, so an answer
// to one of the three requests does not overwrite another's.
void WTMarginSlots::ExplanFix12135String(const char* p, int32_t len) {
    wt::readOneValue(p, len, 1042, Fun12134No1042);
}

// Carries the fields of 12134 without 1003 and with 1028 and 1558 at the end. The arguments
// therefore shift from the fourth on: it is 1036 here and 1003 there.
WTRequestText WTMarginSlots::request12026(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040,
                                          Text s1028, Text s1558, int32_t type) {
    TYPE12026 = type;
    return encrypted(wtRequestText(12026, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                    {"1041", s1041}, {"1040", s1040}, {"1028", s1028}, {"1558", s1558}}),
                     kWTRequestBuffer);
}

void WTMarginSlots::ExplanFix12027String(const char* p, int32_t len) {
    wt::readOneValue(p, len, 1042, Fun12026No1042);
}

// Takes no type and keeps no caller tag, unlike the two requests above.
WTRequestText WTMarginSlots::request12124(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1028) {
    return encrypted(wtRequestText(12124, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                    {"1041", s1041}, {"1028", s1028}}),
                     kWTRequestBuffer);
}

// Two values come in one reply, so its fields are walked once instead of being read by
// readOneValue.
void WTMarginSlots::ExplanFix12125String(const char* p, int32_t len) {
    // Both are emptied first: a reply with 1462 but no 1568 then leaves Fun12124No1568 empty
    // rather than showing the value of an earlier reply.
    Fun12124No1462.clear();
    Fun12124No1568.clear();
    wt::readNumberedFields(p, len, [this](int tag, const std::string& v) {
        // Each match assigns anew, so the last one wins: 1462=100 followed by 1462=200 leaves
        // "200". Other tags are passed over, and the values stay text.
        if (tag == 1462) Fun12124No1462 = v;
        if (tag == 1568) Fun12124No1568 = v;
    });
}

// Here 1042 is an input, the tag that replies 12135, 12027 and 12151 are read by. Nothing is taken
// from their slots; the caller passes the value it means.
WTRequestText WTMarginSlots::request12136(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019,
                                          Text s1003) {
    return encrypted(wtRequestText(12136, A, loginhead(),
                                   {{"1212", s1212}, {"1036", s1036}, {"1037", s1037}, {"1026", s1026},
                                    {"1042", s1042}, {"1019", s1019}, {"1003", s1003}}),
                     kWTRequestBuffer);
}

void WTMarginSlots::ExplanFix12137String(const char* p, int32_t len) {
    wt::readOneValue(p, len, 1208, Fun12136No1208);
}

WTRequestText WTMarginSlots::request12150(Text s1026, Text s1021, Text s1019, Text s1036, Text s1040, int32_t type) {
    TYPE12150 = type;
    return encrypted(wtRequestText(12150, A, loginhead(),
                                   {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                    {"1040", s1040}}),
                     kWTRequestBuffer);
}

void WTMarginSlots::ExplanFix12151String(const char* p, int32_t len) {
    wt::readOneValue(p, len, 1042, Fun12150No1042);
}

// ---- lists ---------------------------------------------------------------------------------------

WTRequestText WTMarginSlots::request12140(Text s1206, Text s1277, Text s1036, Text s1026) {
    // The fields are the same four as in 12138 and 12050, so only the function number tells the
    // requests apart, and with it which NSMU and COUNT slots the answer fills.
    return encrypted(
        wtRequestText(12140, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kWTRequestBuffer);
}

// Sends neither 1206 nor 1277, like 12122. The replies to these two are the lists counted by their
// own records instead of the server's total.
WTRequestText WTMarginSlots::request12132(Text s1028, Text s1234) {
    return encrypted(wtRequestText(12132, A, loginhead(), {{"1028", s1028}, {"1234", s1234}}), kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12130(Text s1206, Text s1277, Text s1036, Text s1019, int32_t type) {
    // The only list request that keeps a caller tag. 12028 sends the same four fields without one.
    TYPE12130 = type;
    return encrypted(
        wtRequestText(12130, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1019", s1019}}),
        kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12138(Text s1206, Text s1277, Text s1036, Text s1026) {
    return encrypted(
        wtRequestText(12138, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kWTRequestBuffer);
}

// 1217 comes last here, but ahead of 1036 and 1026 in 12146, so an argument list cannot be carried
// over by just adding 1022 and 1023 in front.
WTRequestText WTMarginSlots::request12142(Text s1206, Text s1277, Text s1036, Text s1026, Text s1217) {
    return encrypted(wtRequestText(12142, A, loginhead(),
                                   {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026},
                                    {"1217", s1217}}),
                     kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12122(Text s1028) {
    return encrypted(wtRequestText(12122, A, loginhead(), {{"1028", s1028}}), kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12126(Text s1206, Text s1277, Text s1028) {
    return encrypted(wtRequestText(12126, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1028", s1028}}),
                     kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12028(Text s1206, Text s1277, Text s1036, Text s1019) {
    return encrypted(
        wtRequestText(12028, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1019", s1019}}),
        kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12050(Text s1206, Text s1277, Text s1036, Text s1026) {
    return encrypted(
        wtRequestText(12050, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kWTRequestBuffer);
}

// Same parameters in the same order as 12144; the two differ in the function number and so in the
// slots their answers fill.
WTRequestText WTMarginSlots::request12024(Text s1022, Text s1023, Text s1206, Text s1277) {
    return encrypted(
        wtRequestText(12024, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12154(Text s1206, Text s1277) {
    return encrypted(wtRequestText(12154, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12152(Text s1206, Text s1277) {
    return encrypted(wtRequestText(12152, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12144(Text s1022, Text s1023, Text s1206, Text s1277) {
    return encrypted(
        wtRequestText(12144, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request13082(Text s1206, Text s1277) {
    return encrypted(wtRequestText(13082, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kWTRequestBuffer);
}

WTRequestText WTMarginSlots::request12146(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036,
                                          Text s1026) {
    return encrypted(wtRequestText(12146, A, loginhead(),
                                   {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                    {"1217", s1217}, {"1036", s1036}, {"1026", s1026}}),
                     kWTRequestBuffer);
}

// The fields of 12126 with 1022 and 1023 put in front.
WTRequestText WTMarginSlots::request12148(Text s1022, Text s1023, Text s1206, Text s1277, Text s1028) {
    return encrypted(wtRequestText(12148, A, loginhead(),
                                   {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                    {"1028", s1028}}),
                     kWTRequestBuffer);
}

// Defines one decoder by pasting both numbers into names: (12025, 12024) gives
// ExplanFix12025String, which fills NSMU12024 and COUNT12024. The count is the server's total, so
// it need not equal the number of records in the list.
#define WT_MARGIN_TOTALLED(reply, request)                                      \
    void WTMarginSlots::ExplanFix##reply##String(const char* p, int32_t len) { \
        wt::readTotalledList(p, len, NSMU##request, COUNT##request);           \
    }
// In each pair the reply is the request plus one. The compiler does not check this: (12141, 12138)
// would compile and put the answer to 12140 into the slots of 12138.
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
void WTMarginSlots::ExplanFix12123String(const char* p, int32_t len) {
    // List and count are reset together before reading, so that a reply the reader cannot use does
    // not leave the previous records standing beside a count of 0.
    NSMU12122.clear();
    COUNT12122 = 0;
    FieldCursor c{p, len};
    wt::readGenericList(c, NSMU12122, &COUNT12122);
}

// Works as 12123 does, on the slots of 12132.
void WTMarginSlots::ExplanFix12133String(const char* p, int32_t len) {
    NSMU12132.clear();
    COUNT12132 = 0;
    FieldCursor c{p, len};
    wt::readGenericList(c, NSMU12132, &COUNT12132);
}

WTReplyDecoders<WTMarginSlots> WTMarginSlots::replyDecoders() {
    // A new decoder needs its row here to be found through this table. Number and method are not
    // checked against each other: 12139 beside ExplanFix12141String would compile and store the
    // answer to 12138 in NSMU12140. Being static, the table outlives the call.
    static constexpr WTReplyDecoder<WTMarginSlots> table[] = {
        {12025, &WTMarginSlots::ExplanFix12025String},
        {12027, &WTMarginSlots::ExplanFix12027String},
        {12029, &WTMarginSlots::ExplanFix12029String},
        {12051, &WTMarginSlots::ExplanFix12051String},
        {12123, &WTMarginSlots::ExplanFix12123String},
        {12125, &WTMarginSlots::ExplanFix12125String},
        {12127, &WTMarginSlots::ExplanFix12127String},
        {12131, &WTMarginSlots::ExplanFix12131String},
        {12133, &WTMarginSlots::ExplanFix12133String},
        {12135, &WTMarginSlots::ExplanFix12135String},
        {12137, &WTMarginSlots::ExplanFix12137String},
        {12139, &WTMarginSlots::ExplanFix12139String},
        {12141, &WTMarginSlots::ExplanFix12141String},
        {12143, &WTMarginSlots::ExplanFix12143String},
        {12145, &WTMarginSlots::ExplanFix12145String},
        {12147, &WTMarginSlots::ExplanFix12147String},
        {12149, &WTMarginSlots::ExplanFix12149String},
        {12151, &WTMarginSlots::ExplanFix12151String},
        {12153, &WTMarginSlots::ExplanFix12153String},
        {12155, &WTMarginSlots::ExplanFix12155String},
        {13083, &WTMarginSlots::ExplanFix13083String},
    };
    return table;
}
