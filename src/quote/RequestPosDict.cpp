/*
 * Keeps one shared, mutable position item per integer key: setting a position creates a missing
 * key, while setIdle and item leave it absent.
 */
#include "quote/RequestPosDict.h"

void RequestPosDict::setItem(int32_t key, int32_t pos, bool isIdle) {
    auto& it = m_items[key];
    if (!it) it = std::make_shared<RequestPosItem>();
    it->pos = pos;
    it->isIdle = isIdle;
}

void RequestPosDict::setIdle(int32_t key) {
    auto it = m_items.find(key);
    if (it == m_items.end()) return;
    // The position goes back to 0 here, whereas setAllIdle keeps every position.
    it->second->pos = 0;
    it->second->isIdle = 1;
}

ns::Ref<RequestPosItem> RequestPosDict::item(int32_t key) const {
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second;
}

void RequestPosDict::setAllIdle() {
    for (auto& [k, v] : m_items) v->isIdle = 1;
}
