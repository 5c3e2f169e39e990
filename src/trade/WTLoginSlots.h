#pragma once
// Result slots of the trade engine: login and session.
//
//   request                         reply  slots it fills
//   11100 login (request11100)      11101  g_head (session head, session.h; TradeDataEngine::getDataChars),
//                                          GDYD1019, GDYD1021, JJDFSTR, JJVALUE, str1403, STR1017,
//                                          RETURN11101_1563, Fun11101No1580; all column layouts
//                                          (WTColumnLayouts.h). Caller tag LoginWTType.
//   11106 new trading password      11107  XGMM1208
//   11108 new fund password         11109  STR11109
//   11154 shareholder accounts      11155  GDYD1019, GDYD1021. Caller tag GDSearchType.
//   12010 account types             12011  NSMA12011. Caller tag TYPE12011.
//   12056 branches of an area       12057  DepartArray1005, Array1006 (first 100 branches)
//   12058 areas                     12059  Array1295, Array1296
//   12120 new-account login         12121  STR12121
//   13008 account check             13009  ACCO13008, JUDGE13008, Array1005, Array1016, Array1021.
//                                          Caller tag AccoMsgType.
//   13006, 13010                    (no decoder)
// A refusal of request R comes back as reply R with its text in Str21009 (TradeDataEngine.h).
#include <cstdint>
#include <string>

#include "trade/WTColumnLayouts.h"
#include "trade/account_records.h"
#include "trade/records.h"

// The slots of this area: the customer's session's. Every member is one the session owns: the engine gives the
// whole struct its default value when the session ends and when a login answer opens the next
// (TradeDataEngine::clearSession), so a slot added here is cleared with the others.
struct WTLoginResults {
    // ---- login (11101) ---------------------------------------------------------------------------
    int32_t LoginWTType = 0;
    WTTextList GDYD1019, GDYD1021;  // shareholder accounts and their account type codes, index for index
    std::string JJDFSTR;            // risk level code (tag 1322), set only when non-empty
    std::string JJVALUE;            // risk score (tag 1393), set only when non-empty
    std::string str1403;            // tag 1403, set only when non-empty
    std::string STR1017;            // tag 1017
    std::string RETURN11101_1563;   // tag 1563
    std::string Fun11101No1580;     // tag 1580
    // ---- passwords ---------------------------------------------------------------------------------
    std::string XGMM1208;
    std::string STR11109;
    // ---- shareholder accounts, account types, areas and branches -------------------------------------
    int32_t GDSearchType = 0;
    int32_t TYPE12011 = 0;
    WTTextList NSMA12011;
    WTTextList DepartArray1005, Array1006;
    WTTextList Array1295, Array1296;
    // ---- account check after the phone verification, new-account login -------------------------------
    int32_t AccoMsgType = 0;
    WTRecordList<TradeAccountList> ACCO13008;
    WTRecordList<JudgeNewAccountList> JUDGE13008;  // one record after a complete decode
    WTTextList Array1005, Array1016, Array1021;
    std::string STR12121;

    bool operator==(const WTLoginResults&) const = default;
};

class WTLoginSlots : public virtual WTColumnLayouts, public WTLoginResults {
public:
    using Results = WTLoginResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTLoginSlots> replyDecoders();

    // ---- login ---------------------------------------------------------------------------------
    // Login request 11100: a1..a11 are the values of 1030, 1005, 1016, 1205, 1203, 1021, 1019, 1332,
    // 1324, 1329 and 1330 (GB18030 or ASCII texts); a9 "-1" leaves out 1324 and 1332, a8 "-1" 1332.
    // In margin mode the margin form is made. Empty (refused whole) when the text is too long.
    WTRequestText request11100(Text a1, Text a2, Text a3, Text a4, Text a5, Text a6, Text a7, Text a8, Text a9,
                               Text a10, Text a11, int32_t type);
    // The login variant with the version (at most 9 bytes) and device id (at most 99 bytes).
    WTRequestText request11100(Text a1, Text a2, Text a3, Text a4, Text a5, Text a6, Text a7, Text a8, Text a9,
                               const std::string* version, const std::string* deviceId, int32_t type);

    // Reply 11101: the shareholder accounts and the column layouts of its record blocks. The session
    // head and the single texts are taken from the whole text first (TradeDataEngine::getDataChars).
    void ExplanFix11101String(const char* p, int32_t len);

    // ---- passwords -----------------------------------------------------------------------------
    WTRequestText request11106(Text s1032);
    void ExplanFix11107String(const char* p, int32_t len);
    WTRequestText request11108(Text s1349, Text s1031, Text s1033);
    void ExplanFix11109String(const char* p, int32_t len);

    // ---- shareholder accounts, account types, areas and branches ---------------------------------
    WTRequestText request11154(Text s1206, Text s1277, int32_t type);
    void ExplanFix11155String(const char* p, int32_t len);
    WTRequestText request12010(Text s1208, Text s1205, int32_t type);
    void ExplanFix12011String(const char* p, int32_t len);
    WTRequestText request12056(Text s1206, Text s1277, Text s1203, Text s1295);
    void ExplanFix12057String(const char* p, int32_t len);
    WTRequestText request12058(Text s1206, Text s1277, Text s1203);
    void ExplanFix12059String(const char* p, int32_t len);

    // ---- account check after the phone verification, new-account login ---------------------------
    WTRequestText request13006(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005);
    WTRequestText request13008(Text s1205, Text s2002, Text s2007, Text s32003, int32_t type);
    WTRequestText request13010(Text s2002, Text s2007, Text s1021, Text s1016, Text s1019, Text s1005);
    void ExplanFix13009String(const char* p, int32_t len);
    WTRequestText request12120(Text s1205, Text s1207, Text s1203, Text s1005, Text s1016, Text s1030);
    void ExplanFix12121String(const char* p, int32_t len);

protected:
    // The single texts of the login reply, from its raw text with 0x01 separators.
    void takeLoginTexts(const std::string& raw);
};
