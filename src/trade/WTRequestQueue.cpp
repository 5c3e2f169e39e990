/*
 * Keeps a page's steps in order and runs one at a time. Adding a step tries to run the oldest one
 * at once; if a step is already awaiting its reply, the new one stays until latestRequestDidFinish
 * unlocks the queue and moves it on.
 */
#include "trade/WTRequestQueue.h"

#include "foundation/log.h"

WTRequestQueue::~WTRequestQueue() {
    requestQueue.clear();
    requestLocked = false;
    requestOwner.reset();
}

void WTRequestQueue::addToQueue(const std::string& function, std::optional<ns::Value> params) {
    // A name waits at most once, so the first match ends the search: adding a to [a, b] gives [b,
    // a].
    for (auto it = requestQueue.begin(); it != requestQueue.end(); ++it) {
        if (it->function == function) {
            requestQueue.erase(it);
            break;
        }
    }
    ns::DebugLog("Add function: %s", function.c_str());
    requestQueue.push_back({function, std::move(params)});
    invokeNextRequest();
}

bool WTRequestQueue::removeFromQueue(const std::string& function) {
    for (auto it = requestQueue.begin(); it != requestQueue.end(); ++it) {
        if (it->function == function) {
            ns::DebugLog("Remove function: %s", function.c_str());
            requestQueue.erase(it);
            return true;
        }
    }
    return false;
}

bool WTRequestQueue::invokeNextRequest() {
    if (requestQueue.empty() || requestLocked) return false;
    // Copied, because the step may change the queue and a reference into it would then dangle.
    Entry entry = requestQueue.front();
    ns::DebugLog("Invoke Function : %s", entry.function.c_str());
    bool performed = false;
    if (auto owner = requestOwner.lock()) {
        if (auto step = owner->requestQueueStep(entry.function)) {
            step(entry.params);
            requestLocked = true;
            performed = true;
        }
    }
    // Removed even when the owner is gone or has no such step; the queue then stays unlocked.
    removeFromQueue(entry.function);
    return performed;
}

void WTRequestQueue::latestRequestDidFinish() {
    requestLocked = false;
    invokeNextRequest();
}

void WTRequestQueue::cleanQueue() {
    requestQueue.clear();
    requestLocked = false;
}
