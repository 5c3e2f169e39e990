/*
 * Runs loopback TCP listeners and connections on one thread around poll and paces what each
 * connection sends. A connection keeps a queue of write steps; only the front one has a due time,
 * and finishing it arms the next. The loop wakes for a socket event, the nearest due time or the
 * eventfd, then runs posted functions, accepts, reads and lastly writes. While it runs, the
 * connections are its own and take no lock; other threads reach them through post(), and the
 * posted list and the journal have a mutex each.
 */
#include "sim/common/poll_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {

namespace {

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void setNoDelay(int fd) {
    // Paced steps must leave as separate segments, not be merged by Nagle's algorithm.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

PollServer::PollServer() {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

PollServer::~PollServer() {
    stopLoop();
    close(wakeFd_);
}

uint16_t PollServer::listenLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
    int one = 1;
    // Lets a restarted server bind a fixed port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = loopback(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
        // close() may overwrite errno, so the cause is kept first.
        int e = errno;
        close(fd);
        throw std::system_error(e, std::generic_category(), "listen on 127.0.0.1:" + std::to_string(port));
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // acceptOn() accepts until the call fails; on a blocking listener that would stall the whole
    // loop once the backlog is empty.
    setNonBlocking(fd);
    listeners_.push_back(fd);
    return ntohs(a.sin_port);
}

void PollServer::startLoop() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void PollServer::stopLoop() {
    if (thread_.joinable()) {
        // The flag is set before the wake-up, so a poll roused by it sees the flag and leaves
        // without running posted functions.
        stopping_ = true;
        uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    // The loop has ended or never ran, so the maps need no lock here. onClosed() is not called for
    // these connections.
    for (auto& [id, c] : conns_) close(c.fd);
    conns_.clear();
    for (int fd : listeners_) close(fd);
    listeners_.clear();
}

void PollServer::post(std::function<void()> fn) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(std::move(fn));
    }
    // The eventfd counter keeps the signal until it is read, so a post made between two polls, or
    // before startLoop(), is not lost.
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

PollServer::ConnId PollServer::connectLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ConnId id = nextId_++;
    Conn c;
    c.fd = fd;
    // Stays true even when connect() succeeds at once, so that success is always reported by run()
    // and never before the caller has the id.
    c.connecting = true;
    sockaddr_in a = loopback(port);
    if (fd < 0 || (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)) {
        if (fd >= 0) close(fd);
        // Report the failure from the loop, never from inside the caller.
        post([this, id] { onConnected(id, false); });
        return id;
    }
    setNoDelay(fd);
    conns_.emplace(id, std::move(c));
    return id;
}

std::vector<WriteStep> PollServer::journal() const {
    std::lock_guard lock(journalMutex_);
    return journal_;
}

void PollServer::write(ConnId id, ns::Data bytes, Millis delay, std::function<void()> written) {
    queue(id, Step{std::move(bytes), delay, false, false, std::move(written)});
}

void PollServer::writeHeld(ConnId id, ns::Data bytes) { queue(id, Step{std::move(bytes), Millis(0), false, true}); }

void PollServer::closeAfterWrites(ConnId id, Millis delay) { queue(id, Step{{}, delay, true}); }

void PollServer::queue(ConnId id, Step step) {
    // Steps for an unknown or closed connection are dropped and do not enter the journal.
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    {
        std::lock_guard lock(journalMutex_);
        journal_.push_back(WriteStep{id, step.bytes.size(), int(step.delay.count()), step.close, step.held});
    }
    Conn& c = it->second;
    c.out.push_back(std::move(step));
    // Only a step that finds the queue empty is armed here; a later one gets its due time when the
    // step before it is finished.
    if (c.out.size() == 1) armFront(c, Clock::now());
}

void PollServer::releaseHeld() {
    post([this] {
        const auto now = Clock::now();
        for (auto& [id, c] : conns_) {
            // A held front step has never started, so arming it again cannot lose send progress. A
            // front step that was not held may be half sent and must keep its state.
            const bool frontWasHeld = !c.out.empty() && c.out.front().held;
            for (Step& s : c.out) s.held = false;
            if (frontWasHeld) armFront(c, now);
        }
    });
}

void PollServer::closeNow(ConnId id) { drop(id, false); }

void PollServer::resetNow(ConnId id) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    linger l{1, 0};
    setsockopt(it->second.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    drop(id, false);
}

// Resets progress for a new front step and sets its due time. With a 20 ms delay and the previous
// step finished at 100 ms, it is due at 120 ms.
void PollServer::armFront(Conn& c, Clock::time_point from) {
    c.sent = 0;
    c.started = false;
    if (!c.out.empty()) c.due = from + c.out.front().delay;
}

void PollServer::drop(ConnId id, bool notify) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    close(it->second.fd);
    // Erased before the callback, so within onClosed() the connection already counts as closed and
    // writes to it are ignored.
    conns_.erase(it);
    if (notify) onClosed(id);
}

void PollServer::drainPosted() {
    // The counter is cleared before the list is taken: a function posted after the swap signals
    // again and is run next round. The reverse order could swallow its wake-up.
    uint64_t v;
    while (::read(wakeFd_, &v, sizeof v) > 0) {
    }
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard lock(postMutex_);
        fns.swap(posted_);
    }
    // Run without the lock, so a posted function may itself call post().
    for (auto& fn : fns) fn();
}

void PollServer::acceptOn(int lfd, size_t index) {
    for (;;) {
        int fd = accept4(lfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        setNoDelay(fd);
        ConnId id = nextId_++;
        Conn c;
        c.fd = fd;
        // Stored before onAccept(), so the handler can already queue writes. The index counts
        // listeners in the order of the listenLoopback() calls.
        conns_.emplace(id, std::move(c));
        onAccept(id, index);
    }
}

void PollServer::readFrom(ConnId id) {
    uint8_t buf[65536];
    for (;;) {
        // Looked up anew on each pass, because onData() may have closed the connection.
        auto it = conns_.find(id);
        if (it == conns_.end()) return;
        ssize_t n = recv(it->second.fd, buf, sizeof buf, 0);
        if (n > 0) {
            it->second.in.insert(it->second.in.end(), buf, buf + n);
            onData(id, it->second.in);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        // Steps still queued are discarded with the connection, even if the peer only finished
        // sending.
        drop(id, true);  // end of stream or error
        return;
    }
}

void PollServer::flush(ConnId id, Clock::time_point now) {
    for (;;) {
        auto it = conns_.find(id);
        if (it == conns_.end()) return;
        Conn& c = it->second;
        // The due time matters only until the step starts; a partly sent step goes on at once. As
        // `now` is fixed for the call, a following step with no delay normally waits for the next
        // round.
        if (c.connecting || !frontFree(c) || (!c.started && now < c.due)) return;
        c.started = true;
        Step& s = c.out.front();
        if (s.close) {
            drop(id, true);
            return;
        }
        while (c.sent < s.bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
            // would end the process. If 60 of 100 bytes are taken, `sent` keeps 60 and the rest
            // follows later.
            ssize_t n = send(c.fd, s.bytes.data() + c.sent, s.bytes.size() - c.sent, MSG_NOSIGNAL);
            if (n > 0) {
                c.sent += size_t(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;  // POLLOUT resumes this step
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                drop(id, true);
                return;
            }
        }
        // Moved out because pop_front() destroys the step. It is called last, since it may queue
        // more steps or close the connection, after which `c` must not be used.
        std::function<void()> written = std::move(s.written);
        c.out.pop_front();
        armFront(c, Clock::now());
        if (written) written();
    }
}

void PollServer::run() {
    std::vector<pollfd> fds;
    std::vector<ConnId> ids;
    while (!stopping_) {
        fds.clear();
        ids.clear();
        // Slot 0 is the eventfd, then come the listeners, then the connections in the same order
        // as `ids`.
        fds.push_back({wakeFd_, POLLIN, 0});
        for (int l : listeners_) fds.push_back({l, POLLIN, 0});
        auto now = Clock::now();
        int timeout = -1;
        for (auto& [id, c] : conns_) {
            short ev = c.connecting ? POLLOUT : POLLIN;
            if (!c.connecting && frontFree(c)) {
                // POLLOUT is requested only for a step that may go now; an idle socket is nearly
                // always writable and would make poll return at once, over and over.
                if (c.started || now >= c.due) {
                    ev |= POLLOUT;
                } else {
                    // Rounded up: with 0.4 ms left, a timeout of 0 would spin until the step is
                    // due, while 1 wakes after it.
                    auto ms = std::chrono::ceil<Millis>(c.due - now).count();
                    if (timeout < 0 || ms < timeout) timeout = int(ms);
                }
            }
            fds.push_back({c.fd, ev, 0});
            ids.push_back(id);
        }
        int n = poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR) break;
        if (stopping_) break;
        if (fds[0].revents) drainPosted();
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (fds[1 + i].revents & POLLIN) acceptOn(fds[1 + i].fd, i);
        size_t base = 1 + listeners_.size();
        now = Clock::now();
        for (size_t i = 0; i < ids.size(); ++i) {
            ConnId id = ids[i];
            // A posted function or an earlier handler in this round may have closed this
            // connection since poll returned.
            auto it = conns_.find(id);
            if (it == conns_.end() || it->second.fd != fds[base + i].fd) continue;
            short re = fds[base + i].revents;
            if (it->second.connecting) {
                if (!re) continue;
                int err = 0;
                socklen_t len = sizeof err;
                // A non-blocking connect leaves its outcome in SO_ERROR; writability alone does
                // not mean success.
                getsockopt(it->second.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0) {
                    close(it->second.fd);
                    conns_.erase(it);
                    onConnected(id, false);
                    continue;
                }
                it->second.connecting = false;
                // Steps queued while connecting count their delay from the established connection,
                // not from when they were queued.
                armFront(it->second, now);
                onConnected(id, true);
                continue;
            }
            if (re & (POLLIN | POLLHUP | POLLERR)) readFrom(id);
        }
        // Writes last: replies produced by this round's reads go out at once.
        now = Clock::now();
        // Ids are copied first because flush() and its callbacks can add or remove connections
        // during the walk.
        std::vector<ConnId> all;
        for (auto& [id, c] : conns_) all.push_back(id);
        for (ConnId id : all) flush(id, now);
    }
}

}  // namespace sim
