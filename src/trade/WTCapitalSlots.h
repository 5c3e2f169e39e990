#pragma once
// Result slots of the trade engine: capital, bank-broker transfers and the multi-bank fund accounts.
//
//   request                           reply  slots it fills
//   11104 capital                     11105  ZCCX11104, ZJYE1078. Caller tag TYPE11104.
//   11122 bank-broker transfer        11123  YZZZ1208. Caller tags TYPE11122, TransferType (the 1193 text).
//   11124 transfer records            11125  ZZCX11124, ZZCXCOUNT
//   11126 bank balance                11127  YHYE1194
//   11130 bank list                   11131  CXBA11130, Array1186, Array1187, Array1303, Array1339,
//                                            Array1340, Array1028. Caller tag TYPE11130.
//   11150 fund flow                   11151  ZJLS11150, ZJLSCOUNT
//   12092 fund accounts               12093  ZJDB12093, COUNT12093
//   12094 internal transfer           12095  ZJDB1208
//   12096 transfers by date           12097  LSZJ12097, COUNT12097
//   12098 today's transfers           12099  DRDB12099, COUNT12099
//   12100 funds collection            12101  ZJGJ1208
// Table replies are read column by column when the login brought their layout (WTColumnLayouts.h).
#include <cstdint>
#include <string>

#include "trade/WTColumnLayouts.h"
#include "trade/account_records.h"
#include "trade/records.h"

// The slots of this area: the customer's session's, cleared whole when it ends (WTLoginResults says how).
struct WTCapitalResults {
    // ---- capital, transfers, bank list ------------------------------------------------------------
    int32_t TYPE11104 = 0;
    WTRecordList<CapitalTableList> ZCCX11104;
    std::string ZJYE1078;  // available funds of the last record, fixed-column branch only
    int32_t TYPE11122 = 0, TransferType = 0;
    std::string YZZZ1208;
    WTRecordList<TransferTableList> ZZCX11124;
    int32_t ZZCXCOUNT = 0;
    std::string YHYE1194;
    int32_t TYPE11130 = 0;
    WTRecordList<TransferList> CXBA11130;
    // Every value of its tag over the records; they run parallel to CXBA11130 only while every record
    // carries each tag once.
    WTTextList Array1186, Array1187, Array1303, Array1339, Array1340, Array1028;
    WTRecordList<CheckingTableList> ZJLS11150;
    int32_t ZJLSCOUNT = 0;
    // ---- multi-bank fund accounts -------------------------------------------------------------------
    WTRecordList<FundsFlittingList> ZJDB12093;
    int32_t COUNT12093 = 0;  // records in the reply (tag 21000)
    std::string ZJDB1208;
    WTRecordList<MarketInquiryList> LSZJ12097;
    int32_t COUNT12097 = 0;
    WTRecordList<FundsInquiryTableList> DRDB12099;
    int32_t COUNT12099 = 0;
    std::string ZJGJ1208;

    bool operator==(const WTCapitalResults&) const = default;
};

class WTCapitalSlots : public virtual WTColumnLayouts, public WTCapitalResults {
public:
    using Results = WTCapitalResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTCapitalSlots> replyDecoders();

    // ---- capital, transfers, bank list ------------------------------------------------------------
    WTRequestText request11104(Text s1028, Text s1234, int32_t type);
    void ExplanFix11105String(const char* p, int32_t len);
    WTRequestText request11122(Text s1193, Text s1186, Text s1031, Text s1189, Text s1192, Text s1028, int32_t type);
    void ExplanFix11123String(const char* p, int32_t len);
    WTRequestText request11124(Text s1186, Text s1022, Text s1023, Text s1206, Text s1277, Text s1028);
    void ExplanFix11125String(const char* p, int32_t len);
    WTRequestText request11126(Text s1186, Text s1031, Text s1189, Text s1028);
    void ExplanFix11127String(const char* p, int32_t len);
    WTRequestText request11130(int32_t type);
    void ExplanFix11131String(const char* p, int32_t len);
    WTRequestText request11150(Text s1022, Text s1023, Text s1028, Text s1206, Text s1277);
    void ExplanFix11151String(const char* p, int32_t len);

    // ---- multi-bank fund accounts -------------------------------------------------------------------
    WTRequestText request12092();
    void ExplanFix12093String(const char* p, int32_t len);
    WTRequestText request12094(Text s1405, Text s1406, Text s1192, Text s1028, Text s1031);
    void ExplanFix12095String(const char* p, int32_t len);
    WTRequestText request12096(Text s1028, Text s1022, Text s1023, Text s1206, Text s1277);
    void ExplanFix12097String(const char* p, int32_t len);
    WTRequestText request12098(Text s1028, Text s1206, Text s1277);
    void ExplanFix12099String(const char* p, int32_t len);
    WTRequestText request12100(Text s1406, Text s1028, Text s1031);
    void ExplanFix12101String(const char* p, int32_t len);
};
