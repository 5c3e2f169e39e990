/*
 * Delivers notifications synchronously, on the posting thread. post() collects the matching
 * entries under the lock and calls them after releasing it, so a handler may add, remove or post
 * in turn. Entries are shared between the list and these collections, and their removed flag,
 * guarded by the same mutex, tells a running post which ones have gone.
 */
#include "foundation/notification_center.h"

#include <algorithm>

namespace ns {

NotificationCenter& NotificationCenter::Default() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, const void* object, Handler handler) {
    if (!handler) return;
    auto e = std::make_shared<Entry>(Entry{observer, std::move(name), object, std::move(handler)});
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
}

// The match runs under the lock, so it must not call back into the center.
void NotificationCenter::removeWhere(const std::function<bool(const Entry&)>& match) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (!match(*e)) return false;
        e->removed = true;  // a post in progress holds its own list and skips it
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer) {
    removeWhere([&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name, const void* object) {
    removeWhere([&](const Entry& e) {
        return e.observer == observer && (name.empty() || e.name == name) && (!object || e.object == object);
    });
}

void NotificationCenter::post(const Notification& n) {
    // Fixed before the first call: an observer added by a handler does not get this notification.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (auto& e : entries_)
            if ((e->name.empty() || e->name == n.name) && (!e->object || e->object == n.object)) targets.push_back(e);
    }
    for (auto& e : targets) {
        // Read again before each call, so a handler that removes a later observer keeps it from
        // being called.
        bool removed;
        {
            std::lock_guard lock(mutex_);
            removed = e->removed;
        }
        // The entry (and its handler) stays alive through the call even if it removes itself.
        if (!removed) e->handler(n);
    }
}

void NotificationCenter::post(std::string name, const void* object, Ref<Dictionary> userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

}  // namespace ns
