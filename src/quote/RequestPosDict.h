#pragma once
// Request positions by integer key, each with an idle flag.
#include <cstdint>
#include <map>

#include "foundation/object.h"

struct RequestPosItem : ns::Object {
    int32_t pos = 0;
    int8_t isIdle = 0;
};

class RequestPosDict : public ns::Object {
public:
    void initItem(int32_t key) { setItem(key, -1, true); }
    void setItem(int32_t key, int32_t pos, bool isIdle);
    void setIdle(int32_t key);
    // The key's item, or null.
    ns::Ref<RequestPosItem> item(int32_t key) const;
    void setAllIdle();

private:
    std::map<int32_t, ns::Ref<RequestPosItem>> m_items;
};
