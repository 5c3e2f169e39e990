/*
 * Wraps a native descriptor in an object that connects, listens and accepts through a run loop,
 * and holds socket addresses as length-checked byte records. The connect and listen calls set a
 * state flag, from which refresh() derives what the loop should watch; onEvent() then turns loop
 * events into handler calls. A socket must be scheduled on a loop before its callbacks can arrive,
 * but scheduling and connecting or listening may come in either order, since each calls refresh().
 * Invalidating undoes the registration before it gives up the descriptor.
 */
#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "net/stream.h"

namespace cf {

// --- addresses ----------------------------------------------------------------------------------

namespace {

// An unknown family needs no more than the family field itself, so such addresses are kept, though
// without a port or host text.
socklen_t minimumLength(int family) {
    switch (family) {
    case AF_INET: return sizeof(sockaddr_in);
    case AF_INET6: return sizeof(sockaddr_in6);
    default: return sizeof(sa_family_t);
    }
}

}  // namespace

Address::Address(const sockaddr* sa, socklen_t length) {
    // The length is clamped because getsockname and getpeername can report more bytes than the
    // buffer they filled.
    length_ = std::min<socklen_t>(length, sizeof storage_);
    std::memcpy(&storage_, sa, length_);
}

std::optional<Address> Address::fromData(const ns::Data& bytes) {
    if (bytes.size() < sizeof(sa_family_t) || bytes.size() > sizeof(sockaddr_storage)) return std::nullopt;
    Address a(reinterpret_cast<const sockaddr*>(bytes.data()), socklen_t(bytes.size()));
    // A record must hold the whole structure of its family: 16 bytes marked AF_INET6 are refused,
    // since they would cut the IPv6 address short.
    if (a.length_ < minimumLength(a.family())) return std::nullopt;
    return a;
}

std::optional<Address> Address::numeric(const std::string& host, uint16_t port) {
    sockaddr_in v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        return Address(reinterpret_cast<sockaddr*>(&v4), sizeof v4);
    }
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        return Address(reinterpret_cast<sockaddr*>(&v6), sizeof v6);
    }
    return std::nullopt;
}

uint16_t Address::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
    return 0;
}

std::string Address::host() const {
    char text[INET6_ADDRSTRLEN] = {};
    const void* src = nullptr;
    if (family() == AF_INET) src = &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr;
    else if (family() == AF_INET6) src = &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr;
    if (!src || !inet_ntop(family(), src, text, sizeof text)) return {};
    return text;
}

ns::Data Address::data() const {
    auto p = reinterpret_cast<const uint8_t*>(&storage_);
    return ns::Data(p, p + length_);
}

int addressFamily(const ns::Data& bytes) {
    if (bytes.size() < sizeof(sa_family_t)) return AF_UNSPEC;
    sa_family_t f;
    // Copied rather than read through a cast pointer, because the bytes need not be aligned for
    // sa_family_t.
    std::memcpy(&f, bytes.data(), sizeof f);
    return f;
}

// --- sockets ------------------------------------------------------------------------------------

Socket::Socket(int fd, unsigned callbacks, Handler handler)
    : fd_(fd), callbacks_(callbacks), handler_(std::move(handler)) {}

Socket::~Socket() { invalidate(); }

ns::Ref<Socket> Socket::create(int family, int type, int protocol, unsigned callbacks, Handler handler) {
    int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) return nullptr;
    if (family == AF_INET6) {
        int one = 1;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    }
    return ns::Ref<Socket>(new Socket(fd, callbacks, std::move(handler)));
}

ns::Ref<Socket> Socket::createWithNative(int fd, unsigned callbacks, Handler handler) {
    if (fd < 0) return nullptr;
    auto s = ns::Ref<Socket>(new Socket(fd, callbacks, std::move(handler)));
    // Asked once, here: a later change in who closes the descriptor does not reach this socket.
    s->streamsOwnFd_ = streamsCloseDescriptor(fd);
    return s;
}

void Socket::invalidate() {
    if (fd_ < 0) return;
    // The source must leave the loop while fd_ is still open; otherwise the loop would watch a
    // closed number, which the system may hand out again.
    unschedule();
    if ((flags_ & SocketCloseOnInvalidate) && !streamsOwnFd_) ::close(fd_);
    fd_ = -1;
    // Destroying the handler can run destructors of what it captured. By then fd_ is -1 and
    // handler_ is empty, so a nested invalidate() returns at once.
    Handler gone;
    gone.swap(handler_);
}

std::optional<Address> Socket::address() const {
    sockaddr_storage ss;
    socklen_t len = sizeof ss;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return std::nullopt;
    return Address(reinterpret_cast<sockaddr*>(&ss), len);
}

std::optional<Address> Socket::peerAddress() const {
    sockaddr_storage ss;
    socklen_t len = sizeof ss;
    if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return std::nullopt;
    return Address(reinterpret_cast<sockaddr*>(&ss), len);
}

SocketResult Socket::connectToAddress(const Address& address, double timeout) {
    if (fd_ < 0) return SocketResult::Error;
    int fl = fcntl(fd_, F_GETFL, 0);
    // Non-blocking mode makes connect return at once with EINPROGRESS, so that the wait can be
    // left to the loop or bounded by poll.
    fcntl(fd_, F_SETFL, fl | O_NONBLOCK);
    int rc;
    do rc = ::connect(fd_, address.sockaddrPtr(), address.length());
    while (rc < 0 && errno == EINTR);
    if (rc < 0 && errno != EINPROGRESS) return SocketResult::Error;
    if (timeout < 0) {
        connecting_ = true;  // the loop reports the outcome
        refresh();
        return SocketResult::Success;
    }
    if (rc < 0) {
        pollfd p{fd_, POLLOUT, 0};
        int n;
        // Rounding up keeps a tiny positive timeout from becoming a zero wait: 0.0004 s gives 1
        // ms, and 0.25 s gives 250 ms.
        do n = ::poll(&p, 1, int(std::ceil(timeout * 1000)));
        while (n < 0 && errno == EINTR);
        if (n == 0) return SocketResult::Timeout;
        // Writability means just that the attempt has ended; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (n < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err) return SocketResult::Error;
    }
    fcntl(fd_, F_SETFL, fl);
    return SocketResult::Success;
}

SocketResult Socket::setAddress(const Address& address) {
    if (fd_ < 0) return SocketResult::Error;
    if (::bind(fd_, address.sockaddrPtr(), address.length()) != 0) return SocketResult::Error;
    if (::listen(fd_, 256) != 0) return SocketResult::Error;
    // onEvent() accepts until the queue is empty, so the listening descriptor must not block on
    // the last accept4.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    listening_ = true;
    refresh();
    return SocketResult::Success;
}

void Socket::schedule(ns::RunLoop& loop, const ns::Modes& modes) {
    auto current = loop_.lock();
    if (current.get() != &loop) {
        unschedule();
        // The loop must be owned by a shared_ptr. For one that is not, loop_ stays empty and
        // refresh() registers nothing.
        loop_ = std::static_pointer_cast<ns::RunLoop>(loop.weak_from_this().lock());
        modes_.clear();
    }
    for (const auto& m : modes)
        if (std::find(modes_.begin(), modes_.end(), m) == modes_.end()) modes_.push_back(m);
    refresh();
}

void Socket::unschedule() {
    if (source_)
        if (auto loop = loop_.lock()) loop->removeFd(source_);
    source_ = 0;
    loop_.reset();
    modes_.clear();
}

// Brings the loop registration in line with the state flags. It does nothing while the socket is
// unscheduled or invalid, so callers can change a flag and call it without checking either.
void Socket::refresh() {
    auto loop = loop_.lock();
    if (!loop || fd_ < 0) return;
    unsigned interest = 0;
    if (listening_ && (callbacks_ & SocketAcceptCallBack)) interest |= ns::FdReadable;
    if (connecting_) interest |= ns::FdWritable;
    if (!source_) {
        // The loop's callback holds a weak reference, so a registration does not keep the socket
        // alive.
        ns::Weak<Socket> self = std::static_pointer_cast<Socket>(weak_from_this().lock());
        source_ = loop->addFd(fd_, interest, [self](unsigned ev) {
            if (auto s = self.lock()) s->onEvent(ev);
        }, modes_);
    } else {
        loop->setFdModes(source_, modes_);
        loop->setFdInterest(source_, interest);
    }
}

void Socket::onEvent(unsigned events) {
    auto keep = ns::self(this);  // the handler may drop the last reference
    if (connecting_) {
        // Write interest is dropped before the handler runs, since a connected socket stays
        // writable and the outcome is to be reported once.
        connecting_ = false;
        refresh();
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (!err && !peerAddress()) err = ENOTCONN;
        if ((callbacks_ & SocketConnectCallBack) && handler_) {
            // Runs a copy, because the handler may call invalidate(), which empties handler_
            // during the call.
            Handler h = handler_;
            h(*this, SocketConnectCallBack, err);
        }
        return;
    }
    if (listening_ && (events & ns::FdReadable)) {
        // fd_ is tested again on each round because the handler may invalidate the socket between
        // two accepted connections.
        while (fd_ >= 0) {
            int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // ECONNABORTED concerns a single client that left before it was accepted; others
                // may still be queued.
                if (errno == EINTR || errno == ECONNABORTED) continue;
                break;  // EAGAIN: all taken
            }
            if (handler_) {
                Handler h = handler_;
                h(*this, SocketAcceptCallBack, fd);
            } else {
                ::close(fd);
            }
        }
    }
}

}  // namespace cf
