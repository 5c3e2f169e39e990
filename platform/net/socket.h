#pragma once
// A socket object on a native descriptor: address connect, listen and accept driven by a run loop,
// and the local and peer addresses of any socket.
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/data.h"
#include "foundation/object.h"
#include "foundation/run_loop.h"

namespace cf {

// A socket address in this platform's own layout (sa_family is a 16-bit field at offset 0; the
// port is at byte 2, the IPv4 address at byte 4 and the IPv6 address at byte 8). Compare family()
// with AF_INET / AF_INET6, never with fixed numbers.
class Address {
public:
    Address() = default;
    Address(const sockaddr* sa, socklen_t length);
    // nullopt when the bytes are too short for the family they name.
    static std::optional<Address> fromData(const ns::Data& bytes);
    // A numeric IPv4 or IPv6 address text and a port; nullopt for anything else.
    static std::optional<Address> numeric(const std::string& host, uint16_t port);

    int family() const { return storage_.ss_family; }
    uint16_t port() const;
    // Numeric text (dotted decimal or IPv6); empty for other families.
    std::string host() const;
    const sockaddr* sockaddrPtr() const { return reinterpret_cast<const sockaddr*>(&storage_); }
    socklen_t length() const { return length_; }
    ns::Data data() const;

private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};

// The family of an address record held as bytes, read the platform's way; AF_UNSPEC when short.
int addressFamily(const ns::Data& bytes);

enum SocketCallBackType : unsigned {
    SocketNoCallBack = 0,
    SocketAcceptCallBack = 2,   // value: the accepted descriptor, now owned by the handler
    SocketConnectCallBack = 4,  // value: 0 when connected, else the errno of the failure
};

enum SocketFlag : unsigned {
    SocketCloseOnInvalidate = 128,  // set on every new socket
};

enum class SocketResult { Success = 0, Error = -1, Timeout = -2 };

class Socket : public ns::Object {
public:
    using Handler = std::function<void(Socket&, SocketCallBackType type, int value)>;

    // IPv6 sockets are IPv6-only, so an IPv4 and an IPv6 socket can share a port number.
    static ns::Ref<Socket> create(int family, int type, int protocol, unsigned callbacks, Handler handler);
    // On the descriptor of a connected stream pair that closes it, invalidating leaves the
    // descriptor to the streams whatever the flags say.
    static ns::Ref<Socket> createWithNative(int fd, unsigned callbacks = SocketNoCallBack, Handler handler = {});

    bool isValid() const { return fd_ >= 0; }
    // Stops callbacks, leaves the loop and, with SocketCloseOnInvalidate, closes the descriptor.
    void invalidate();
    int native() const { return fd_; }
    unsigned socketFlags() const { return flags_; }
    void setSocketFlags(unsigned flags) { flags_ = flags; }

    std::optional<Address> address() const;      // getsockname
    std::optional<Address> peerAddress() const;  // getpeername

    // timeout < 0: starts the connect and returns; the outcome comes through the connect callback
    // (schedule the socket). timeout >= 0: waits up to that long and reports here, without callback.
    SocketResult connectToAddress(const Address& address, double timeout);
    // Binds to the address and listens; accepted connections come through the accept callback.
    SocketResult setAddress(const Address& address);

    // The socket's run-loop source, in these modes (one loop at a time).
    void schedule(ns::RunLoop& loop, const ns::Modes& modes);
    void unschedule();

    ~Socket() override;

private:
    Socket(int fd, unsigned callbacks, Handler handler);
    void refresh();
    void onEvent(unsigned events);

    int fd_;
    unsigned callbacks_;
    unsigned flags_ = SocketCloseOnInvalidate;
    Handler handler_;
    bool streamsOwnFd_ = false;
    bool listening_ = false;
    bool connecting_ = false;
    ns::Weak<ns::RunLoop> loop_;
    ns::Modes modes_;
    ns::SourceId source_ = 0;
};

}  // namespace cf
