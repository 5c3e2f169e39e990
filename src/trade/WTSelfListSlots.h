#pragma once
// Result slots of the trade engine: the self-selected instruments kept on the trade server under a
// mobile number (the quote list keeps them in step). Both requests go encrypted, without the session
// head.
//
//   request                 reply  slots it fills
//   13074 download          13075  DemandArray ("SZ" or "SH" and the code, per instrument)
//   13080 upload            13081  RETURN13081_1208
#include <cstdint>
#include <string>

#include "trade/WTEnginePort.h"
#include "trade/records.h"

// The slots of this area: the customer's session's, cleared whole when it ends (WTLoginResults says how).
struct WTSelfListResults {
    WTTextList DemandArray;
    std::string RETURN13081_1208;

    bool operator==(const WTSelfListResults&) const = default;
};

class WTSelfListSlots : public virtual WTEnginePort, public WTSelfListResults {
public:
    using Results = WTSelfListResults;
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTSelfListSlots> replyDecoders();

    WTRequestText request13074(Text mobile, Text s1016);
    void ExplanFix13075String(const char* p, int32_t len);

    // types[i] is "0" (Shenzhen) or "1" (Shanghai) for codes[i]. A list too long for one request text
    // is refused whole (false), as is one with a value that holds the field separator.
    WTRequestText request13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes);
    // The request text of the entries from index `from` on; empty when a value holds the field separator.
    static std::string text13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes,
                                 size_t from);
    // How many of the last entries one request can carry whole (each upload replaces the server's list, so
    // the list goes up in one request); all of them when the text cannot be made at all, which no cut mends.
    static size_t fit13080(Text mobile, Text s1016, const WTTextList& types, const WTTextList& codes);
    void ExplanFix13081String(const char* p, int32_t len);
};
