#pragma once
// Result slots of the trade engine: fund trading (open-end and on-exchange funds, fund accounts, the
// risk questionnaire).
//
//   request                           reply  slots it fills
//   11900 fund order                  11901  KFJJ1042, KFJJ1208. Caller tag FundEntrustType (the 1088 text).
//   11902 cancel a fund order         11903  NSS11903
//   11904 fund conversion             11905  JJZH1396, JJZH1208 (absent when the reply lacks them)
//   11906 fund holdings               11907  FUHO11906, COUNT11907. Caller tag TYPE11906.
//   11908 fund orders                 11909  JJDR11908, COUNT11909. Caller tag TYPE11908.
//   11912 fund trades                 11913  JJCJ11912, JJLSCOUNT
//   11914 dividend mode               11915  FHFS1208
//   11916 fund information (3 forms)  11917  JJXX11917, JJXXCOUNT, Str1089, Str1091, Str1094, Str1123,
//                                            Str1043. Caller tag SFundCodeType.
//   11918 fund-account opening        11919  JJKH1042
//   11924 fund companies (2 forms)    11925  Array1089, Array1115. Caller tag TYPE11924 (long form).
//   11926 opened fund accounts        11927  KHCX11926, KHCXCOUNT
//   12018 on-exchange fund order      12019  CNJJ1042. Caller tag TYPE12018.
//   12052 customer data               12053  KHZL1018, KHZL1025, KHZL1182, KHZL1183, KHZL1184, KHZL1185,
//                                            KHZL1290, KHZL2002
//   12068 questionnaire result        12069  nothing
//   12076 questions                   12077  JJTEST12076
//   12078 risk bands                  12079  JJBZ12078. Caller tag TYPE12078 (its text's value).
// Table replies are read column by column when the login brought their layout (WTColumnLayouts.h).
#include <cstdint>
#include <optional>
#include <string>

#include "trade/JJTestList.h"
#include "trade/WTColumnLayouts.h"
#include "trade/records.h"

// The slots of this area: the customer's session's, cleared whole when it ends (WTLoginResults says how).
struct WTFundResults {
    // ---- orders, cancels, conversion, dividend mode -------------------------------------------------
    int32_t FundEntrustType = 0;
    std::string KFJJ1042, KFJJ1208;
    std::string NSS11903;
    std::optional<std::string> JJZH1396, JJZH1208;
    std::string FHFS1208;
    int32_t TYPE12018 = 0;
    std::string CNJJ1042;
    // ---- holdings, orders, trades, fund information ---------------------------------------------------
    int32_t TYPE11906 = 0;
    WTRecordList<FundHoldingTableList> FUHO11906;
    int32_t COUNT11907 = 0;
    int32_t TYPE11908 = 0;
    WTRecordList<FundEntrustTableList> JJDR11908;
    int32_t COUNT11909 = 0;
    WTRecordList<FundBargainTableList> JJCJ11912;
    int32_t JJLSCOUNT = 0;
    int32_t SFundCodeType = 0;
    WTRecordList<FundMessageTableList> JJXX11917;
    int32_t JJXXCOUNT = 0;
    // The last record's values, fixed-column branch only; Str1043 is kept here and not in the record.
    std::string Str1089, Str1091, Str1094, Str1123, Str1043;
    // ---- fund companies and fund accounts -----------------------------------------------------------
    int32_t TYPE11924 = 0;
    WTTextList Array1089, Array1115;
    WTRecordList<FundOpenTableList> KHCX11926;
    int32_t KHCXCOUNT = 0;
    std::string JJKH1042;
    std::optional<std::string> KHZL1018, KHZL1025, KHZL1182, KHZL1183, KHZL1184, KHZL1185, KHZL1290, KHZL2002;
    // ---- risk questionnaire ---------------------------------------------------------------------
    WTRecordList<JJTestList> JJTEST12076;
    int32_t TYPE12078 = 0;
    WTRecordList<JJBZList> JJBZ12078;

    bool operator==(const WTFundResults&) const = default;
};

class WTFundSlots : public virtual WTColumnLayouts, public WTFundResults {
public:
    using Results = WTFundResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTFundSlots> replyDecoders();

    // ---- orders, cancels, conversion, dividend mode -------------------------------------------------
    // withRiskCheck sends 1396 "1" and 1515 "0", else 1396 "0" and 1515 "1".
    WTRequestText request11900(Text s1088, Text s1090, Text s1093, Text s1092, Text s1097, Text s1583,
                               bool withRiskCheck);
    void ExplanFix11901String(const char* p, int32_t len);
    WTRequestText request11902(Text s1090, Text s1042, Text s1038, Text s1092);
    void ExplanFix11903String(const char* p, int32_t len);
    WTRequestText request11904(Text s1090, Text s1095, Text s1093, Text s1092, bool withRiskCheck);
    void ExplanFix11905String(const char* p, int32_t len);
    WTRequestText request11914(Text s1090, Text s1096);
    void ExplanFix11915String(const char* p, int32_t len);
    WTRequestText request12018(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040,
                               int32_t type);
    void ExplanFix12019String(const char* p, int32_t len);

    // ---- holdings, orders, trades, fund information ---------------------------------------------------
    // A fund code reading as -1 asks for every fund: 1090 is left out.
    WTRequestText request11906(Text s1090, Text s1206, Text s1277, int32_t type);
    void ExplanFix11907String(const char* p, int32_t len);
    // Tag 1214 is "1" for caller tag 0, else "0".
    WTRequestText request11908(Text s1022, Text s1023, Text s1206, Text s1277, int32_t type);
    void ExplanFix11909String(const char* p, int32_t len);
    WTRequestText request11912(Text s1022, Text s1023, Text s1206, Text s1277);
    void ExplanFix11913String(const char* p, int32_t len);
    WTRequestText request11916(Text s1090, Text s1206, Text s1277, int32_t type);
    WTRequestText request11916(Text s1090, Text s1206, Text s1277, Text s1321, Text s1395, int32_t type);
    // Long form carrying the session fields itself; a plain packet.
    WTRequestText request11916(Text s1090, Text s1115, Text s1206, Text s1277, Text s1207, Text s1205, Text s1203,
                               Text s1005, Text s1016, Text s1030, Text s21010, int32_t type);
    void ExplanFix11917String(const char* p, int32_t len);

    // ---- fund companies and fund accounts -----------------------------------------------------------
    WTRequestText request11924(Text s1011, Text s1206, Text s1277);
    // Long form carrying the session fields itself; a plain packet.
    WTRequestText request11924(Text s1206, Text s1277, Text s1011, Text s1207, Text s1205, Text s1203, Text s1005,
                               Text s1016, Text s1030, Text s21010, int32_t type);
    void ExplanFix11925String(const char* p, int32_t len);
    WTRequestText request11926(Text s1206, Text s1277);
    void ExplanFix11927String(const char* p, int32_t len);
    WTRequestText request11918(Text s1115, Text s1031, Text s1182, Text s1185, Text s1290, Text s2002, Text s1025,
                               Text s1293, Text s1114, Text s1018, Text s1184, Text s1183);
    void ExplanFix11919String(const char* p, int32_t len);
    WTRequestText request12052();
    void ExplanFix12053String(const char* p, int32_t len);

    // ---- risk questionnaire ---------------------------------------------------------------------
    WTRequestText request12068(Text s1334, Text s1333, Text s1322);
    void ExplanFix12069String(const char* p, int32_t len);
    WTRequestText request12076(Text s1352, Text s1353);
    void ExplanFix12077String(const char* p, int32_t len);
    WTRequestText request12078(Text type);
    void ExplanFix12079String(const char* p, int32_t len);
};
