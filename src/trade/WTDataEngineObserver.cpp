/*
 * Holds a list of observers and passes two kinds of event to them, both through one broadcast
 * routine that lets a callback attach or detach observers while it runs.
 */
#include "trade/WTDataEngineObserver.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/log.h"

void WTDataEngineObserver::attachObserver(const WTObserverRef& observer) {
    if (!observer) return;
    deatchObserver(observer.get());
    dataEngineObserverList.push_back(observer);
}

void WTDataEngineObserver::deatchObserver(const WTDataEngineOberverInterface* observer) {
    auto& l = dataEngineObserverList;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const WTObserverRef& o) { return o.get() == observer; }), l.end());
}

template <class Call> void WTDataEngineObserver::broadcast(Call call) {
    // Walk a snapshot, and call each member only while it is still attached.
    std::vector<WTObserverRef> snapshot = dataEngineObserverList;
    for (auto& o : snapshot) {
        auto& l = dataEngineObserverList;
        // The live list is searched again before each call, since an earlier callback may have
        // detached this observer. The snapshot's strong references keep the object alive until the
        // walk ends.
        if (std::find(l.begin(), l.end(), o) == l.end()) continue;
        call(*o);
    }
}

void WTDataEngineObserver::fireD(int32_t result, void* userobj) {
    broadcast([&](WTDataEngineOberverInterface& o) { o.responseD(result, userobj); });
}

void WTDataEngineObserver::fireC(int32_t function, void* userobj) {
    broadcast([&](WTDataEngineOberverInterface& o) {
        ns::DebugLog("class data: %s", typeid(o).name());
        o.responseC(function, userobj);
    });
}
