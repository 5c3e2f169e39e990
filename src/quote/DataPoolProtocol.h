#pragma once
// Optional callbacks of the quote side to its delegates and requesters. Any object deriving from this
// interface can be a requester; the defaults do nothing, as an unanswered operation would.
#include <cstdint>
#include <string>

#include "foundation/value.h"

class DataPoolProtocol {
public:
    virtual ~DataPoolProtocol() = default;
    // 0 no network, 1 network present and connecting, 2 connection ready (queue emptied).
    virtual void OnNetState(int32_t state) {}
    // A completed request: its message type and the requester's own parameter dictionary (may be null).
    virtual void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) {}
    // Loading progress; 1 or more closes the loading screen, 2 marks loading done.
    virtual void ReportHQBP(float progress, const std::string& note) {}
};
