#pragma once
// The broadcast list through which trade screens hear of replies. It keeps a strong reference to
// every attached observer, each once, in the order they were last attached.
#include <memory>
#include <vector>

#include "foundation/object.h"

// What an attached screen implements (the name's spelling is part of the interface).
class WTDataEngineOberverInterface {
public:
    virtual ~WTDataEngineOberverInterface() = default;
    // The handshake result (always 0, null).
    virtual void responseD(int32_t result, void* userobj) = 0;
    // A decoded reply: its function number (request + 1 for data, the request's own for an error).
    virtual void responseC(int32_t function, void* userobj) = 0;
};

using WTObserverRef = std::shared_ptr<WTDataEngineOberverInterface>;

class WTDataEngineObserver : public ns::Object {
public:
    std::vector<WTObserverRef> dataEngineObserverList;

    // Removes the observer if present, then appends it: a second attach moves it to the end.
    void attachObserver(const WTObserverRef& observer);
    void deatchObserver(const WTDataEngineOberverInterface* observer);
    void deatchObserver(const WTObserverRef& observer) { deatchObserver(observer.get()); }
    // Broadcasts in list order. An observer detached during a broadcast is not called after its
    // removal; one attached during it first hears the next broadcast; none is called twice.
    void fireD(int32_t result, void* userobj);
    void fireC(int32_t function, void* userobj);

private:
    template <class Call> void broadcast(Call call);
};
