// Request operations of the trade functions: one protocol text per function, sent encrypted through
// requestCBase, or as a plain packet in the verification phase and for the two long forms.
#include <cstdio>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"

namespace {
// The limit counts the text plus one byte, so sendPlainText would accept at most 1023 bytes under
// it. Some form C texts are sent with it too, such as 13010, 13074, 13080 and 12120, so look at
// each call for its limit instead of deriving it from the head form.
constexpr size_t kBuffer = 1024;     // request buffer of the head forms A and B
// Every sendPlainText call below passes this limit, and so do the sendRequestText calls of 12056,
// 12058, 13006 and 13008. A text of 511 bytes still passes in sendPlainText, one of 512 is
// refused.
constexpr size_t kLoginBuffer = 512;  // request buffer of the login-phase texts
// The head form and the head string go together: requests with A or B pass loginhead(), some with
// one more 0x01 behind it, while requests with C pass an empty string. Change both arguments
// together when a request moves to another form.
constexpr auto A = WTHeadForm::A;
constexpr auto B = WTHeadForm::B;
constexpr auto C = WTHeadForm::C;
}  // namespace

// Checks the length, logs a redacted copy and hands the raw bytes to sendRequest as a plain
// packet. False means that nothing was sent; true means only that the packet was handed over,
// since no result of sendRequest is looked at and the reply is not awaited here.
bool TradeDataEngine::sendPlainText(const std::string& text, size_t bufferSize) {
    // The extra byte reserves room for a terminator, although only size() bytes go out below. With
    // a limit of 512, a text of 511 bytes gives 512 and passes, while 512 bytes give 513 and are
    // refused. Nothing is ever cut short, because a truncated text would lose its last fields.
    if (text.size() + 1 > bufferSize) {
        ns::Log("WT request too long (%zu bytes): not sent", text.size());
        return false;
    }
    // Only the redacted copy may reach the log, because the text itself holds the values of the
    // caller. The temporary string lives until the Log call returns, so its c_str() is valid for
    // that call.
    ns::Log("WT request: %s", wtRedactedText(text).c_str());
    // The length is passed explicitly and leaves out the terminator. The cast to int32_t cannot
    // overflow for the limits used here, as the check above has already bounded the size.
    sendRequest(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), WT_PACKTYPE_PLAIN, nullptr);
    return true;
}

// Stores the caller tag only once the text went out, so a refused request leaves the screen's last tag.
#define WT_SEND_TAGGED(text, size, slot, value) \
    do {                                        \
        if (!sendRequestText(text, size)) return false; \
        slot = value;                           \
        return true;                            \
    } while (0)

// WT_SEND_TAGGED returns from the method on both paths, so a statement placed after it would never
// run. A request that has to remember more than one value writes the steps out instead, as
// request11116 does. The slot here is SearchHQType, which does not carry the function number.
bool TradeDataEngine::request11102(Text s1003, Text s1036, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11102, A, loginhead(), {{"1003", s1003}, {"1036", s1036}}), kBuffer, SearchHQType,
                   type);
}

// The type is not part of the text; it is only kept in TYPE11104 after a successful send.
// request12132 lists the same two fields but keeps no tag.
bool TradeDataEngine::request11104(Text s1028, Text s1234, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11104, A, loginhead(), {{"1028", s1028}, {"1234", s1234}}), kBuffer, TYPE11104, type);
}

// Has no caller tag, so the result of sendRequestText is passed straight on and no member is
// written here.
bool TradeDataEngine::request11106(Text s1032) {
    return sendRequestText(wtRequestText(11106, B, loginhead(), {{"1032", s1032}}), kBuffer);
}

// This overload leaves field 1026 out of the text. It is told apart from the next one by the
// number of arguments alone, and as the arguments before type are all Text, a shifted or swapped
// value still compiles.
bool TradeDataEngine::request11110(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078, Text s1247,
                                   int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11110, A, loginhead(),
                                 {{"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036}, {"1041", s1041},
                                  {"1078", s1078}, {"1247", s1247}}),
                   kBuffer, TYPE11110, type);
}

// The form with 1026 as its first field; the other seven follow in the same order as above. Both
// overloads write TYPE11110, so the slot tells which caller sent last but not which of the two
// forms was used.
bool TradeDataEngine::request11110(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078,
                                   Text s1247, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11110, A, loginhead(),
                                 {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                  {"1041", s1041}, {"1078", s1078}, {"1247", s1247}}),
                   kBuffer, TYPE11110, type);
}

// Lists the same seven fields as request12136, but under head form B where that one uses A. A
// change to the field list of one does not reach the other.
bool TradeDataEngine::request11114(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019,
                                   Text s1003) {
    return sendRequestText(wtRequestText(11114, B, loginhead(),
                                         {{"1212", s1212}, {"1036", s1036}, {"1037", s1037}, {"1026", s1026},
                                          {"1042", s1042}, {"1019", s1019}, {"1003", s1003}}),
                           kBuffer);
}

// Remembers two things about the request that went out: the caller's type, and the number read
// from field 1026. Both are written only after the send succeeded, so after a refusal they still
// describe the previous request together.
bool TradeDataEngine::request11116(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1029,
                                   Text s1040, int32_t type) {
    std::string t = wtRequestText(11116, A, loginhead(),
                                  {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                   {"1041", s1041}, {"1029", s1029}, {"1040", s1040}});
    // This return has to come before the two assignments; with the order reversed, a refused text
    // would overwrite the tags of the request sent before it.
    if (!sendRequestText(t, kBuffer)) return false;
    TYPE11116 = type;
    // Derived from the same argument that went into the text, so the stored number and the sent
    // field cannot disagree: with "1" in s1026 the text carries 1026=1 and EntrustType becomes 1.
    EntrustType = ns::intValue(s1026);
    return true;
}

// Follows the same pattern as request11116: build, send, then store the type and a number taken
// from one of the fields, here 1193.
bool TradeDataEngine::request11122(Text s1193, Text s1186, Text s1031, Text s1189, Text s1192, Text s1028,
                                   int32_t type) {
    std::string t = wtRequestText(11122, A, loginhead(),
                                  {{"1193", s1193}, {"1186", s1186}, {"1031", s1031}, {"1189", s1189}, {"1192", s1192},
                                   {"1028", s1028}});
    if (!sendRequestText(t, kBuffer)) return false;
    TYPE11122 = type;
    // TransferType is shared state of the engine and holds the value of the last request that was
    // accepted, not one value per request. A second call replaces it even if the first has not
    // been answered yet.
    TransferType = ns::intValue(s1193);
    return true;
}

// All six values are plain Text arguments and go out as given; nothing is checked or filled in
// here, so ranges and formats are up to the caller.
bool TradeDataEngine::request11124(Text s1186, Text s1022, Text s1023, Text s1206, Text s1277, Text s1028) {
    return sendRequestText(wtRequestText(11124, A, loginhead(),
                                         {{"1186", s1186}, {"1022", s1022}, {"1023", s1023}, {"1206", s1206},
                                          {"1277", s1277}, {"1028", s1028}}),
                           kBuffer);
}

// Uses four of the six fields of request11122, without 1193 and 1192, and leaves TYPE11122 and
// TransferType as they are.
bool TradeDataEngine::request11126(Text s1186, Text s1031, Text s1189, Text s1028) {
    return sendRequestText(
        wtRequestText(11126, B, loginhead(), {{"1186", s1186}, {"1031", s1031}, {"1189", s1189}, {"1028", s1028}}),
        kBuffer);
}

// There are no fields to add, and the head is given one more 0x01 at its end. request12052 does
// the same, while request12092, also without fields, passes the head unchanged, so the separator
// belongs to the single request and not to the empty field list.
bool TradeDataEngine::request11130(int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11130, A, loginhead() + "\x01", {}), kBuffer, TYPE11130, type);
}

// The same field list and head form serve 11134, 12074, 12140, 12138 and 12050 as well; only the
// function number in the text tells these requests apart.
bool TradeDataEngine::request11132(Text s1206, Text s1277, Text s1036, Text s1026) {
    return sendRequestText(
        wtRequestText(11132, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kBuffer);
}

bool TradeDataEngine::request11134(Text s1206, Text s1277, Text s1036, Text s1026) {
    return sendRequestText(
        wtRequestText(11134, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kBuffer);
}

// Lists the four fields of request11148 and request11912, but with head form B instead of A.
bool TradeDataEngine::request11136(Text s1022, Text s1023, Text s1206, Text s1277) {
    return sendRequestText(
        wtRequestText(11136, B, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kBuffer);
}

// Field 1217 stands before 1036 and 1026 here, whereas request12142 takes the same five values
// with 1217 last. Arguments copied from one call to the other would compile and land in the wrong
// fields.
bool TradeDataEngine::request11140(Text s1206, Text s1277, Text s1217, Text s1036, Text s1026) {
    return sendRequestText(wtRequestText(11140, A, loginhead(),
                                         {{"1206", s1206}, {"1277", s1277}, {"1217", s1217}, {"1036", s1036},
                                          {"1026", s1026}}),
                           kBuffer);
}

// The list of request11140 with 1022 and 1023 put in front. request12146 repeats it field by field
// under its own function number.
bool TradeDataEngine::request11142(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036,
                                   Text s1026) {
    return sendRequestText(wtRequestText(11142, A, loginhead(),
                                         {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                          {"1217", s1217}, {"1036", s1036}, {"1026", s1026}}),
                           kBuffer);
}

// The type goes to TYPE11146 only and is not sent, so two callers with different types send
// identical texts for the same four values.
bool TradeDataEngine::request11146(Text s1019, Text s1036, Text s1206, Text s1277, int32_t type) {
    WT_SEND_TAGGED(
        wtRequestText(11146, A, loginhead(), {{"1019", s1019}, {"1036", s1036}, {"1206", s1206}, {"1277", s1277}}),
        kBuffer, TYPE11146, type);
}

bool TradeDataEngine::request11148(Text s1022, Text s1023, Text s1206, Text s1277) {
    return sendRequestText(
        wtRequestText(11148, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kBuffer);
}

// Field 1028 sits in the middle of this list, between 1023 and 1206. request12148 takes the same
// five values with 1028 at the end, and request12096 with 1028 at the front.
bool TradeDataEngine::request11150(Text s1022, Text s1023, Text s1028, Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(11150, B, loginhead(),
                                         {{"1022", s1022}, {"1023", s1023}, {"1028", s1028}, {"1206", s1206},
                                          {"1277", s1277}}),
                           kBuffer);
}

// The caller tag lands in GDSearchType, so searching the code for TYPE11154 will not find where it
// is kept.
bool TradeDataEngine::request11154(Text s1206, Text s1277, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11154, B, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kBuffer, GDSearchType,
                   type);
}

// The flag withRiskCheck is turned into two fields that are always opposite: true gives 1396=1 and
// 1515=0, false gives 1396=0 and 1515=1. Both are sent in either case, so neither is ever left
// out. Field 1583 comes last, after the pair.
bool TradeDataEngine::request11900(Text s1088, Text s1090, Text s1093, Text s1092, Text s1097, Text s1583,
                                   bool withRiskCheck) {
    std::string t = wtRequestText(11900, A, loginhead(),
                                  {{"1088", s1088}, {"1090", s1090}, {"1093", s1093}, {"1092", s1092}, {"1097", s1097},
                                   {"1396", withRiskCheck ? "1" : "0"}, {"1515", withRiskCheck ? "0" : "1"},
                                   {"1583", s1583}});
    if (!sendRequestText(t, kBuffer)) return false;
    // Set from field 1088 once the text was accepted, so a refused request leaves the number of
    // the previous one in place.
    FundEntrustType = ns::intValue(s1088);
    return true;
}

bool TradeDataEngine::request11902(Text s1090, Text s1042, Text s1038, Text s1092) {
    return sendRequestText(
        wtRequestText(11902, B, loginhead(), {{"1090", s1090}, {"1042", s1042}, {"1038", s1038}, {"1092", s1092}}),
        kBuffer);
}

// Uses the same opposite pair of 1396 and 1515 as request11900, so a change to the meaning of the
// flag has to be made in both methods. FundEntrustType is not touched here.
bool TradeDataEngine::request11904(Text s1090, Text s1095, Text s1093, Text s1092, bool withRiskCheck) {
    return sendRequestText(wtRequestText(11904, B, loginhead(),
                                         {{"1090", s1090}, {"1095", s1095}, {"1093", s1093}, {"1092", s1092},
                                          {"1396", withRiskCheck ? "1" : "0"}, {"1515", withRiskCheck ? "0" : "1"}}),
                           kBuffer);
}

// An s1090 that reads as -1 means no restriction to one value: field 1090 is then left out
// altogether instead of being sent as -1. With "-1", "0", "20" the text carries just 1206=0 and
// 1277=20; with "5" in front it also carries 1090=5.
bool TradeDataEngine::request11906(Text s1090, Text s1206, Text s1277, int32_t type) {
    std::string t = ns::intValue(s1090) == -1
                        ? wtRequestText(11906, A, loginhead(), {{"1206", s1206}, {"1277", s1277}})
                        : wtRequestText(11906, A, loginhead(), {{"1090", s1090}, {"1206", s1206}, {"1277", s1277}});
    WT_SEND_TAGGED(t, kBuffer, TYPE11906, type);
}

// Here the type does affect the text, besides being stored: type 0 sends 1214=1, while any other
// value, such as 1 or 2, sends 1214=0. The exact type can therefore be found only in TYPE11908 and
// not in what was sent.
bool TradeDataEngine::request11908(Text s1022, Text s1023, Text s1206, Text s1277, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11908, A, loginhead(),
                                 {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                  {"1214", type == 0 ? "1" : "0"}}),
                   kBuffer, TYPE11908, type);
}

bool TradeDataEngine::request11912(Text s1022, Text s1023, Text s1206, Text s1277) {
    return sendRequestText(
        wtRequestText(11912, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kBuffer);
}

bool TradeDataEngine::request11914(Text s1090, Text s1096) {
    return sendRequestText(wtRequestText(11914, B, loginhead(), {{"1090", s1090}, {"1096", s1096}}), kBuffer);
}

// The shortest of three overloads, chosen by the number of arguments. All three store their type
// in SFundCodeType, so the last accepted call of any of them decides its value.
bool TradeDataEngine::request11916(Text s1090, Text s1206, Text s1277, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11916, A, loginhead(), {{"1090", s1090}, {"1206", s1206}, {"1277", s1277}}), kBuffer,
                   SFundCodeType, type);
}

// Adds 1321 and 1395 behind the three fields of the short overload; the head form and the send
// path stay the same.
bool TradeDataEngine::request11916(Text s1090, Text s1206, Text s1277, Text s1321, Text s1395, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(11916, A, loginhead(),
                                 {{"1090", s1090}, {"1206", s1206}, {"1277", s1277}, {"1321", s1321}, {"1395", s1395}}),
                   kBuffer, SFundCodeType, type);
}

// The long form goes out as a plain packet with an empty head, so what it needs is carried in its
// own fields instead of coming from loginhead(). It also has the smaller limit: eleven values and
// their tags must fit into 511 bytes.
bool TradeDataEngine::request11916(Text s1090, Text s1115, Text s1206, Text s1277, Text s1207, Text s1205, Text s1203,
                                   Text s1005, Text s1016, Text s1030, Text s21010, int32_t type) {
    std::string t = wtRequestText(11916, C, "",
                                  {{"1090", s1090}, {"1115", s1115}, {"1206", s1206}, {"1277", s1277}, {"1207", s1207},
                                   {"1205", s1205}, {"1203", s1203}, {"1005", s1005}, {"1016", s1016}, {"1030", s1030},
                                   {"21010", s21010}});
    // WT_SEND_TAGGED cannot be used here because it calls sendRequestText. The steps are written
    // out to keep its rule, that the slot changes only after a successful send.
    if (!sendPlainText(t, kLoginBuffer)) return false;
    SFundCodeType = type;
    return true;
}

bool TradeDataEngine::request11918(Text s1115, Text s1031, Text s1182, Text s1185, Text s1290, Text s2002, Text s1025,
                                   Text s1293, Text s1114, Text s1018, Text s1184, Text s1183) {
    return sendRequestText(wtRequestText(11918, B, loginhead(),
                                         {{"1115", s1115}, {"1031", s1031}, {"1182", s1182}, {"1185", s1185},
                                          {"1290", s1290}, {"2002", s2002}, {"1025", s1025}, {"1293", s1293},
                                          {"1114", s1114}, {"1018", s1018}, {"1184", s1184}, {"1183", s1183}}),
                           kBuffer);
}

// The short form takes no type and leaves TYPE11924 alone, so after this call the slot still holds
// the type of the last long form.
bool TradeDataEngine::request11924(Text s1011, Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(11924, A, loginhead(), {{"1011", s1011}, {"1206", s1206}, {"1277", s1277}}),
                           kBuffer);
}

// Beware of the argument order: here 1011 is the third value, behind 1206 and 1277, while in the
// short overload it is the first. Like the long 11916 form, it is sent as a plain packet with an
// empty head.
bool TradeDataEngine::request11924(Text s1206, Text s1277, Text s1011, Text s1207, Text s1205, Text s1203, Text s1005,
                                   Text s1016, Text s1030, Text s21010, int32_t type) {
    std::string t = wtRequestText(11924, C, "",
                                  {{"1206", s1206}, {"1277", s1277}, {"1011", s1011}, {"1207", s1207}, {"1205", s1205},
                                   {"1203", s1203}, {"1005", s1005}, {"1016", s1016}, {"1030", s1030},
                                   {"21010", s21010}});
    // A refusal by the length check ends the method here and keeps the earlier TYPE11924.
    if (!sendPlainText(t, kLoginBuffer)) return false;
    TYPE11924 = type;
    return true;
}

bool TradeDataEngine::request11926(Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(11926, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kBuffer);
}

// The slot is TYPE12011, one number above the function number in the text.
bool TradeDataEngine::request12010(Text s1208, Text s1205, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(12010, A, loginhead(), {{"1208", s1208}, {"1205", s1205}}), kBuffer, TYPE12011, type);
}

// Differs from request11116 in one field, 1213 in place of 1041, and keeps only the type;
// EntrustType is not updated by this request.
bool TradeDataEngine::request12014(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1213, Text s1029,
                                   Text s1040, int32_t type) {
    WT_SEND_TAGGED(wtRequestText(12014, A, loginhead(),
                                 {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                  {"1213", s1213}, {"1029", s1029}, {"1040", s1040}}),
                   kBuffer, TYPE12014, type);
}

bool TradeDataEngine::request12018(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040,
                                   int32_t type) {
    WT_SEND_TAGGED(wtRequestText(12018, A, loginhead(),
                                 {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                  {"1041", s1041}, {"1040", s1040}}),
                   kBuffer, TYPE12018, type);
}

// The list of request12018 without its leading 1026, under head form B and without a caller tag.
bool TradeDataEngine::request12020(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040) {
    return sendRequestText(wtRequestText(12020, B, loginhead(),
                                         {{"1021", s1021}, {"1019", s1019}, {"1003", s1003}, {"1036", s1036},
                                          {"1041", s1041}, {"1040", s1040}}),
                           kBuffer);
}

bool TradeDataEngine::request12052() { return sendRequestText(wtRequestText(12052, A, loginhead() + "\x01", {}), kBuffer); }

// Has an empty head and the smaller limit but still goes through sendRequestText: head form C does
// not by itself mean a plain packet.
bool TradeDataEngine::request12056(Text s1206, Text s1277, Text s1203, Text s1295) {
    return sendRequestText(
        wtRequestText(12056, C, "", {{"1206", s1206}, {"1277", s1277}, {"1203", s1203}, {"1295", s1295}}),
        kLoginBuffer);
}

bool TradeDataEngine::request12058(Text s1206, Text s1277, Text s1203) {
    return sendRequestText(wtRequestText(12058, C, "", {{"1206", s1206}, {"1277", s1277}, {"1203", s1203}}),
                           kLoginBuffer);
}

// The list in field 1325 is fixed and takes nothing from the caller. The two adjacent literals are
// joined by the compiler into one value, so the comma that ends the first one is needed: without
// it 11149 and 11917 would run together as 1114911917.
bool TradeDataEngine::request12064() {
    return sendRequestText(
        wtRequestText(12064, A, loginhead(),
                      {{"1325", "18,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,11149,"
                                "11917,11909,11913,11907,11927"}}),
        kBuffer);
}

bool TradeDataEngine::request12072(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040, Text s1059,
                                   Text s1347) {
    return sendRequestText(wtRequestText(12072, A, loginhead(),
                                         {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                          {"1041", s1041}, {"1040", s1040}, {"1059", s1059}, {"1347", s1347}}),
                           kBuffer);
}

bool TradeDataEngine::request12074(Text s1206, Text s1277, Text s1036, Text s1026) {
    return sendRequestText(
        wtRequestText(12074, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kBuffer);
}

// Shares its six fields and head form with request13010; they differ in the function number and in
// the limit, 512 here and 1024 there.
bool TradeDataEngine::request13006(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005) {
    return sendRequestText(wtRequestText(13006, C, "",
                                         {{"2002", s2002}, {"2007", s2007}, {"1021", s1021}, {"1016", s1016},
                                          {"1019", s1019}, {"1005", s1005}}),
                           kLoginBuffer);
}

// The tagged macro works with the smaller limit too, since the size is one of its arguments. The
// type is kept in AccoMsgType and not sent.
bool TradeDataEngine::request13008(Text s1205, Text s2002, Text s2007, Text s32003, int32_t type) {
    WT_SEND_TAGGED(
        wtRequestText(13008, C, "", {{"1205", s1205}, {"2002", s2002}, {"2007", s2007}, {"32003", s32003}}),
        kLoginBuffer, AccoMsgType, type);
}

bool TradeDataEngine::request13010(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005) {
    return sendRequestText(wtRequestText(13010, C, "",
                                         {{"2002", s2002}, {"2007", s2007}, {"1021", s1021}, {"1016", s1016},
                                          {"1019", s1019}, {"1005", s1005}}),
                           kBuffer);
}

// ---- self-list ---------------------------------------------------------------------------------

bool TradeDataEngine::request13074(Text mobile, Text s1016) {
    return sendRequestText(wtRequestText(13074, C, "", {{"2002", mobile}, {"1016", s1016}}), kBuffer);
}

// Sends a whole list in one text, in the numbered layout that the reply readers also parse: 1289
// with the total, 21000 with the count, one block per record and a closing 21001. Types {"1"} and
// codes {"600000"} add 1289=1, 21000=1, 21002=0, 1003=1, 1036=600000, 21003=0 and 21001=1.
bool TradeDataEngine::request13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes) {
    // The two lists are read in parallel by index, so the shorter one sets the count and surplus
    // entries of the longer are dropped. This keeps types[i] and codes[i] in range. If either list
    // is empty, no record is written and the three count fields are 0.
    size_t n = std::min(types.size(), codes.size());
    std::string t = wtRequestText(13080, C, "", {{"2002", mobile}, {"1016", s1016}});
    // Each field is closed by its 0x01 and none is put in front, so the text returned by
    // wtRequestText must already end with a separator, or 1289 would run into the value of 1016.
    auto add = [&t](const std::string& field) {
        t += field;
        t += '\x01';
    };
    add("1289=" + std::to_string(n));
    add("21000=" + std::to_string(n));
    // Records count from 0, and the same index opens the record in 21002 and closes it in 21003.
    // With n = 2 the indexes are 0 and 1, while 21001 after the loop carries the count 2.
    for (size_t i = 0; i < n; ++i) {
        add("21002=" + std::to_string(i));
        add("1003=" + types[i]);
        add("1036=" + codes[i]);
        add("21003=" + std::to_string(i));
    }
    add("21001=" + std::to_string(n));
    return sendRequestText(t, kBuffer);  // a list too long for one text is refused whole
}

// ---- verification ------------------------------------------------------------------------------

bool TradeDataEngine::request13056() { return sendPlainText(wtRequestText(13056, C, "", {}), kLoginBuffer); }

bool TradeDataEngine::request13054(Text mobile) {
    return sendPlainText(wtRequestText(13054, C, "", {{"2002", mobile}}), kLoginBuffer);
}

bool TradeDataEngine::request13064(Text s1205) {
    return sendPlainText(wtRequestText(13064, C, "", {{"1205", s1205}}), kLoginBuffer);
}

// The only request method here whose name lacks its function number, which is 13068. The type is
// sent as field 1324 and is not stored in the engine.
bool TradeDataEngine::requestCheckCodeSetting(Text type) {
    return sendPlainText(wtRequestText(13068, C, "", {{"1324", type}}), kLoginBuffer);
}

// ---- fund password and questionnaire -----------------------------------------------------------

bool TradeDataEngine::request11108(Text s1349, Text s1031, Text s1033) {
    return sendRequestText(wtRequestText(11108, B, loginhead(), {{"1349", s1349}, {"1031", s1031}, {"1033", s1033}}),
                           kBuffer);
}

// The type arrives as text, is stored as a number and is not sent: the text has no fields. The
// slot is written before the send, so it holds the new value even when this method returns false.
bool TradeDataEngine::request12078(Text type) {
    TYPE12078 = ns::intValue(type);
    return sendRequestText(wtRequestText(12078, B, loginhead() + "\x01", {}), kBuffer);
}

// The head gets its additional 0x01 here although fields follow, as in request12068. Most requests
// with fields pass loginhead() as it is, so keep the separator when copying or merging these
// calls.
bool TradeDataEngine::request12076(Text s1352, Text s1353) {
    return sendRequestText(wtRequestText(12076, B, loginhead() + "\x01", {{"1352", s1352}, {"1353", s1353}}), kBuffer);
}

bool TradeDataEngine::request12068(Text s1334, Text s1333, Text s1322) {
    return sendRequestText(
        wtRequestText(12068, B, loginhead() + "\x01", {{"1334", s1334}, {"1333", s1333}, {"1322", s1322}}), kBuffer);
}

// ---- multi-bank fund accounts, login follow-up ------------------------------------------------

bool TradeDataEngine::request12096(Text s1028, Text s1022, Text s1023, Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(12096, B, loginhead(),
                                         {{"1028", s1028}, {"1022", s1022}, {"1023", s1023}, {"1206", s1206},
                                          {"1277", s1277}}),
                           kBuffer);
}

bool TradeDataEngine::request12098(Text s1028, Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(12098, B, loginhead(), {{"1028", s1028}, {"1206", s1206}, {"1277", s1277}}),
                           kBuffer);
}

// Sends just the head and the function number, without the additional 0x01 that request12078 puts
// behind the same head form.
bool TradeDataEngine::request12092() { return sendRequestText(wtRequestText(12092, B, loginhead(), {}), kBuffer); }

bool TradeDataEngine::request12094(Text s1405, Text s1406, Text s1192, Text s1028, Text s1031) {
    return sendRequestText(wtRequestText(12094, B, loginhead(),
                                         {{"1405", s1405}, {"1406", s1406}, {"1192", s1192}, {"1028", s1028},
                                          {"1031", s1031}}),
                           kBuffer);
}

// Takes three of the five fields of request12094, leaving out 1405 and 1192.
bool TradeDataEngine::request12100(Text s1406, Text s1028, Text s1031) {
    return sendRequestText(wtRequestText(12100, B, loginhead(), {{"1406", s1406}, {"1028", s1028}, {"1031", s1031}}),
                           kBuffer);
}

// Needs no login head, as form C is used with an empty one, yet it goes through sendRequestText
// with the larger limit.
bool TradeDataEngine::request12120(Text s1205, Text s1207, Text s1203, Text s1005, Text s1016, Text s1030) {
    return sendRequestText(wtRequestText(12120, C, "",
                                         {{"1205", s1205}, {"1207", s1207}, {"1203", s1203}, {"1005", s1005},
                                          {"1016", s1016}, {"1030", s1030}}),
                           kBuffer);
}

// ---- margin trading ----------------------------------------------------------------------------

bool TradeDataEngine::request12134(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040,
                                   int32_t type) {
    TYPE12134 = type;
    return sendRequestText(wtRequestText(12134, A, loginhead(),
                                         {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1003", s1003},
                                          {"1036", s1036}, {"1041", s1041}, {"1040", s1040}}),
                           kBuffer);
}

bool TradeDataEngine::request12026(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040, Text s1028,
                                   Text s1558, int32_t type) {
    TYPE12026 = type;
    return sendRequestText(wtRequestText(12026, A, loginhead(),
                                         {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                          {"1041", s1041}, {"1040", s1040}, {"1028", s1028}, {"1558", s1558}}),
                           kBuffer);
}

bool TradeDataEngine::request12124(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1028) {
    return sendRequestText(wtRequestText(12124, A, loginhead(),
                                         {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                          {"1041", s1041}, {"1028", s1028}}),
                           kBuffer);
}

bool TradeDataEngine::request12136(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019,
                                   Text s1003) {
    return sendRequestText(wtRequestText(12136, A, loginhead(),
                                         {{"1212", s1212}, {"1036", s1036}, {"1037", s1037}, {"1026", s1026},
                                          {"1042", s1042}, {"1019", s1019}, {"1003", s1003}}),
                           kBuffer);
}

bool TradeDataEngine::request12140(Text s1206, Text s1277, Text s1036, Text s1026) {
    return sendRequestText(
        wtRequestText(12140, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kBuffer);
}

bool TradeDataEngine::request12132(Text s1028, Text s1234) {
    return sendRequestText(wtRequestText(12132, A, loginhead(), {{"1028", s1028}, {"1234", s1234}}), kBuffer);
}

bool TradeDataEngine::request12130(Text s1206, Text s1277, Text s1036, Text s1019, int32_t type) {
    TYPE12130 = type;
    return sendRequestText(
        wtRequestText(12130, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1019", s1019}}),
        kBuffer);
}

bool TradeDataEngine::request12138(Text s1206, Text s1277, Text s1036, Text s1026) {
    return sendRequestText(
        wtRequestText(12138, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kBuffer);
}

bool TradeDataEngine::request12142(Text s1206, Text s1277, Text s1036, Text s1026, Text s1217) {
    return sendRequestText(wtRequestText(12142, A, loginhead(),
                                         {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026},
                                          {"1217", s1217}}),
                           kBuffer);
}

bool TradeDataEngine::request12122(Text s1028) {
    return sendRequestText(wtRequestText(12122, A, loginhead(), {{"1028", s1028}}), kBuffer);
}

bool TradeDataEngine::request12126(Text s1206, Text s1277, Text s1028) {
    return sendRequestText(wtRequestText(12126, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1028", s1028}}),
                           kBuffer);
}

bool TradeDataEngine::request12028(Text s1206, Text s1277, Text s1036, Text s1019) {
    return sendRequestText(
        wtRequestText(12028, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1019", s1019}}),
        kBuffer);
}

bool TradeDataEngine::request12050(Text s1206, Text s1277, Text s1036, Text s1026) {
    return sendRequestText(
        wtRequestText(12050, A, loginhead(), {{"1206", s1206}, {"1277", s1277}, {"1036", s1036}, {"1026", s1026}}),
        kBuffer);
}

bool TradeDataEngine::request12024(Text s1022, Text s1023, Text s1206, Text s1277) {
    return sendRequestText(
        wtRequestText(12024, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kBuffer);
}

bool TradeDataEngine::request12154(Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(12154, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kBuffer);
}

bool TradeDataEngine::request12152(Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(12152, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kBuffer);
}

bool TradeDataEngine::request12144(Text s1022, Text s1023, Text s1206, Text s1277) {
    return sendRequestText(
        wtRequestText(12144, A, loginhead(), {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277}}),
        kBuffer);
}

bool TradeDataEngine::request12150(Text s1026, Text s1021, Text s1019, Text s1036, Text s1040, int32_t type) {
    TYPE12150 = type;
    return sendRequestText(wtRequestText(12150, A, loginhead(),
                                         {{"1026", s1026}, {"1021", s1021}, {"1019", s1019}, {"1036", s1036},
                                          {"1040", s1040}}),
                           kBuffer);
}

bool TradeDataEngine::request13082(Text s1206, Text s1277) {
    return sendRequestText(wtRequestText(13082, A, loginhead(), {{"1206", s1206}, {"1277", s1277}}), kBuffer);
}

bool TradeDataEngine::request12146(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036,
                                   Text s1026) {
    return sendRequestText(wtRequestText(12146, A, loginhead(),
                                         {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                          {"1217", s1217}, {"1036", s1036}, {"1026", s1026}}),
                           kBuffer);
}

bool TradeDataEngine::request12148(Text s1022, Text s1023, Text s1206, Text s1277, Text s1028) {
    return sendRequestText(wtRequestText(12148, A, loginhead(),
                                         {{"1022", s1022}, {"1023", s1023}, {"1206", s1206}, {"1277", s1277},
                                          {"1028", s1028}}),
                           kBuffer);
}
