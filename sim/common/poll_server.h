#pragma once
// A small event loop for the test servers: loopback listeners and connections served by poll on
// a thread of its own, independent of the client's run loop, so that a test can run a server in
// its own process. Writes are queued as steps: each step goes out in one send, a given delay after
// the step before it has been written, which is how the servers pace, split and delay replies.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/data.h"

namespace sim {

// One write step as queued, for tests that check how a reply was paced.
struct WriteStep {
    uint64_t connection;
    size_t bytes;
    int delayMs;
    bool close;         // a closing step, no bytes
    bool held = false;  // waited for releaseHeld(), not for a time
};

class PollServer {
public:
    using ConnId = uint64_t;
    using Millis = std::chrono::milliseconds;

    PollServer();
    virtual ~PollServer();
    PollServer(const PollServer&) = delete;
    PollServer& operator=(const PollServer&) = delete;

    // Before startLoop(): listens on 127.0.0.1 (port 0 picks a free one). Answers the bound port;
    // throws std::system_error when the port cannot be had.
    uint16_t listenLoopback(uint16_t port);
    void startLoop();
    // Stops the thread and closes every socket. Derived classes call it from their destructor,
    // before their own members go away. Idempotent.
    void stopLoop();
    // Runs `fn` on the server thread (thread-safe).
    void post(std::function<void()> fn);
    bool running() const { return thread_.joinable(); }
    // Every write step queued so far (thread-safe).
    std::vector<WriteStep> journal() const;
    // Lets every held write step go (writeHeld), on each connection still open (thread-safe).
    void releaseHeld();

protected:
    // Called on the server thread.
    virtual void onAccept(ConnId id, size_t listener) {}
    // `in` holds every byte received and not yet consumed; erase what was handled.
    virtual void onData(ConnId id, ns::Data& in) = 0;
    virtual void onConnected(ConnId id, bool ok) {}
    virtual void onClosed(ConnId id) {}

    // Server thread only.
    ConnId connectLoopback(uint16_t port);  // non-blocking; onConnected follows
    // `written`, when given, runs on the server thread once the step has gone out whole (never when the
    // connection closes first).
    void write(ConnId id, ns::Data bytes, Millis delay = Millis(0), std::function<void()> written = {});
    // Queued as write() is, but it starts only once releaseHeld() let it go, however long that takes: a test
    // decides when a reply comes, and the steps after it on the connection wait behind it.
    void writeHeld(ConnId id, ns::Data bytes);
    void closeAfterWrites(ConnId id, Millis delay = Millis(0));
    void closeNow(ConnId id);
    // Closes with a TCP reset (linger 0) instead of an orderly close: the peer's next read fails
    // with ECONNRESET, as when a server process dies.
    void resetNow(ConnId id);
    bool isOpen(ConnId id) const { return conns_.count(id) != 0; }

private:
    using Clock = std::chrono::steady_clock;
    struct Step {
        ns::Data bytes;
        Millis delay{0};
        bool close = false;
        bool held = false;
        std::function<void()> written{};
    };
    struct Conn {
        int fd = -1;
        bool connecting = false;
        ns::Data in;
        std::deque<Step> out;
        size_t sent = 0;            // bytes of out.front() already written
        Clock::time_point due;      // when out.front() may start
        bool started = false;       // out.front() has begun (its delay is behind it)
    };

    void run();
    void drainPosted();
    void acceptOn(int lfd, size_t index);
    void readFrom(ConnId id);
    void flush(ConnId id, Clock::time_point now);
    void armFront(Conn& c, Clock::time_point from);
    void queue(ConnId id, Step step);
    // The front step may start (at its due time): it is not held.
    static bool frontFree(const Conn& c) { return !c.out.empty() && !c.out.front().held; }
    void drop(ConnId id, bool notify);

    std::vector<int> listeners_;
    std::map<ConnId, Conn> conns_;
    ConnId nextId_ = 1;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    mutable std::mutex journalMutex_;
    std::vector<WriteStep> journal_;
};

}  // namespace sim
