#pragma once
// Optional callbacks of the quote side to its delegates and requesters. Any object deriving from this
// interface can be a requester; the defaults do nothing, as an unanswered operation would.
#include <cstdint>
#include <string>

#include "foundation/value.h"

class NetDataCenter;

// One completed request as the pool hands it back: its message type, the requester's own parameter
// dictionary (filled by the parser; may be null) and the data center whose parser ran, which holds the
// results several screens share (IO_MarketIndex, IO_RealNewsJP, IO_StockListData, IO_MktStockCodeLib, ...).
struct QuoteReply {
    int32_t reqType;
    const ns::Ref<ns::Dictionary>& params;
    NetDataCenter& center;
};

class DataPoolProtocol {
public:
    virtual ~DataPoolProtocol() = default;
    // 0 no network, 1 network present and connecting, 2 connection ready (queue emptied).
    virtual void OnNetState(int32_t state) {}
    // A completed request: its message type and the requester's own parameter dictionary (may be null).
    virtual void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) {}
    // What the pool calls for a completed request; a requester that wants the shared results with the reply
    // overrides it, every other one hears OnNetDataBack.
    virtual void OnQuoteReply(const QuoteReply& reply) { OnNetDataBack(reply.reqType, reply.params); }
    // Loading progress; 1 or more closes the loading screen, 2 marks loading done.
    virtual void ReportHQBP(float progress, const std::string& note) {}
};
