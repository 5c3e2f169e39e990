#pragma once
// Result slots of the trade engine: the phone verification, before any session key exists. Every
// request here goes out as a plain packet (type 15) without the session head, in order with every other
// request; it does not restart the idle count.
//
//   request                          reply  slots it fills
//   13028 verification code (SMS)    13029  NSS13029. Caller tag TYPE13028.
//   13054 check a mobile number      13055  STR13055
//   13056 registration method        13057  STR13057, STR2007, name13057array, value13057array
//   13064 automatic verification     13065  STRSJHM, STR13065
//   13068 check-code setting         13069  nothing (the reply number is the answer)
// The handshake itself (requestD, Judgekey, DType) is the engine's (TradeDataEngine.h).
#include <cstdint>
#include <string>

#include "trade/WTEnginePort.h"
#include "trade/records.h"

// The slots of this area: the customer's session's, cleared whole when it ends (WTLoginResults says how). The
// phones a verification stored stay: they are the device's (TradeDataEngine::MobileAccountArray).
struct WTVerificationResults {
    int32_t TYPE13028 = 0;
    std::string NSS13029;  // the verification message: the reply's first field, whatever its tag
    std::string STR13055;  // verification data (tag 2007)
    std::string STR13057;  // the registration instruction built from the code
    std::string STR2007;   // the code to send by SMS (tag 1208)
    WTTextList name13057array, value13057array;  // the names and numbers to send it to, index for index
    std::string STRSJHM;   // mobile number (tag 2002)
    std::string STR13065;  // verification data (tag 2007)

    bool operator==(const WTVerificationResults&) const = default;
};

class WTVerificationSlots : public virtual WTEnginePort, public WTVerificationResults {
public:
    using Results = WTVerificationResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTVerificationSlots> replyDecoders();

    // The cell number and the caller tag as decimal text.
    WTRequestText request13028(Text cellnum, Text type);
    void ExplanFix13029String(const char* p, int32_t len);
    WTRequestText request13054(Text mobile);
    void ExplanFix13055String(const char* p, int32_t len);
    WTRequestText request13056();
    // Takes the raw reply text with its 0x01 separators.
    void ExplanFix13057String(const std::string& raw);
    WTRequestText request13064(Text s1205);
    // Takes the raw reply text with its 0x01 separators.
    void ExplanFix13065String(const std::string& raw);
    WTRequestText requestCheckCodeSetting(Text type);  // function 13068
};
