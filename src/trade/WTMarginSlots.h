#pragma once
// Result slots of the trade engine: margin trading. No screen sends these yet; every request carries
// an empty field and the session head (form A).
//
//   request   reply  slots it fills
//   12134     12135  Fun12134No1042. Caller tag TYPE12134.
//   12026     12027  Fun12026No1042. Caller tag TYPE12026.
//   12124     12125  Fun12124No1462, Fun12124No1568
//   12136     12137  Fun12136No1208
//   12150     12151  Fun12150No1042. Caller tag TYPE12150.
//   12130     12131  NSMU12130, COUNT12130. Caller tag TYPE12130.
//   12024, 12028, 12050, 12126, 12138, 12140, 12142, 12144, 12146, 12148, 12152, 12154, 13082:
//             reply number + 1: NSMU<request>, COUNT<request> (the server's total, tag 1289)
//   12122, 12132:
//             12123, 12133: NSMU<request>, COUNT<request> (the records in the reply, tag 21000)
#include <cstdint>
#include <string>

#include "trade/WTEnginePort.h"
#include "trade/margin_records.h"

// The slots of this area: the customer's session's, cleared whole when it ends (WTLoginResults says how).
struct WTMarginResults {
    int32_t TYPE12134 = 0, TYPE12026 = 0, TYPE12130 = 0, TYPE12150 = 0;
    std::string Fun12134No1042, Fun12026No1042, Fun12124No1462, Fun12124No1568, Fun12136No1208, Fun12150No1042;
    // Lists: records and count per request number.
#define WT_MARGIN_SLOTS(n)          \
    WTRecordList<List##n> NSMU##n; \
    int32_t COUNT##n = 0;
    WT_MARGIN_TABLES(WT_MARGIN_SLOTS)
#undef WT_MARGIN_SLOTS

    bool operator==(const WTMarginResults&) const = default;
};

class WTMarginSlots : public virtual WTEnginePort, public WTMarginResults {
public:
    using Results = WTMarginResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTMarginSlots> replyDecoders();

    // ---- one-value results ------------------------------------------------------------------------
    WTRequestText request12134(Text s1026, Text s1021, Text s1019, Text s1003, Text s1036, Text s1041, Text s1040,
                               int32_t type);
    void ExplanFix12135String(const char* p, int32_t len);
    WTRequestText request12026(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1040, Text s1028,
                               Text s1558, int32_t type);
    void ExplanFix12027String(const char* p, int32_t len);
    WTRequestText request12124(Text s1026, Text s1021, Text s1019, Text s1036, Text s1041, Text s1028);
    void ExplanFix12125String(const char* p, int32_t len);
    WTRequestText request12136(Text s1212, Text s1036, Text s1037, Text s1026, Text s1042, Text s1019, Text s1003);
    void ExplanFix12137String(const char* p, int32_t len);
    WTRequestText request12150(Text s1026, Text s1021, Text s1019, Text s1036, Text s1040, int32_t type);
    void ExplanFix12151String(const char* p, int32_t len);

    // ---- lists ---------------------------------------------------------------------------------------
    WTRequestText request12140(Text s1206, Text s1277, Text s1036, Text s1026);
    void ExplanFix12141String(const char* p, int32_t len);
    WTRequestText request12132(Text s1028, Text s1234);
    void ExplanFix12133String(const char* p, int32_t len);
    WTRequestText request12130(Text s1206, Text s1277, Text s1036, Text s1019, int32_t type);
    void ExplanFix12131String(const char* p, int32_t len);
    WTRequestText request12138(Text s1206, Text s1277, Text s1036, Text s1026);
    void ExplanFix12139String(const char* p, int32_t len);
    WTRequestText request12142(Text s1206, Text s1277, Text s1036, Text s1026, Text s1217);
    void ExplanFix12143String(const char* p, int32_t len);
    WTRequestText request12122(Text s1028);
    void ExplanFix12123String(const char* p, int32_t len);
    WTRequestText request12126(Text s1206, Text s1277, Text s1028);
    void ExplanFix12127String(const char* p, int32_t len);
    WTRequestText request12028(Text s1206, Text s1277, Text s1036, Text s1019);
    void ExplanFix12029String(const char* p, int32_t len);
    WTRequestText request12050(Text s1206, Text s1277, Text s1036, Text s1026);
    void ExplanFix12051String(const char* p, int32_t len);
    WTRequestText request12024(Text s1022, Text s1023, Text s1206, Text s1277);
    void ExplanFix12025String(const char* p, int32_t len);
    WTRequestText request12154(Text s1206, Text s1277);
    void ExplanFix12155String(const char* p, int32_t len);
    WTRequestText request12152(Text s1206, Text s1277);
    void ExplanFix12153String(const char* p, int32_t len);
    WTRequestText request12144(Text s1022, Text s1023, Text s1206, Text s1277);
    void ExplanFix12145String(const char* p, int32_t len);
    WTRequestText request13082(Text s1206, Text s1277);
    void ExplanFix13083String(const char* p, int32_t len);
    WTRequestText request12146(Text s1022, Text s1023, Text s1206, Text s1277, Text s1217, Text s1036, Text s1026);
    void ExplanFix12147String(const char* p, int32_t len);
    WTRequestText request12148(Text s1022, Text s1023, Text s1206, Text s1277, Text s1028);
    void ExplanFix12149String(const char* p, int32_t len);
};
