/*
 * Holds two tables for the trade session: confirmed requests still open, by ticket id, and unknown
 * results, by function. Closing a ticket takes its entry out of the first and, if its result is
 * unknown, writes it into the second. Queries read the tables directly, while listeners run later
 * from the main run loop and so find the state as it is by then.
 */
#include "trade_kit/WTConfirmedRequests.h"

#include <algorithm>

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "trade/WTTradeSession.h"

WTConfirmedRequests& WTConfirmedRequests::session() {
    // Never deleted, so a ticket or a posted block that outlives its page can still reach it.
    static auto* requests = new WTConfirmedRequests();
    return *requests;
}

WTConfirmedRequests::WTConfirmedRequests() {
    ns::NotificationCenter::Default().addObserver(this, WTEntrustDidLogoutNotification, nullptr,
                                                  [this](const ns::Notification&) { clear(); });
}

WTConfirmedRequests::Ticket& WTConfirmedRequests::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        // The request held so far is closed first: once its id is overwritten, nothing else could
        // end it.
        end();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void WTConfirmedRequests::Ticket::end() {
    // The id is zeroed before closing, so a second end, or the destructor after either ending,
    // does nothing.
    if (id_ != 0) session().close(std::exchange(id_, 0), false);
}

void WTConfirmedRequests::Ticket::endUnknown() {
    if (id_ != 0) session().close(std::exchange(id_, 0), true);
}

WTConfirmedRequests::Ticket WTConfirmedRequests::open(std::vector<int> functions, std::string what) {
    ns::assertMainThread("WTConfirmedRequests::open");
    const uint64_t id = nextId_++;
    open_.emplace(id, Open{std::move(functions), std::move(what)});
    changed();
    return Ticket(id);
}

void WTConfirmedRequests::close(uint64_t id, bool unknown) {
    auto it = open_.find(id);
    if (it == open_.end()) return;  // ended with the session before
    // Recorded under every function the request still holds, replacing an older unknown result
    // there.
    if (unknown)
        for (int f : it->second.functions) unknown_[f] = {it->second.what, id};
    open_.erase(it);
    changed();
}

void WTConfirmedRequests::wrote(uint64_t id, int function) {
    auto it = open_.find(id);
    if (it == open_.end() || it->second.functions == std::vector<int>{function}) return;
    it->second.functions = {function};
    changed();
}

void WTConfirmedRequests::known(uint64_t id) {
    // Matched by id, not function: if request 5 has replaced request 3's entry, a late outcome of
    // 3 removes nothing.
    if (std::erase_if(unknown_, [id](const auto& u) { return u.second.id == id; }) > 0) changed();
}

bool WTConfirmedRequests::open(const std::vector<int>& functions) const {
    return std::any_of(open_.begin(), open_.end(), [&](const auto& o) {
        return std::find_first_of(functions.begin(), functions.end(), o.second.functions.begin(),
                                  o.second.functions.end()) != functions.end();
    });
}

std::optional<std::string> WTConfirmedRequests::unknown(const std::vector<int>& functions) const {
    // Ids only grow, so the highest one found is the latest request.
    const Unknown* latest = nullptr;
    for (int f : functions) {
        auto it = unknown_.find(f);
        if (it != unknown_.end() && (!latest || it->second.id > latest->id)) latest = &it->second;
    }
    if (!latest) return std::nullopt;
    return latest->what;
}

void WTConfirmedRequests::forgetUnknown(const std::vector<int>& functions) {
    size_t erased = 0;
    for (int f : functions) erased += unknown_.erase(f);
    if (erased) changed();
}

void WTConfirmedRequests::onChange(std::weak_ptr<void> alive, std::function<void()> changed) {
    std::erase_if(listeners_, [](const Listener& l) { return l.alive.expired(); });
    listeners_.push_back({std::move(alive), std::move(changed)});
}

void WTConfirmedRequests::clear() {
    if (open_.empty() && unknown_.empty()) return;
    // Tickets still out keep their ids. nextId_ is not reset, so closing one later cannot hit a
    // newer request.
    open_.clear();
    unknown_.clear();
    changed();
}

void WTConfirmedRequests::changed() {
    // Runs over a copy, since a listener may register another, and checks `alive` again because an
    // earlier listener may have ended a later one's owner.
    ns::RunLoop::Main().post([this] {  // after what changed it is done; the session's object lives for good
        std::erase_if(listeners_, [](const Listener& l) { return l.alive.expired(); });
        for (const Listener& l : std::vector<Listener>(listeners_))
            if (!l.alive.expired()) l.changed();
    });
}
