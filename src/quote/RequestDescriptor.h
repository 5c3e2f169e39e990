#pragma once
// One queued quote request: the bytes to send and who gets the reply.
#include <cstdint>
#include <string>

#include "foundation/data.h"
#include "foundation/object.h"
#include "foundation/value.h"
#include "quote/DataPoolProtocol.h"

struct RequestDescriptor : ns::Object {
    ns::Data data;        // whole quote frames, or the CONNECT text for the proxy request
    int32_t netType = 0;  // 100 quote data, 102 proxy CONNECT
    int32_t reqType = 0;  // message type; 0 for the proxy CONNECT
    std::string appID;    // "auto" when the writer got none
    std::string NetDNA;   // "[appID-netType-reqType-n]", unique among live descriptors
    ns::Weak<DataPoolProtocol> delegate;  // not owned; empty: the pool's own delegate gets the reply
    ns::Ref<ns::Dictionary> reqParams;    // may be null

    // The requester's identity, usable after it is gone (the queue compares requesters by identity).
    bool sameDelegate(const ns::Weak<DataPoolProtocol>& other) const {
        return !delegate.owner_before(other) && !other.owner_before(delegate);
    }
    const DataPoolProtocol* delegateKey = nullptr;
};
