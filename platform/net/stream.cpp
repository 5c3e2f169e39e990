/*
 * Runs a read stream and a write stream over one shared TCP connection, driven by run loops. The
 * stream objects just forward to the connection, which keeps a schedule, client and status for
 * each side. Opening an unconnected pair resolves the host on a separate thread, returns to the
 * loop, tries the addresses in turn and then reports to both opened sides. From then on loop
 * events become client events, each kind disarmed until the client's next read or refused write.
 * The connection ends once both sides are closed, and a process-wide set records which descriptors
 * the streams will close themselves.
 */
#include "net/stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace cf {

namespace {

struct SockAddr {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// Allocated once and not destroyed, so streams that close during static destruction at exit can
// still lock it.
std::mutex& ownedMutex() {
    static auto* m = new std::mutex;
    return *m;
}
// Use it only while holding ownedMutex(), as sockets and streams on different threads may touch
// it.
std::set<int>& ownedDescriptors() {
    static auto* s = new std::set<int>;
    return *s;
}

bool retryable(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

void setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Reading SO_ERROR also clears it, so the value has to be used from this one call; a second call
// would report no error.
int socketError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

}  // namespace

// What both streams of a pair share: the socket, the connecting state and each side's schedule.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // A host connection goes from Idle through Resolving and Connecting to Connected or Failed,
    // and drops back to Resolving between two addresses. A pair made on a descriptor starts in
    // Connected. Closed is set by shutDown() and is final.
    enum class Phase { Idle, Resolving, Connecting, Connected, Failed, Closed };

    struct Side {
        Stream* stream = nullptr;
        unsigned mask = 0;
        Stream::Client client;
        // A plain pointer for comparing and registering; removal goes through loopRef, which
        // notices when the loop has gone.
        ns::RunLoop* loop = nullptr;
        ns::Weak<ns::RunLoop> loopRef;
        ns::Modes modes;
        ns::SourceId source = 0;
        StreamStatus status = StreamStatus::NotOpen;
        bool opened = false;
        bool closed = false;
        bool armed = false;          // read: want readability; write: a write is pending
        bool endDelivered = false;   // read side
        bool pendingDelivery = false;
    };

    Connection(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}
    // The descriptor stays the caller's: with shouldClose_ false it is neither closed nor listed
    // until setShouldClose(true).
    explicit Connection(int fd) : fd_(fd), phase_(Phase::Connected), shouldClose_(false) {
        setNonBlocking(fd_);
    }
    ~Connection() {
        // The loops may outlive the connection, so the registrations are taken out before the
        // descriptor is closed.
        for (auto& side : sides_) removeSource(side);
        removeConnectSource();
        untrack();
        if (fd_ >= 0 && shouldClose_) ::close(fd_);
    }

    Side& side(bool isRead) { return sides_[isRead ? 0 : 1]; }

    // --- client interface ---------------------------------------------------------------------

    void setClient(bool isRead, unsigned events, Stream::Client client) {
        Side& s = side(isRead);
        // Client and mask are cleared together: passing no events drops the client, and passing no
        // client clears the mask.
        s.client = events ? std::move(client) : nullptr;
        s.mask = s.client ? events : 0;
    }

    void schedule(bool isRead, ns::RunLoop& loop, const std::string& mode) {
        Side& s = side(isRead);
        if (s.closed) return;
        // A side belongs to one loop at a time. Moving to another drops the old source and modes,
        // so the new loop starts with just the mode given here.
        if (s.loop && s.loop != &loop) {
            removeSource(s);
            s.modes.clear();
        }
        s.loop = &loop;
        s.loopRef = std::static_pointer_cast<ns::RunLoop>(loop.weak_from_this().lock());
        if (std::find(s.modes.begin(), s.modes.end(), mode) == s.modes.end()) s.modes.push_back(mode);
        refresh();
    }

    void unschedule(bool isRead, ns::RunLoop& loop, const std::string& mode) {
        Side& s = side(isRead);
        if (s.loop != &loop) return;
        s.modes.erase(std::remove(s.modes.begin(), s.modes.end(), mode), s.modes.end());
        // Losing the last mode releases the loop as well, after which the side may be scheduled on
        // a different one.
        if (s.modes.empty()) {
            removeSource(s);
            s.loop = nullptr;
            s.loopRef.reset();
        }
        refresh();
    }

    bool open(bool isRead) {
        Side& s = side(isRead);
        // A side opens once; a second open, or one after close, is refused.
        if (s.opened || s.closed) return false;
        s.opened = true;
        switch (phase_) {
        case Phase::Idle:
            s.status = StreamStatus::Opening;
            return startResolve();
        case Phase::Resolving:
        // The other stream already started the attempt. Marking this side opened is enough,
        // because connected() and fail() report to both sides.
        case Phase::Connecting:
            s.status = StreamStatus::Opening;
            return true;
        case Phase::Connected:
            // Already up (a pair on a connected socket, or the other stream opened it): report on
            // a later pass, like any connection.
            s.status = StreamStatus::Open;
            if (isRead) s.armed = true;
            deferDelivery(s, StreamEventOpenCompleted);
            refresh();
            return true;
        case Phase::Failed:
            s.status = StreamStatus::Error;
            deferDelivery(s, StreamEventErrorOccurred);
            return true;
        case Phase::Closed:
            return false;
        }
        return false;
    }

    void close(bool isRead) {
        Side& s = side(isRead);
        if (s.closed) return;
        s.closed = true;
        s.status = StreamStatus::Closed;
        s.client = nullptr;
        s.mask = 0;
        removeSource(s);
        // The deferred open or error report is keyed by the side's address. It is cancelled here,
        // while loopRef still names the loop it was queued on.
        if (s.pendingDelivery)
            if (auto loop = s.loopRef.lock()) loop->cancelPerforms(&s);
        s.pendingDelivery = false;
        s.loop = nullptr;
        s.loopRef.reset();
        Side& other = side(!isRead);
        // The descriptor is shared, so closing one side leaves the other working; the second close
        // ends the connection.
        if (other.closed) shutDown();
        else refresh();
    }

    void detach(bool isRead) {
        close(isRead);
        // The stream is being destroyed, and the connection may live on through the other stream,
        // so the back pointer must not remain.
        side(isRead).stream = nullptr;
    }

    StreamStatus status(bool isRead) { return side(isRead).status; }
    StreamError error() const { return error_; }
    // During an attempt fd_ may still be closed and replaced by a socket for the next address, so
    // it is not handed out before the connection stands.
    int nativeHandle() const { return phase_ == Phase::Connected ? fd_ : -1; }
    void setShouldClose(bool c) {
        shouldClose_ = c;
        track();
    }
    bool shouldClose() const { return shouldClose_; }

    ssize_t read(uint8_t* buffer, size_t length) {
        Side& s = side(true);
        // A result of 0 means either the end or nothing to read yet; the caller tells them apart
        // by the status.
        if (s.status == StreamStatus::AtEnd || s.status == StreamStatus::Opening) return 0;
        if (s.status != StreamStatus::Open) return -1;
        if (!length) return 0;
        ssize_t n;
        do n = ::recv(fd_, buffer, length, MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        arm(s);
        if (n > 0) return n;
        if (n == 0) {
            // endDelivered stays false here, so wanted() keeps asking for readability, and
            // readEvent() sees the end again and delivers the event.
            s.status = StreamStatus::AtEnd;  // the end event still follows from the loop
            refresh();
            return 0;
        }
        if (retryable(errno)) return 0;
        return failedCall(s, errno);
    }

    bool hasBytesAvailable() {
        Side& s = side(true);
        if (s.status != StreamStatus::Open) return false;
        // Asking arms the side too, so a client that finds nothing here still gets an event when
        // data arrives.
        arm(s);
        int n = 0;
        return ioctl(fd_, FIONREAD, &n) == 0 && n > 0;
    }

    ssize_t write(const uint8_t* buffer, size_t length) {
        Side& s = side(false);
        // Nothing was taken and nothing is armed; the client should write once the open event
        // arrives.
        if (s.status == StreamStatus::Opening) return 0;
        if (s.status != StreamStatus::Open) return -1;
        if (!length) return 0;
        ssize_t n;
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE result; without it SIGPIPE
        // would by default end the process. MSG_DONTWAIT keeps the loop's thread from blocking.
        do n = ::send(fd_, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n >= 0) {
            // A short send means the buffer is full: if 1000 of 4000 bytes were taken, the caller
            // gets 1000 and an event when there is room for the rest.
            if (size_t(n) < length) arm(s);
            return n;
        }
        if (retryable(errno)) {
            arm(s);
            return 0;
        }
        return failedCall(s, errno);
    }

    bool canAcceptBytes() {
        Side& s = side(false);
        if (s.status != StreamStatus::Open) return false;
        pollfd p{fd_, POLLOUT, 0};
        // A zero timeout asks for the present state without waiting. The side is armed just when
        // the answer is no, so a client told yes gets no extra event.
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT)) return true;
        arm(s);
        return false;
    }

private:
    // --- connecting ---------------------------------------------------------------------------

    bool startResolve() {
        // The connect phase needs a single loop even if the sides use two: the read side's comes
        // first, then the write side's, then the current one.
        ns::RunLoop* loop = side(true).loop ? side(true).loop : side(false).loop;
        if (!loop) loop = &ns::RunLoop::Current();
        auto weakLoop = std::weak_ptr<ns::RunLoop>(
            std::static_pointer_cast<ns::RunLoop>(loop->weak_from_this().lock()));
        if (weakLoop.expired()) return false;  // a loop outside a shared_ptr cannot be posted back to
        connectLoop_ = loop;
        connectLoopRef_ = weakLoop;
        phase_ = Phase::Resolving;
        // The thread holds weak references, so a slow lookup keeps neither the connection nor the
        // loop alive; if either is gone, the result is dropped.
        std::weak_ptr<Connection> self = weak_from_this();
        std::string host = host_;
        std::string port = std::to_string(port_);
        // The resolver may block for seconds: it never runs on the loop's thread.
        std::thread([self, weakLoop, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_protocol = IPPROTO_TCP;
            addrinfo* list = nullptr;
            int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
            // errno belongs to this thread and later calls may overwrite it, so it is saved at
            // once and carried to the loop with the result.
            int sysErr = rc == EAI_SYSTEM ? errno : 0;
            std::vector<SockAddr> addrs;
            for (addrinfo* a = rc == 0 ? list : nullptr; a; a = a->ai_next) {
                if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                SockAddr sa;
                // The addresses are copied out because freeaddrinfo releases the list before the
                // loop gets to use them.
                std::copy_n(reinterpret_cast<const uint8_t*>(a->ai_addr), a->ai_addrlen,
                            reinterpret_cast<uint8_t*>(&sa.storage));
                sa.length = a->ai_addrlen;
                addrs.push_back(sa);
            }
            if (list) freeaddrinfo(list);
            if (auto loop = weakLoop.lock())
                loop->post([self, rc, sysErr, addrs = std::move(addrs)] {
                    if (auto c = self.lock()) c->resolvedLater(rc, sysErr, addrs);
                });
        }).detach();
        return true;
    }

    // Posted calls run in any mode; connecting, and the events it may raise at once, wait for one
    // of the streams' modes.
    void resolvedLater(int rc, int sysErr, const std::vector<SockAddr>& addrs) {
        auto loop = connectLoopRef_.lock();
        if (!loop || phase_ != Phase::Resolving) return;
        std::weak_ptr<Connection> self = weak_from_this();
        // Keyed by the connection, so that shutDown() can cancel it when both streams close before
        // it runs.
        loop->performAfter(0, this, "resolved", [self, rc, sysErr, addrs] {
            if (auto c = self.lock()) c->resolved(rc, sysErr, addrs);
        }, connectModes());
    }

    // Collects, without duplicates, the modes of the sides scheduled on the connect loop: a read
    // side in A and a write side in A and B give A and B. A side on another loop adds nothing, and
    // with no modes at all the default mode is used.
    ns::Modes connectModes() const {
        ns::Modes modes;
        for (auto& s : sides_)
            if (s.loop == connectLoop_)
                for (auto& m : s.modes)
                    if (std::find(modes.begin(), modes.end(), m) == modes.end()) modes.push_back(m);
        return modes.empty() ? ns::Modes{ns::DefaultRunLoopMode} : modes;
    }

    void resolved(int rc, int sysErr, const std::vector<SockAddr>& addrs) {
        if (phase_ != Phase::Resolving) return;  // closed meanwhile
        // Resolver failures keep their own domain, except EAI_SYSTEM, whose cause is in errno and
        // is therefore reported as a POSIX error. A lookup that succeeds without a usable address
        // counts as an unknown name.
        if (rc == EAI_SYSTEM) return fail({StreamErrorDomainPOSIX, sysErr ? sysErr : EIO});
        if (rc != 0) return fail({StreamErrorDomainNetDB, rc});
        if (addrs.empty()) return fail({StreamErrorDomainNetDB, EAI_NONAME});
        addrs_ = addrs;
        next_ = 0;
        tryNextAddress();
    }

    // Connects to the next address; on failure moves on, in the resolver's order.
    void tryNextAddress() {
        while (next_ < addrs_.size()) {
            // next_ advances before the attempt, so when connectEvent() comes back after a late
            // failure the loop resumes at the following address. With three addresses and the
            // first one failing late, next_ is 1 and the second is tried.
            const SockAddr& a = addrs_[next_++];
            int s = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (s < 0) {
                lastErrno_ = errno;
                continue;
            }
            int rc;
            do rc = ::connect(s, reinterpret_cast<const sockaddr*>(&a.storage), a.length);
            while (rc < 0 && errno == EINTR);
            if (rc == 0) {
                fd_ = s;
                return connected();
            }
            if (errno == EINPROGRESS) {
                fd_ = s;
                // The outcome arrives later in connectEvent(); refresh() registers the source that
                // waits for it.
                phase_ = Phase::Connecting;
                refresh();
                return;
            }
            lastErrno_ = errno;
            ::close(s);
        }
        // Only the last failure is reported, not those of the earlier addresses.
        fail({StreamErrorDomainPOSIX, lastErrno_ ? lastErrno_ : ECONNREFUSED});
    }

    void connectEvent(unsigned) {
        if (phase_ != Phase::Connecting) return;
        int err = socketError(fd_);
        // The source goes before the descriptor does. On success it goes too, since from then on
        // each side registers its own.
        removeConnectSource();
        if (err == 0) {
            // Writable without error can still be a failed connect on some stacks: ask the peer.
            sockaddr_storage peer;
            socklen_t len = sizeof peer;
            if (getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) == 0) return connected();
            err = ENOTCONN;
        }
        lastErrno_ = err;
        ::close(fd_);
        fd_ = -1;
        phase_ = Phase::Resolving;  // between addresses
        tryNextAddress();
    }

    void connected() {
        // The phase must be set first: track() lists a descriptor only in Connected, and refresh()
        // registers the sides only then.
        phase_ = Phase::Connected;
        track();
        auto keep = shared_from_this();
        for (int i = 0; i < 2; ++i) {
            Side& s = sides_[i];
            if (s.opened && !s.closed) s.status = StreamStatus::Open;
        }
        // Reading is armed from the start so that the first data raises an event. Writing is not:
        // the open event already tells the client it may write.
        side(true).armed = true;
        refresh();
        for (bool isRead : {true, false}) {
            Side& s = side(isRead);
            // The conditions are tested for each side at its turn, because the first client may
            // have closed the other stream or caused an error.
            if (s.opened && !s.closed && s.status == StreamStatus::Open) deliver(s, StreamEventOpenCompleted);
        }
    }

    void fail(StreamError e) {
        phase_ = Phase::Failed;
        error_ = e;
        auto keep = shared_from_this();
        // The statuses of both sides are set before any client runs, so a client that looks at the
        // other stream sees the failure there too.
        for (auto& s : sides_)
            if (s.opened && !s.closed) s.status = StreamStatus::Error;
        refresh();
        for (bool isRead : {true, false}) {
            Side& s = side(isRead);
            if (s.opened && !s.closed && s.status == StreamStatus::Error) deliver(s, StreamEventErrorOccurred);
        }
    }

    // Both streams closed: the connection ends.
    void shutDown() {
        removeConnectSource();
        // Cancels a resolver result that is still queued under this connection's key.
        if (auto loop = connectLoopRef_.lock()) loop->cancelPerforms(this);
        untrack();
        // shouldClose_ applies to an established connection; a socket from an unfinished attempt
        // is closed whatever it says.
        if (phase_ == Phase::Resolving || phase_ == Phase::Connecting) {
            if (fd_ >= 0) ::close(fd_);  // a half-open attempt belongs to nobody
            fd_ = -1;
        } else if (fd_ >= 0 && shouldClose_) {
            ::close(fd_);
            fd_ = -1;
        }
        phase_ = Phase::Closed;
    }

    // A connected descriptor these streams will close is listed, so that a socket object made on
    // it leaves the closing to them (closing twice could close a reused descriptor number).
    void track() {
        // Works out the descriptor that should be listed now, or -1 for none, and then changes the
        // set by the difference. Calling setShouldClose(false) on a connected pair gives -1 and so
        // takes the entry out.
        const int want = (fd_ >= 0 && shouldClose_ && phase_ == Phase::Connected) ? fd_ : -1;
        if (want == tracked_) return;
        std::lock_guard<std::mutex> lock(ownedMutex());
        if (tracked_ >= 0) ownedDescriptors().erase(tracked_);
        if (want >= 0) ownedDescriptors().insert(want);
        tracked_ = want;
    }
    void untrack() {
        // Also called from the destructor after shutDown(), where tracked_ is already -1 and
        // nothing happens.
        if (tracked_ < 0) return;
        std::lock_guard<std::mutex> lock(ownedMutex());
        ownedDescriptors().erase(tracked_);
        tracked_ = -1;
    }

    // --- events -------------------------------------------------------------------------------

    void arm(Side& s) {
        // Asks for one more event on this side. The event handlers disarm the side again, so a
        // client that does not react is not called over and over.
        if (s.armed) return;
        s.armed = true;
        refresh();
    }

    unsigned wanted(const Side& s, bool isRead) const {
        // An unarmed side keeps its source with no interest, so arming it again just changes the
        // interest.
        if (s.closed || !s.opened || !s.armed || phase_ != Phase::Connected) return 0;
        // After read() has seen the end, readability is wanted until the end event has gone out,
        // and not afterwards, as a socket at its end stays readable.
        if (isRead)
            return (s.status == StreamStatus::Open || (s.status == StreamStatus::AtEnd && !s.endDelivered))
                       ? unsigned(ns::FdReadable)
                       : 0u;
        return s.status == StreamStatus::Open ? unsigned(ns::FdWritable) : 0u;
    }

    // Brings the loop registrations in line with the state.
    void refresh() {
        // connectLoop_ is a plain pointer and may be used only while connectLoopRef_ has not
        // expired.
        if (phase_ == Phase::Connecting && fd_ >= 0 && connectLoop_ && !connectLoopRef_.expired()) {
            const ns::Modes modes = connectModes();
            if (!connectSource_) {
                std::weak_ptr<Connection> self = weak_from_this();
                connectSource_ = connectLoop_->addFd(fd_, ns::FdWritable, [self](unsigned ev) {
                    if (auto c = self.lock()) c->connectEvent(ev);
                }, modes);
            } else {
                connectLoop_->setFdModes(connectSource_, modes);
            }
        }
        for (bool isRead : {true, false}) {
            Side& s = side(isRead);
            // Covers a side that was closed or unscheduled as well as a connection that is not up;
            // a source left from before is removed.
            if (!s.loop || s.modes.empty() || fd_ < 0 || phase_ != Phase::Connected || s.closed) {
                removeSource(s);
                continue;
            }
            unsigned interest = wanted(s, isRead);
            if (!s.source) {
                // Weak, because the loop keeps this callback: a strong reference would hold the
                // connection alive for as long as it is registered.
                std::weak_ptr<Connection> self = weak_from_this();
                s.source = s.loop->addFd(fd_, interest, [self, isRead](unsigned ev) {
                    if (auto c = self.lock()) isRead ? c->readEvent(ev) : c->writeEvent(ev);
                }, s.modes);
            } else {
                s.loop->setFdModes(s.source, s.modes);
                s.loop->setFdInterest(s.source, interest);
            }
        }
    }

    void removeSource(Side& s) {
        if (s.source)
            if (auto loop = s.loopRef.lock()) loop->removeFd(s.source);
        s.source = 0;
    }

    void removeConnectSource() {
        if (connectSource_)
            if (auto loop = connectLoopRef_.lock()) loop->removeFd(connectSource_);
        connectSource_ = 0;
    }

    void readEvent(unsigned ev) {
        Side& s = side(true);
        if (s.closed || phase_ != Phase::Connected) return;
        auto keep = shared_from_this();
        // The loop's error flag alone is not enough: with no pending socket error the event goes
        // on to the peek, which can still find data or the end.
        if (ev & ns::FdError) {
            int err = socketError(fd_);
            if (err) return streamError(s, err);
        }
        uint8_t c;
        ssize_t n;
        // Peeks at one byte to tell data, end and error apart while leaving that byte for the
        // client's read.
        do n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n > 0) {
            // Disarmed before the client is called, so that a read inside the call can arm the
            // side again; done afterwards, this would undo it and further data would raise no
            // event.
            s.armed = false;  // until the client reads
            refresh();
            return deliver(s, StreamEventHasBytesAvailable);
        }
        if (n == 0) {
            s.status = StreamStatus::AtEnd;
            s.endDelivered = true;
            refresh();
            return deliver(s, StreamEventEndEncountered);
        }
        // A wakeup with nothing to read is ignored, and the side stays armed.
        if (!retryable(errno)) streamError(s, errno);
    }

    void writeEvent(unsigned ev) {
        Side& s = side(false);
        if (s.closed || phase_ != Phase::Connected) return;
        auto keep = shared_from_this();
        if (ev & ns::FdError) {
            int err = socketError(fd_);
            if (err) return streamError(s, err);
        }
        // Cleared before the call for the same reason as in readEvent(): a refused write inside
        // the client must leave the side armed.
        s.armed = false;  // until a write is refused again
        refresh();
        deliver(s, StreamEventCanAcceptBytes);
    }

    // A read or write that failed: the caller learns it from the result, without an event.
    ssize_t failedCall(Side& s, int err) {
        // The error is shared by both streams, but just the side that failed changes its status.
        error_ = {StreamErrorDomainPOSIX, err};
        s.status = StreamStatus::Error;
        refresh();
        return -1;
    }

    void streamError(Side& s, int err) {
        failedCall(s, err);
        deliver(s, StreamEventErrorOccurred);
    }

    void deliver(Side& s, StreamEvent ev) {
        // The mask filters only the call. The status has already changed, so a client that did not
        // ask for an event can still see its effect there.
        if (s.closed || !s.client || !(s.mask & ev)) return;
        // The client may close or drop the stream inside the call.
        auto keepSelf = shared_from_this();
        std::shared_ptr<ns::Object> keepStream = s.stream ? s.stream->weak_from_this().lock() : nullptr;
        // Copied because close() clears s.client, which would destroy the function while it is
        // running.
        Stream::Client client = s.client;
        client(ev);
    }

    void deferDelivery(Side& s, StreamEvent ev) {
        // An unscheduled side reports on the current thread's loop in the default mode.
        ns::RunLoop* loop = s.loop ? s.loop : &ns::RunLoop::Current();
        ns::Modes modes = s.loop ? s.modes : ns::Modes{ns::DefaultRunLoopMode};
        std::weak_ptr<Connection> self = weak_from_this();
        s.pendingDelivery = true;
        Side* sp = &s;
        loop->performAfter(0, &s, "deliver", [self, sp, ev] {
            if (auto c = self.lock()) {
                // The side is part of the connection, so the pointer to it is valid once the weak
                // reference has been locked.
                sp->pendingDelivery = false;
                c->deliver(*sp, ev);
            }
        }, modes);
    }

    std::string host_;
    uint16_t port_ = 0;
    int fd_ = -1;
    int tracked_ = -1;
    Phase phase_ = Phase::Idle;
    bool shouldClose_ = true;
    StreamError error_;
    // Index 0 is the read side and index 1 the write side, as side() maps them.
    Side sides_[2];
    std::vector<SockAddr> addrs_;
    size_t next_ = 0;
    int lastErrno_ = 0;
    ns::RunLoop* connectLoop_ = nullptr;
    std::weak_ptr<ns::RunLoop> connectLoopRef_;
    ns::SourceId connectSource_ = 0;
};

// --- streams ------------------------------------------------------------------------------------

Stream::Stream(std::shared_ptr<Connection> connection, bool isRead)
    : connection_(std::move(connection)), isRead_(isRead) {
    // A plain back pointer, which the destructor clears through detach().
    connection_->side(isRead_).stream = this;
}

Stream::~Stream() { connection_->detach(isRead_); }

void Stream::setClient(unsigned events, Client client) { connection_->setClient(isRead_, events, std::move(client)); }
void Stream::scheduleWithRunLoop(ns::RunLoop& loop, const std::string& mode) { connection_->schedule(isRead_, loop, mode); }
void Stream::unscheduleFromRunLoop(ns::RunLoop& loop, const std::string& mode) {
    connection_->unschedule(isRead_, loop, mode);
}
bool Stream::open() { return connection_->open(isRead_); }
void Stream::close() { connection_->close(isRead_); }
StreamStatus Stream::status() const { return connection_->status(isRead_); }
StreamError Stream::error() const { return connection_->error(); }
int Stream::nativeHandle() const { return connection_->nativeHandle(); }
void Stream::setShouldCloseNativeSocket(bool close) { connection_->setShouldClose(close); }
bool Stream::shouldCloseNativeSocket() const { return connection_->shouldClose(); }

ssize_t ReadStream::read(uint8_t* buffer, size_t length) { return connection_->read(buffer, length); }
bool ReadStream::hasBytesAvailable() { return connection_->hasBytesAvailable(); }
ssize_t WriteStream::write(const uint8_t* buffer, size_t length) { return connection_->write(buffer, length); }
bool WriteStream::canAcceptBytes() { return connection_->canAcceptBytes(); }

// Used when a socket object is made on an existing descriptor, to decide whether that object may
// close it.
bool streamsCloseDescriptor(int fd) {
    std::lock_guard<std::mutex> lock(ownedMutex());
    return ownedDescriptors().count(fd) != 0;
}

StreamPair createPairWithSocketToHost(const std::string& host, uint16_t port) {
    // The two streams hold the lasting strong references; loops and the resolver thread hold weak
    // ones, so the connection goes away with its second stream.
    auto c = std::make_shared<Connection>(host, port);
    return {std::make_shared<ReadStream>(c, true), std::make_shared<WriteStream>(c, false)};
}

StreamPair createPairWithSocket(int fd) {
    auto c = std::make_shared<Connection>(fd);
    return {std::make_shared<ReadStream>(c, true), std::make_shared<WriteStream>(c, false)};
}

}  // namespace cf
