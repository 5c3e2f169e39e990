#pragma once
// What the customer confirmed in his trade session and has not yet been told the outcome of, known by its
// function: the pages come and go (the trade window makes a new page at every menu choice, the quick order
// popover a new form at every opening), the session stays. Any page whose confirmed step sends a function
// reads here whether one of that function is open, and an earlier unknown result of it, whenever the page
// was made (WTConfirmedStep).
//
// A confirmed request is open from the customer's "确定" until its outcome is told, or until it is told that
// it got no answer in time; its ticket ends it, and a ticket dropped unended ends it too, so that nothing
// stays open by mistake. A result told as unknown (no answer in time, its link lost) is kept for its function
// until a late outcome makes it known or the customer confirms a new one of the function knowing of it. A
// logout ends all of it with the session. Main thread only (checked in Debug builds).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class WTConfirmedRequests {
public:
    // The customer's trade session's (a logout empties it).
    static WTConfirmedRequests& session();

    // One confirmed request, open while its ticket is. Move-only.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { end(); }

        uint64_t id() const { return id_; }
        // Its outcome was told: its function is free again.
        void end();
        // It was told that its result is unknown: its function is free again, and the next confirmation of
        // the function names it until it is known.
        void endUnknown();

    private:
        friend class WTConfirmedRequests;
        explicit Ticket(uint64_t id) : id_(id) {}
        uint64_t id_ = 0;
    };

    // The customer said "确定" to a request of one of the functions (its step's: the engine writes it only as
    // one of them); `what` names it ("委托").
    Ticket open(std::vector<int> functions, std::string what);
    // The request of the ticket (its id) was taken by the engine as `function`: from now on it holds that one.
    void wrote(uint64_t id, int function);
    // The late outcome of a request told as unknown came: its result is known (the ticket's id).
    void known(uint64_t id);

    // A confirmed request of one of the functions is open.
    bool open(const std::vector<int>& functions) const;
    // The latest unknown result of one of the functions: what it was ("委托").
    std::optional<std::string> unknown(const std::vector<int>& functions) const;
    // The customer confirmed a new request of the functions knowing of their unknown results.
    void forgetUnknown(const std::vector<int>& functions);

    // Runs `changed` soon after each change (the submit buttons), for as long as `alive` lives.
    void onChange(std::weak_ptr<void> alive, std::function<void()> changed);

    // Ends everything (the customer logged out).
    void clear();

private:
    WTConfirmedRequests();
    void close(uint64_t id, bool unknown);
    void changed();

    struct Open {
        std::vector<int> functions;
        std::string what;
    };
    struct Unknown {
        std::string what;
        uint64_t id;  // the request it was, whose late outcome makes it known
    };
    uint64_t nextId_ = 1;
    std::map<uint64_t, Open> open_;
    std::map<int, Unknown> unknown_;
    struct Listener {
        std::weak_ptr<void> alive;
        std::function<void()> changed;
    };
    std::vector<Listener> listeners_;
};
