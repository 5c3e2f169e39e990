#pragma once
// Asynchronous TCP client (and listener) bound to one run loop: queued reads and writes driven by the
// streams' readiness events, every event reported to a delegate. Nothing blocks and no thread is made.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/object.h"

namespace ns {
class RunLoop;
class Timer;
}  // namespace ns
namespace cf {
class ReadStream;
class WriteStream;
class Socket;
}  // namespace cf

class StreamSocket;

// An error: domain text, signed code, optional description.
struct SocketError {
    std::string domain;
    int64_t code = 0;
    std::string description;
};

extern const char* const StreamSocketErrorDomain;  // "StreamSocketErrorDomain"
enum StreamSocketError : int {
    StreamSocketCFSocketError = -1,
    StreamSocketNoError = 0,
    StreamSocketCanceledError = 1,
    StreamSocketConnectTimeoutError = 2,
    StreamSocketReadMaxedOutError = 3,
    StreamSocketReadTimeoutError = 4,
    StreamSocketWriteTimeoutError = 5,
};

// Misuse of the socket (connecting without a delegate, or while connected or listening).
class StreamSocketException : public std::logic_error {
public:
    using std::logic_error::logic_error;
    static constexpr const char* name = "StreamSocketException";
};

// Optional callbacks; the defaults do what an unanswered callback would.
class StreamSocketDelegate {
public:
    virtual ~StreamSocketDelegate() = default;
    // Answering false aborts the connect with code 1.
    virtual bool onSocketWillConnect(StreamSocket* sock) { return true; }
    virtual void onSocket_didConnectToHost(StreamSocket* sock, const std::string& host, uint16_t port) {}
    virtual void onSocket_didReadData(StreamSocket* sock, const ns::Data& data, long tag) {}
    virtual void onSocket_didReadPartialDataOfLength(StreamSocket* sock, size_t partialLength, long tag) {}
    virtual void onSocket_didWriteDataWithTag(StreamSocket* sock, long tag) {}
    // At the start of an error close, synchronously; err is null for a clean end.
    virtual void onSocket_willDisconnectWithError(StreamSocket* sock, const SocketError* err) {}
    // After any close of a socket that had started, on a later run-loop pass.
    virtual void onSocketDidDisconnect(StreamSocket* sock) {}
    virtual void onSocket_didAcceptNewSocket(StreamSocket* sock, const std::shared_ptr<StreamSocket>& newSocket) {}
    virtual ns::RunLoop* onSocket_wantsRunLoopForNewSocket(StreamSocket* sock, StreamSocket* newSocket) {
        return nullptr;
    }
};

struct StreamReadPacket : ns::Object {
    StreamReadPacket(ns::Data d, double timeout, long tag, bool readAllAvailable, std::optional<ns::Data> term,
                     long maxLength)
        : buffer(std::move(d)), timeout(timeout), maxLength(maxLength), tag(tag), term(std::move(term)),
          readAllAvailableData(readAllAvailable) {}
    ns::Data buffer;
    int32_t bytesDone = 0;
    double timeout;
    int32_t maxLength;
    long tag;
    std::optional<ns::Data> term;
    bool readAllAvailableData;

    size_t readLengthForTerm() const;
    size_t prebufferReadLengthForTerm() const;
    long searchForTermAfterPreBuffering(long numBytes) const;
};

struct StreamWritePacket : ns::Object {
    StreamWritePacket(std::shared_ptr<const ns::Data> d, double timeout, long tag)
        : buffer(std::move(d)), tag(tag), timeout(timeout) {}
    std::shared_ptr<const ns::Data> buffer;  // shared with the caller, not copied
    int32_t bytesDone = 0;
    long tag;
    double timeout;
};

class StreamSocket : public ns::Object {
public:
    enum Flags : uint16_t {
        SockFlagPreBuffer = 0x0001,
        SockFlagNotifyClose = 0x0002,
        SockFlagReadOpened = 0x0004,
        SockFlagWriteOpened = 0x0008,
        SockFlagRefuseIO = 0x0010,
        SockFlagCloseAfterReads = 0x0020,
        SockFlagCloseAfterWrites = 0x0040,
        SockFlagErrorClose = 0x0080,
    };

    explicit StreamSocket(int32_t userData = 0);
    static std::shared_ptr<StreamSocket> create(int32_t userData = 0) {
        return std::make_shared<StreamSocket>(userData);
    }
    ~StreamSocket() override;

    // Not owned; a delegate that is gone gets no calls.
    void setTheDelegate(std::weak_ptr<StreamSocketDelegate> d) { theDelegate = std::move(d); }
    std::shared_ptr<StreamSocketDelegate> delegate() const { return theDelegate.lock(); }
    int32_t theUserData() const { return m_userData; }
    void setTheUserData(int32_t v) { m_userData = v; }
    int32_t userData() const { return m_userData; }
    void setUserData(int32_t v) { m_userData = v; }
    std::shared_ptr<cf::Socket> getCFSocket() const { return theSocket ? theSocket : theSocket6; }
    std::shared_ptr<cf::ReadStream> getCFReadStream() const { return theReadStream; }
    std::shared_ptr<cf::WriteStream> getCFWriteStream() const { return theWriteStream; }
    bool canSafelySetDelegate() const;
    void enablePreBuffering() { theFlags |= SockFlagPreBuffer; }
    uint16_t flags() const { return theFlags; }
    bool isIPv4() const;
    bool isIPv6() const;

    // --- connecting; false with err filled when the attempt could not start
    bool connectToHost(const std::string& host, uint16_t port, SocketError* err = nullptr);
    bool connectToHost(const std::string& host, uint16_t port, double timeout, SocketError* err);
    // A raw socket address (sockaddr_in or sockaddr_in6 bytes).
    bool connectToAddress(const ns::Data& address, SocketError* err = nullptr);
    bool connectToAddress(const ns::Data& address, double timeout, SocketError* err);
    bool acceptOnPort(uint16_t port, SocketError* err = nullptr);
    bool acceptOnAddress(const std::string& address, uint16_t port, SocketError* err = nullptr);

    // --- state and addresses
    bool isConnected() const;
    std::string connectedHost() const;
    uint16_t connectedPort() const;
    std::string localHost() const;
    uint16_t localPort() const;
    static std::string addressHost(const ns::Data& sockaddr);
    static uint16_t addressPort(const ns::Data& sockaddr);
    // The listening sockets' ports (IPv4, IPv6), 0 when absent.
    uint16_t listeningPort4() const;
    uint16_t listeningPort6() const;

    // --- reads and writes
    void readDataToLength(size_t length, double timeout, long tag);
    void readDataToData(const ns::Data& term, double timeout, long tag);
    void readDataToData(const ns::Data& term, double timeout, long maxLength, long tag);
    void readDataWithTimeout(double timeout, long tag);
    void writeData(std::shared_ptr<const ns::Data> data, double timeout, long tag);
    void writeData(const ns::Data& data, double timeout, long tag) {
        writeData(std::make_shared<const ns::Data>(data), timeout, tag);
    }
    // NaN with nothing current.
    float progressOfReadReturningTag(long* tag, size_t* done, size_t* total) const;
    float progressOfWriteReturningTag(long* tag, size_t* done, size_t* total) const;
    std::optional<ns::Data> unreadData();
    const ns::Data& partialReadBuffer() const { return m_partialReadBuffer; }

    static ns::Data CRLFData() { return {0x0D, 0x0A}; }
    static ns::Data CRData() { return {0x0D}; }
    static ns::Data LFData() { return {0x0A}; }
    static ns::Data ZeroData() { return {0x00}; }

    // --- closing
    void disconnect() { close(); }
    void disconnectAfterReading();
    void disconnectAfterWriting();
    void disconnectAfterReadingAndWriting();

    // --- run loop
    bool setRunLoopModes(const std::vector<std::string>& modes);
    bool moveToRunLoop(ns::RunLoop* runLoop);
    const std::vector<std::string>& runLoopModes() const { return theRunLoopModes; }

private:
    struct Impl;
    friend struct Impl;

    void close();
    void closeWithError(const SocketError* err);
    void closeWithCode(int code);
    void closeWithStreamError(const std::optional<SocketError>& e);
    void recoverUnreadData();
    void emptyQueues();
    bool attachStreamsToRunLoop(ns::RunLoop* rl, SocketError* err);
    bool configureStreams(SocketError* err);
    void unscheduleStreams();
    bool openStreams(SocketError* err);
    // Throws unless a delegate is set and nothing is connected, listening or opening; what is "connect"
    // or "accept".
    void requireIdle(const char* what) const;
    bool failConnect(const SocketError& e, SocketError* err);
    bool startedConnecting(double timeout);
    void startConnectTimeout(double timeout);
    void endConnectTimeout();
    static void stopTimer(std::shared_ptr<ns::Timer>& timer);
    void doConnectTimeout();
    bool setSocketFromStreams(SocketError* err);
    void doStreamOpen();
    void doReadEvent(int type);
    void doWriteEvent(int type);
    void doStreamEvent(bool read, int type);
    void doSocketConnectEvent(bool failed);
    void doAcceptWithSocket(int fd);
    bool rescheduleOn(ns::RunLoop* loop, const std::vector<std::string>& modes);

    void scheduleDequeueRead();
    void scheduleDequeueWrite();
    void maybeDequeueRead();
    void maybeDequeueWrite();
    void maybeScheduleDisconnect();
    // A disconnect after reading and/or writing is asked for and what it waits on is done.
    bool closeIsDue() const;
    bool hasBytesAvailable() const;
    long readIntoBuffer(uint8_t* buf, size_t len);
    void doBytesAvailable();
    void completeCurrentRead();
    void endCurrentRead();
    void doReadTimeout();
    void doSendBytes();
    void completeCurrentWrite();
    void endCurrentWrite();
    void doWriteTimeout();

    SocketError getStreamError() const;
    std::optional<SocketError> readStreamError() const;
    std::optional<SocketError> writeStreamError() const;
    static SocketError makeError(int code);
    void cancelDeferred();
    // A call of fn that does nothing once the socket is gone.
    std::function<void()> weakCall(void (StreamSocket::*fn)());
    void defer(void (StreamSocket::*fn)(), const char* name);
    std::shared_ptr<ns::Timer> addTimer(double seconds, void (StreamSocket::*fn)());

    std::shared_ptr<cf::Socket> theSocket;
    std::shared_ptr<cf::Socket> theSocket6;
    std::shared_ptr<cf::ReadStream> theReadStream;
    std::shared_ptr<cf::WriteStream> theWriteStream;
    ns::RunLoop* theRunLoop = nullptr;
    std::vector<std::string> theRunLoopModes;
    std::shared_ptr<ns::Timer> theConnectTimer;
    std::deque<std::shared_ptr<StreamReadPacket>> theReadQueue;
    std::shared_ptr<StreamReadPacket> theCurrentRead;
    std::shared_ptr<ns::Timer> theReadTimer;
    ns::Data m_partialReadBuffer;
    std::deque<std::shared_ptr<StreamWritePacket>> theWriteQueue;
    std::shared_ptr<StreamWritePacket> theCurrentWrite;
    std::shared_ptr<ns::Timer> theWriteTimer;
    std::weak_ptr<StreamSocketDelegate> theDelegate;
    uint16_t theFlags = SockFlagPreBuffer;
    int32_t m_userData = 0;
    // A connect under way; further connects are refused until it ends.
    bool m_opening = false;
};
