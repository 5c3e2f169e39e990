#pragma once
// The message tests: a pool whose data center sends into a list instead of a socket and takes the pool
// role, and reply frames built field by field with the test server's body writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote_test_support.h"
#include "sim/common/wire.h"

namespace quotetest {

struct MessageEnv {
    explicit MessageEnv(int32_t role = 2) {
        pool = DataPool::create();
        ndc = pool->IO_NetDataCenter;
        ndc->roleOverride = role;
        ndc->requestSink = [this](const ns::Ref<RequestDescriptor>& d) { sent.push_back(d); };
    }
    // Body of the last request sent, with its frame's type and attribute checked by the caller.
    ns::Data lastBody() const {
        const auto& f = sent.back()->data;
        return ns::Data(f.begin() + 7, f.end());
    }
    uint16_t lastAttr() const { return uint16_t(sent.back()->data[3] | sent.back()->data[4] << 8); }
    uint16_t lastType() const { return uint16_t(sent.back()->data[1] | sent.back()->data[2] << 8); }
    ns::Ref<ns::Array> favourites() const { return pool->GetUserConfigByKey("SelfSelectStock").array(); }
    void setFavourites(std::vector<std::string> codes) {
        auto list = favourites();
        list->removeAllObjects();
        for (auto& c : codes) list->addObject(c);
    }

    ScratchEnv env;
    ns::Ref<DataPool> pool;
    ns::Ref<NetDataCenter> ndc;
    std::vector<ns::Ref<RequestDescriptor>> sent;
};

inline ns::Data body(std::initializer_list<ns::Data> parts) {
    ns::Data out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

template <class T> ns::Ref<T> at(const ns::Ref<ns::Array>& list, size_t i) { return list->objectAtIndex(i).objectAs<T>(); }

}  // namespace quotetest
