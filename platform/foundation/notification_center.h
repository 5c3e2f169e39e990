#pragma once
// Synchronous notifications: post() calls every matching observer on the posting thread before it
// returns. Observers may add or remove observers (themselves included) while a post runs: a removed
// observer is not called again, even later in the same post, and one added during a post first hears
// the next post.
//
// Observer and object are identities only (never dereferenced or kept alive). An observer must remove
// itself before it dies, or its handler must capture a weak reference.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value.h"

namespace ns {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender
    Ref<Dictionary> userInfo;      // may be null
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& Default();

    // name "" hears every name; object nullptr hears every sender.
    void addObserver(const void* observer, std::string name, const void* object, Handler handler);
    // Every registration of the observer.
    void removeObserver(const void* observer);
    // Registrations of the observer for that name ("" = any) and sender (nullptr = any).
    void removeObserver(const void* observer, std::string_view name, const void* object);

    void post(const Notification& n);
    void post(std::string name, const void* object = nullptr, Ref<Dictionary> userInfo = nullptr);

private:
    struct Entry {
        const void* observer;
        std::string name;
        const void* object;
        Handler handler;
        bool removed = false;
    };
    void removeWhere(const std::function<bool(const Entry&)>& match);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace ns
