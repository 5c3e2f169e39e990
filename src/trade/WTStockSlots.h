#pragma once
// Result slots of the trade engine: stock orders and their queries.
//
//   request                           reply  slots it fills
//   11102 security look-up            11103  R11103 (session global, session.h). Caller tag SearchHQType.
//   11110 maximum quantity            11111  Str1061. Caller tag TYPE11110.
//   11114 cancel an order             11115  WTCD1208
//   11116 place an order              11117  GPWT1042. Caller tags TYPE11116, EntrustType (the 1026 text).
//   11132 cancellable orders          11133  JYCD11132, JYCDCOUNT
//   11134 today's orders              11135  DRWT11134, DRWTCOUNT
//   11136 historical orders           11137  LSWT11136, LSWTCOUNT
//   11140 today's trades              11141  DRCJ11140, DRCJCOUNT
//   11142 historical trades           11143  LSCJ11142, LSCJCOUNT
//   11146 holdings                    11147  CGMX11146, CGMXCOUNT, GFCX1061, GFCX1019. Caller tag TYPE11146.
//   11148 allotment numbers           11149  XGPH11148, COUNT11149
//   12014 order without a price       12015  RETURN12015_1042. Caller tag TYPE12014.
//   12020                             12021  QZXQ1042
//   12072                             12073  GFZRWT1042
//   12074                             12075  GFZR12074, GFZRCOUNT
// Table replies are read column by column when the login brought their layout (WTColumnLayouts.h);
// the counts are the server's paging totals (tag 1289).
#include <cstdint>
#include <string>

#include "trade/WTColumnLayouts.h"
#include "trade/records.h"

// The slots of this area: the customer's session's, cleared whole when it ends (WTLoginResults says how).
struct WTStockResults {
    // ---- look-up, quantity, orders and cancels ------------------------------------------------------
    int32_t SearchHQType = 0;
    int32_t TYPE11110 = 0;
    std::string Str1061;
    std::string WTCD1208;
    int32_t TYPE11116 = 0, EntrustType = 0;
    std::string GPWT1042;  // contract number of the order
    int32_t TYPE12014 = 0;
    std::string RETURN12015_1042;
    std::string QZXQ1042;
    std::string GFZRWT1042;
    // ---- paged queries ---------------------------------------------------------------------------
    WTRecordList<CancelTableList> JYCD11132;
    int32_t JYCDCOUNT = 0;
    WTRecordList<EntrustTableList> DRWT11134;
    int32_t DRWTCOUNT = 0;
    WTRecordList<HistoryBargainTableHList> LSWT11136;
    int32_t LSWTCOUNT = 0;
    WTRecordList<BargainTableList> DRCJ11140;
    int32_t DRCJCOUNT = 0;
    WTRecordList<BargainTableHList> LSCJ11142;
    int32_t LSCJCOUNT = 0;
    int32_t TYPE11146 = 0;
    WTRecordList<HoldingTableList> CGMX11146;
    int32_t CGMXCOUNT = 0;
    std::string GFCX1061, GFCX1019;  // the last record's values, fixed-column branch only
    WTRecordList<LuckyTableList> XGPH11148;
    int32_t COUNT11149 = 0;
    WTRecordList<MarketInquiryList> GFZR12074;
    int32_t GFZRCOUNT = 0;

    bool operator==(const WTStockResults&) const = default;
};

class WTStockSlots : public virtual WTColumnLayouts, public WTStockResults {
public:
    using Results = WTStockResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTStockSlots> replyDecoders();

    // ---- look-up, quantity, orders and cancels ------------------------------------------------------
    WTRequestText request11102(Text s1003, Text s1036, int32_t type);
    void ExplanFix11103String(const char* p, int32_t len);

    WTRequestText request11110(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078, Text s1247,
                               int32_t type);
    // The variant with the direction first.
    WTRequestText request11110(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1078,
                               Text s1247, int32_t type);
    void ExplanFix11111String(const char* p, int32_t len);

    WTRequestText request11114(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019, Text s1003);
    void ExplanFix11115String(const char* p, int32_t len);

    WTRequestText request11116(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1029,
                               Text s1040, int32_t type);
    void ExplanFix11117String(const char* p, int32_t len);

    WTRequestText request12014(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1213, Text s1029,
                               Text s1040, int32_t type);
    void ExplanFix12015String(const char* p, int32_t len);

    WTRequestText request12020(Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040);
    void ExplanFix12021String(const char* p, int32_t len);

    WTRequestText request12072(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040, Text s1059,
                               Text s1347);
    void ExplanFix12073String(const char* p, int32_t len);

    // ---- paged queries ---------------------------------------------------------------------------
    WTRequestText request11132(Text s1206, Text s1277, Text s1036, Text s1026);
    void ExplanFix11133String(const char* p, int32_t len);
    WTRequestText request11134(Text s1206, Text s1277, Text s1036, Text s1026);
    void ExplanFix11135String(const char* p, int32_t len);
    WTRequestText request11136(Text s1022, Text s1023, Text s1206, Text s1277);
    void ExplanFix11137String(const char* p, int32_t len);
    WTRequestText request11140(Text s1206, Text s1277, Text s1217, Text s1036, Text s1026);
    void ExplanFix11141String(const char* p, int32_t len);
    WTRequestText request11142(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036, Text s1026);
    void ExplanFix11143String(const char* p, int32_t len);
    WTRequestText request11146(Text s1019, Text s1036, Text s1206, Text s1277, int32_t type);
    void ExplanFix11147String(const char* p, int32_t len);
    WTRequestText request11148(Text s1022, Text s1023, Text s1206, Text s1277);
    void ExplanFix11149String(const char* p, int32_t len);
    WTRequestText request12074(Text s1206, Text s1277, Text s1036, Text s1026);
    void ExplanFix12075String(const char* p, int32_t len);
};
