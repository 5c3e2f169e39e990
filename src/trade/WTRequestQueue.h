#pragma once
// Serialises a trade page's request steps: one step runs, the queue waits until the page reports
// that its reply came (latestRequestDidFinish), then runs the next. A step asked for again while it
// still waits loses its old place and argument.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/value.h"

// The page whose operations the steps name.
class WTRequestQueueOwner {
public:
    using Step = std::function<void(const std::optional<ns::Value>& params)>;
    virtual ~WTRequestQueueOwner() = default;
    // The page's operation of that name (for example "requestQueueGetStockInfo:"), or an empty
    // function when it has none.
    virtual Step requestQueueStep(const std::string& function) = 0;
};

class WTRequestQueue : public ns::Object {
public:
    struct Entry {
        std::string function;
        std::optional<ns::Value> params;  // absent when the step takes no argument
    };

    std::vector<Entry> requestQueue;  // waiting steps, oldest first
    bool requestLocked = false;       // a step ran and its reply is awaited
    std::weak_ptr<WTRequestQueueOwner> requestOwner;  // not owned

    ~WTRequestQueue() override;

    void addToQueue(const std::string& function, std::optional<ns::Value> params = std::nullopt);
    bool removeFromQueue(const std::string& function);
    bool invokeNextRequest();
    void latestRequestDidFinish();
    void cleanQueue();

    void setRequestOwner(const std::shared_ptr<WTRequestQueueOwner>& owner) { requestOwner = owner; }
};
