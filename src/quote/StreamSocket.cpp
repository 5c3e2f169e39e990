/*
 * Runs one TCP connection or listener on a run loop and reports to a weakly held delegate.
 * Connecting ends in a read and a write stream; once both are open, packets are served one at a
 * time in each direction. A request is queued, a deferred call makes it current, stream events
 * move its bytes and the delegate gets the result. Errors go through closeWithError, which warns
 * the delegate before close tears everything down. The state has no lock, so calls belong on the
 * run loop's thread.
 */
#include "quote/StreamSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <cstring>

#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "foundation/string_table.h"
#include "foundation/timer.h"
#include "net/socket.h"
#include "net/stream.h"

const char* const StreamSocketErrorDomain = "StreamSocketErrorDomain";

namespace {

// Pre-buffered reads may pass the terminator by up to this much; the excess is kept in
// m_partialReadBuffer.
constexpr size_t kReadChunk = 256;    // step of read-all-available and pre-buffered reads
constexpr size_t kWriteChunk = 4096;  // largest single write to the stream

// Deferred-call names, for cancellation by target and name.
const std::string kDequeueRead = "maybeDequeueRead";
const std::string kDequeueWrite = "maybeDequeueWrite";
const std::string kScheduleDisconnect = "maybeScheduleDisconnect";
const std::string kDisconnect = "disconnect";
const std::string kDidDisconnect = "onSocketDidDisconnect:";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Packets

size_t StreamReadPacket::readLengthForTerm() const {
    // Gives the largest read that cannot run past the terminator. It looks for the longest prefix
    // of the terminator at the end of the data. With a 4-byte "\r\n\r\n" and 10 bytes ending in
    // "\r\n", it compares 3 bytes from offset 7, then 2 bytes from offset 8, which match, so 4 - 2
    // = 2 bytes are asked for. Without a match the full 4 are asked for.
    const size_t t = term->size();
    size_t result = t;
    if (t != 1) {
        const long done = bytesDone;
        long i = std::max<long>(0, done - static_cast<long>(t) + 1);
        long j = std::min<long>(static_cast<long>(t) - 1, done);
        while (i < done) {
            if (std::memcmp(buffer.data() + i, term->data(), static_cast<size_t>(j)) == 0) {
                result = t - static_cast<size_t>(j);
                break;
            }
            ++i;
            --j;
        }
    } else {
        result = 1;
    }
    // The limit wins over the terminator: with maxLength 100 and 99 bytes held, one byte is read.
    if (maxLength > 0) result = std::min<size_t>(result, static_cast<size_t>(maxLength - bytesDone));
    return result;
}

size_t StreamReadPacket::prebufferReadLengthForTerm() const {
    // Asks for a whole chunk regardless of the terminator, which saves many tiny reads; the caller
    // has to give back what lies beyond it.
    if (maxLength > 0) return std::min<size_t>(kReadChunk, static_cast<size_t>(maxLength - bytesDone));
    return kReadChunk;
}

long StreamReadPacket::searchForTermAfterPreBuffering(long numBytes) const {
    const long t = static_cast<long>(term->size());
    // The search starts t - 1 bytes before the new data, as the terminator may have begun in an
    // earlier read. With 300 bytes held, 44 of them new, and a 2-byte terminator, it starts at
    // 255. A match at 290 returns 300 - 292 = 8 surplus bytes; 0 means an exact end and -1 no
    // match.
    long i = std::max<long>(0, bytesDone - numBytes - t + 1);
    while (i + t <= bytesDone) {
        if (std::memcmp(buffer.data() + i, term->data(), static_cast<size_t>(t)) == 0) return bytesDone - (i + t);
        ++i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Creation

StreamSocket::StreamSocket(int32_t userData) : theRunLoopModes{ns::DefaultRunLoopMode}, m_userData(userData) {
    m_partialReadBuffer.reserve(kReadChunk);
}

StreamSocket::~StreamSocket() {
    // Nothing is reported from here: a pending disconnect report would find the socket gone anyway.
    theFlags &= ~SockFlagNotifyClose;
    // With the notify flag cleared, close skips the block that takes a weak pointer to this object
    // and queues a report.
    close();
    // A pending disconnect report to the delegate, and every other call to this socket, are dropped.
    ns::RunLoop::Current().cancelPerforms(this);
    if (theRunLoop) theRunLoop->cancelPerforms(this);
}

bool StreamSocket::canSafelySetDelegate() const {
    // True only with nothing queued or in progress, so no result of an old request would go to the
    // new delegate.
    return theReadQueue.empty() && theWriteQueue.empty() && !theCurrentRead && !theCurrentWrite;
}

// The family is told by which wrapper is set. A listener on both families answers true to both
// questions.
bool StreamSocket::isIPv4() const { return theSocket != nullptr; }
bool StreamSocket::isIPv6() const { return theSocket6 != nullptr; }

SocketError StreamSocket::makeError(int code) {
    struct Text {
        int code;
        const char* key;
        const char* fallback;
    };
    static const Text texts[] = {
        {StreamSocketCFSocketError, "StreamSocketCFSocketError", "General CFSocket error"},
        {StreamSocketCanceledError, "StreamSocketCanceledError", "Connection canceled"},
        {StreamSocketConnectTimeoutError, "StreamSocketConnectTimeoutError", "Attempt to connect to host timed out"},
        {StreamSocketReadMaxedOutError, "StreamSocketReadMaxedOutError", "Read operation reached set maximum length"},
        {StreamSocketReadTimeoutError, "StreamSocketReadTimeoutError", "Read operation timed out"},
        {StreamSocketWriteTimeoutError, "StreamSocketWriteTimeoutError", "Write operation timed out"},
    };
    // A code missing from the table still gives a valid error, with an empty description.
    SocketError e{StreamSocketErrorDomain, code, ""};
    for (auto& t : texts)
        if (t.code == code) e.description = ns::localizedString(t.key, "StreamSocket", t.fallback);
    return e;
}

// ---------------------------------------------------------------------------------------------
// Deferred calls and timers: they hold the socket weakly, so a released socket gets none.

std::function<void()> StreamSocket::weakCall(void (StreamSocket::*fn)()) {
    // The member function is called only if the socket can still be locked, and the lock keeps it
    // alive until the call returns.
    std::weak_ptr<StreamSocket> weak = ns::self(this);
    return [weak, fn] {
        if (auto s = weak.lock()) ((*s).*fn)();
    };
}

void StreamSocket::defer(void (StreamSocket::*fn)(), const char* name) {
    // Before the streams are attached and after close there is no loop of its own, so the current
    // one is used. emptyQueues cancels on both loops for this reason.
    ns::RunLoop* rl = theRunLoop ? theRunLoop : &ns::RunLoop::Current();
    rl->performAfter(0, this, name, weakCall(fn), theRunLoopModes);
}

std::shared_ptr<ns::Timer> StreamSocket::addTimer(double seconds, void (StreamSocket::*fn)()) {
    // The caller keeps the returned timer, because stopTimer needs it to call the timer off.
    auto timer = ns::Timer::create(seconds, false, [call = weakCall(fn)](ns::Timer&) { call(); });
    (theRunLoop ? theRunLoop : &ns::RunLoop::Current())->addTimer(timer, theRunLoopModes);
    return timer;
}

void StreamSocket::cancelDeferred() {
    if (theRunLoop) theRunLoop->cancelPerforms(this);
}

void StreamSocket::scheduleDequeueRead() { defer(&StreamSocket::maybeDequeueRead, kDequeueRead.c_str()); }
void StreamSocket::scheduleDequeueWrite() { defer(&StreamSocket::maybeDequeueWrite, kDequeueWrite.c_str()); }

// ---------------------------------------------------------------------------------------------
// Errors of the streams

namespace {

// Turns the numeric domain into its text name and keeps the code. Only lookup errors also get a
// description, from gai_strerror.
SocketError errorFromCFStreamError(const cf::StreamError& e) {
    SocketError out;
    out.code = e.code;
    switch (e.domain) {
    case cf::StreamErrorDomainPOSIX:
        out.domain = "NSPOSIXErrorDomain";
        break;
    case cf::StreamErrorDomainMacOSStatus:
        out.domain = "NSOSStatusErrorDomain";
        break;
    case cf::StreamErrorDomainMach:
        out.domain = "NSMachErrorDomain";
        break;
    case cf::StreamErrorDomainNetDB:
        out.domain = "kCFStreamErrorDomainNetDB";
        out.description = gai_strerror(static_cast<int>(e.code));
        break;
    case cf::StreamErrorDomainNetServices:
        out.domain = "kCFStreamErrorDomainNetServices";
        break;
    case cf::StreamErrorDomainSOCKS:
        out.domain = "kCFStreamErrorDomainSOCKS";
        break;
    case cf::StreamErrorDomainSystemConfiguration:
        out.domain = "kCFStreamErrorDomainSystemConfiguration";
        break;
    case cf::StreamErrorDomainSSL:
        out.domain = "kCFStreamErrorDomainSSL";
        break;
    default:
        out.domain = "CFStreamError (unlisted domain)";
        break;
    }
    return out;
}

template <class Stream> std::optional<SocketError> errorOfStream(const std::shared_ptr<Stream>& stream) {
    if (!stream) return std::nullopt;
    auto e = stream->error();
    // Zero in both fields means the stream has no error, and the caller gets none instead of an
    // empty one.
    if (e.domain == 0 && e.code == 0) return std::nullopt;
    return errorFromCFStreamError(e);
}

}  // namespace

std::optional<SocketError> StreamSocket::readStreamError() const { return errorOfStream(theReadStream); }
std::optional<SocketError> StreamSocket::writeStreamError() const { return errorOfStream(theWriteStream); }

void StreamSocket::closeWithCode(int code) {
    // The error lives in this frame, so the pointer handed to the delegate is good only during the
    // callback.
    auto e = makeError(code);
    closeWithError(&e);
}

// An absent error becomes null, which is how the delegate learns of an ending without a stream
// error.
void StreamSocket::closeWithStreamError(const std::optional<SocketError>& e) { closeWithError(e ? &*e : nullptr); }

SocketError StreamSocket::getStreamError() const {
    // The read stream's error takes precedence; with no error code on either stream the result is
    // a default error.
    if (theReadStream && theReadStream->error().code != 0) return *readStreamError();
    if (theWriteStream && theWriteStream->error().code != 0) return *writeStreamError();
    return SocketError{};
}

// ---------------------------------------------------------------------------------------------
// Connecting by host name

void StreamSocket::requireIdle(const char* what) const {
    if (!theDelegate.lock())
        throw StreamSocketException(std::string("Attempting to ") + what +
                                    " without a delegate. Set a delegate first.");
    // An attempt still opening is refused like a connected socket: a second pair of streams would
    // overwrite the first while its events are still scheduled.
    if (theSocket || theSocket6 || m_opening)
        throw StreamSocketException(std::string("Attempting to ") + what +
                                    " while connected or accepting connections. Disconnect first.");
}

// Ends an attempt that fails before connectToHost or connectToAddress returns. The notify flag is
// not yet set at that point, so the delegate gets no disconnect report and the caller learns of
// the failure from false and err.
bool StreamSocket::failConnect(const SocketError& e, SocketError* err) {
    if (err) *err = e;
    close();
    return false;
}

// From here on failures are reported through the delegate, hence the notify flag. m_opening blocks
// a second attempt until doStreamOpen has the socket or close gives up.
bool StreamSocket::startedConnecting(double timeout) {
    startConnectTimeout(timeout);
    theFlags |= SockFlagNotifyClose;
    m_opening = true;
    return true;
}

bool StreamSocket::connectToHost(const std::string& host, uint16_t port, SocketError* err) {
    ns::DebugLog("connectToHost:%s:%d", host.c_str(), port);
    return connectToHost(host, port, -1.0, err);
}

bool StreamSocket::connectToHost(const std::string& host, uint16_t port, double timeout, SocketError* err) {
    // Throws on misuse; run-time failures further down return false instead.
    requireIdle("connect");

    auto fail = [&](const SocketError& e) { return failConnect(e, err); };

    auto pair = cf::createPairWithSocketToHost(host, port);
    theReadStream = pair.read;
    theWriteStream = pair.write;
    if (!theReadStream || !theWriteStream) return fail(getStreamError());
    // The streams own the descriptor, so closing them closes the connection.
    theReadStream->setShouldCloseNativeSocket(true);
    theWriteStream->setShouldCloseNativeSocket(true);

    SocketError e;
    // Attached before opening, so that the open events find a client and a run loop. The delegate
    // can still refuse in configureStreams, before any stream is opened.
    if (!attachStreamsToRunLoop(nullptr, &e)) return fail(e);
    if (!configureStreams(&e)) return fail(e);
    if (!openStreams(&e)) return fail(e);
    return startedConnecting(timeout);
}

// Binds both streams to the given loop, or to the current one for null, in every mode of
// theRunLoopModes. rescheduleOn uses it again for streams that are already open.
bool StreamSocket::attachStreamsToRunLoop(ns::RunLoop* rl, SocketError* err) {
    theRunLoop = rl ? rl : &ns::RunLoop::Current();
    std::weak_ptr<StreamSocket> weak = ns::self(this);
    const unsigned readMask = cf::StreamEventOpenCompleted | cf::StreamEventHasBytesAvailable |
                              cf::StreamEventErrorOccurred | cf::StreamEventEndEncountered;
    const unsigned writeMask = cf::StreamEventOpenCompleted | cf::StreamEventCanAcceptBytes |
                               cf::StreamEventErrorOccurred | cf::StreamEventEndEncountered;
    // Each event keeps the socket alive while it is handled: the delegate may release it in a callback.
    theReadStream->setClient(readMask, [weak](cf::StreamEvent type) {
        if (auto s = weak.lock()) s->doReadEvent(static_cast<int>(type));
    });
    theWriteStream->setClient(writeMask, [weak](cf::StreamEvent type) {
        if (auto s = weak.lock()) s->doWriteEvent(static_cast<int>(type));
    });
    for (auto& mode : theRunLoopModes) {
        theReadStream->scheduleWithRunLoop(*theRunLoop, mode);
        theWriteStream->scheduleWithRunLoop(*theRunLoop, mode);
    }
    (void)err;
    return true;
}

// Works from the loop and modes stored now, so it has to run before either is changed; otherwise
// the streams would stay scheduled in the old place.
void StreamSocket::unscheduleStreams() {
    for (auto& mode : theRunLoopModes) {
        if (theRunLoop && theReadStream) theReadStream->unscheduleFromRunLoop(*theRunLoop, mode);
        if (theRunLoop && theWriteStream) theWriteStream->unscheduleFromRunLoop(*theRunLoop, mode);
    }
}

bool StreamSocket::configureStreams(SocketError* err) {
    // Asks the delegate for permission. Without a delegate the connection goes ahead, which can
    // happen for an accepted socket.
    auto d = theDelegate.lock();
    if (d && !d->onSocketWillConnect(this)) {
        *err = makeError(StreamSocketCanceledError);
        return false;
    }
    return true;
}

bool StreamSocket::openStreams(SocketError* err) {
    // A failure leaves the streams as they are; the caller closes the socket and so releases them.
    if (!theReadStream->open()) {
        ns::Log("StreamSocket %p couldn't open read stream,", static_cast<void*>(this));
        *err = getStreamError();
        return false;
    }
    if (!theWriteStream->open()) {
        ns::Log("StreamSocket %p couldn't open write stream,", static_cast<void*>(this));
        *err = getStreamError();
        return false;
    }
    return true;
}

void StreamSocket::startConnectTimeout(double timeout) {
    // A negative timeout means no limit, while 0 sets a timer that is due at once.
    if (timeout >= 0.0) theConnectTimer = addTimer(timeout, &StreamSocket::doConnectTimeout);
}

void StreamSocket::endConnectTimeout() { stopTimer(theConnectTimer); }

void StreamSocket::stopTimer(std::shared_ptr<ns::Timer>& timer) {
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
}

void StreamSocket::doConnectTimeout() {
    endConnectTimeout();
    closeWithCode(StreamSocketConnectTimeoutError);
}

// ---------------------------------------------------------------------------------------------
// Open completion and stream events

bool StreamSocket::setSocketFromStreams(SocketError* err) {
    // Wraps the streams' native descriptor to learn the peer address and family. Without a peer
    // address the connection counts as failed.
    int fd = theReadStream ? theReadStream->nativeHandle() : -1;
    auto sock = fd >= 0 ? cf::Socket::createWithNative(fd) : nullptr;
    auto peer = sock ? sock->peerAddress() : std::nullopt;
    if (!peer) {
        // The streams own the descriptor: the wrapper must not close it.
        if (sock) sock->setSocketFlags(0), sock->invalidate();
        *err = getStreamError();
        return false;
    }
    // The streams close the descriptor; the wrapper only reads its addresses.
    sock->setSocketFlags(0);
    // The family is read the platform's way (a 16-bit field on this system), not from a fixed byte.
    if (peer->family() == AF_INET)
        theSocket = sock;
    else
        theSocket6 = sock;
    return true;
}

void StreamSocket::doStreamOpen() {
    // Called for the open event of each stream; the first call returns here, and the second finds
    // both flags set and finishes the connection.
    if (!(theFlags & SockFlagReadOpened) || !(theFlags & SockFlagWriteOpened)) return;
    auto guard = shared_from_this();
    SocketError err;
    if (!setSocketFromStreams(&err)) {
        ns::Log("StreamSocket %p couldn't get socket from streams, %s. Disconnecting.", static_cast<void*>(this),
                err.domain.c_str());
        closeWithError(&err);
        return;
    }
    // Cleared after the wrapper is stored, so requireIdle sees one or the other at every moment.
    m_opening = false;
    if (auto d = theDelegate.lock()) d->onSocket_didConnectToHost(this, connectedHost(), connectedPort());
    // If the delegate disconnected in the callback, the streams are already null and the calls
    // below return without doing anything.
    endConnectTimeout();
    // A read or write may have become current while the streams were still opening; the streams give no
    // readiness event for what was asked of them then, so it is served here.
    if (theCurrentRead) doBytesAvailable(); else maybeDequeueRead();
    if (theCurrentWrite) doSendBytes(); else maybeDequeueWrite();
}

void StreamSocket::doReadEvent(int type) { doStreamEvent(true, type); }
void StreamSocket::doWriteEvent(int type) { doStreamEvent(false, type); }

// Handles events of both directions; read tells which stream sent it. The guard matters because a
// delegate callback may drop the last outside reference while this function is still running.
void StreamSocket::doStreamEvent(bool read, int type) {
    auto guard = shared_from_this();
    if (read ? !theReadStream : !theWriteStream) {
        ns::Log(read ? "theReadStream is NULL %lu." : "theWriteStream is NULL %lu.", static_cast<unsigned long>(type));
        return;
    }
    switch (type) {
    case cf::StreamEventOpenCompleted:
        theFlags |= read ? SockFlagReadOpened : SockFlagWriteOpened;
        doStreamOpen();
        return;
    case cf::StreamEventErrorOccurred:
    case cf::StreamEventEndEncountered: {
        // Errors and the end of the stream take the same way out. At a plain end the stream has no
        // error, so the delegate is given null.
        closeWithStreamError(read ? readStreamError() : writeStreamError());
        return;
    }
    case cf::StreamEventHasBytesAvailable:
        if (read) return doBytesAvailable();
        break;
    case cf::StreamEventCanAcceptBytes:
        if (!read) return doSendBytes();
        break;
    }
    ns::Log(read ? "StreamSocket %p received unexpected CFReadStream callback, CFStreamEventType %lu."
                 : "StreamSocket %p received unexpected CFWriteStream callback, CFStreamEventType %lu.",
            static_cast<void*>(this), static_cast<unsigned long>(type));
}

// ---------------------------------------------------------------------------------------------
// State and addresses

bool StreamSocket::isConnected() const {
    // Needs a valid wrapper and both streams in a usable state. A stream with status Error still
    // counts here; the connection ends when the error event closes it.
    auto sock = theSocket ? theSocket : theSocket6;
    bool socketOk = sock && sock->isValid();
    auto ok = [](cf::StreamStatus st, cf::StreamStatus busy) {
        return st == cf::StreamStatus::Open || st == busy || st == cf::StreamStatus::Error;
    };
    bool streamsOk = theReadStream && theWriteStream && ok(theReadStream->status(), cf::StreamStatus::Reading) &&
                     ok(theWriteStream->status(), cf::StreamStatus::Writing);
    return socketOk && streamsOk;
}

std::string StreamSocket::addressHost(const ns::Data& a) {
    auto addr = cf::Address::fromData(a);
    std::string host = addr ? addr->host() : std::string();
    // An address that cannot be read throws here, while addressPort answers 0 for it.
    if (host.empty()) throw std::logic_error("Cannot convert address to string.");
    return host;
}

uint16_t StreamSocket::addressPort(const ns::Data& a) {
    auto addr = cf::Address::fromData(a);
    return addr ? addr->port() : 0;
}

namespace {

std::optional<cf::Address> peerOf(const std::shared_ptr<cf::Socket>& sock) {
    // A missing wrapper becomes an empty address, which hostOf and portOf turn into "" and 0, so
    // the address getters can be called on a closed socket.
    return sock ? sock->peerAddress() : std::nullopt;
}
std::optional<cf::Address> localOf(const std::shared_ptr<cf::Socket>& sock) {
    return sock ? sock->address() : std::nullopt;
}
std::string hostOf(const std::optional<cf::Address>& a) { return a ? a->host() : std::string(); }
uint16_t portOf(const std::optional<cf::Address>& a) { return a ? a->port() : 0; }

}  // namespace

std::string StreamSocket::connectedHost() const { return hostOf(peerOf(getCFSocket())); }
uint16_t StreamSocket::connectedPort() const { return portOf(peerOf(getCFSocket())); }
std::string StreamSocket::localHost() const { return hostOf(localOf(getCFSocket())); }
uint16_t StreamSocket::localPort() const { return portOf(localOf(getCFSocket())); }

// ---------------------------------------------------------------------------------------------
// Closing

namespace {

template <class Stream> void closeStream(std::shared_ptr<Stream>& stream) {
    if (!stream) return;
    // The client is removed first, so closing the stream cannot call back into the socket.
    stream->setClient(0, nullptr);
    stream->close();
    stream.reset();
}

}  // namespace

// Closes with a warning to the delegate. The queues are emptied first, but the streams are still
// in place during the callback. This is the time to call unreadData: it needs SockFlagErrorClose,
// set here and cleared by close.
void StreamSocket::closeWithError(const SocketError* err) {
    auto guard = shared_from_this();
    theFlags |= SockFlagErrorClose;
    if (theFlags & SockFlagNotifyClose) {
        recoverUnreadData();
        if (auto d = theDelegate.lock()) d->onSocket_willDisconnectWithError(this, err);
    }
    close();
}

void StreamSocket::recoverUnreadData() {
    if (theCurrentRead) {
        auto& b = theCurrentRead->buffer;
        // The unfinished packet's bytes arrived before those in the pre-buffer, so they go in
        // front. If the packet holds "AB" and the pre-buffer "CD", the result is "ABCD".
        m_partialReadBuffer.insert(m_partialReadBuffer.begin(), b.begin(), b.begin() + theCurrentRead->bytesDone);
    }
    emptyQueues();
}

// Drops current and queued packets without reporting them and calls off the deferred dequeues,
// which would otherwise run for a closed connection.
void StreamSocket::emptyQueues() {
    if (theCurrentRead) endCurrentRead();
    if (theCurrentWrite) endCurrentWrite();
    theReadQueue.clear();
    theWriteQueue.clear();
    for (ns::RunLoop* rl : {theRunLoop, &ns::RunLoop::Current()}) {
        if (!rl) continue;
        rl->cancelPerform(this, kDequeueRead);
        rl->cancelPerform(this, kDequeueWrite);
    }
}

// Releases everything and can be called in any state. Timers, streams and deferred calls go while
// theRunLoop is still known; the pointer is then kept in rl for the last report. The stream
// wrappers are closed before the socket wrappers are invalidated.
void StreamSocket::close() {
    emptyQueues();
    m_partialReadBuffer.clear();
    // A disconnect already queued would otherwise close a connection made later with the same
    // object.
    if (theRunLoop) theRunLoop->cancelPerform(this, kDisconnect);
    endConnectTimeout();
    unscheduleStreams();
    closeStream(theReadStream);
    closeStream(theWriteStream);
    for (auto* s : {&theSocket, &theSocket6}) {
        if (*s) {
            (*s)->invalidate();
            s->reset();
        }
    }
    ns::RunLoop* rl = theRunLoop;
    theRunLoop = nullptr;
    m_opening = false;
    if (theFlags & SockFlagNotifyClose) {
        // Reported on a later pass, after the current call stack has unwound. The call holds the
        // delegate weakly and is cancelled when the socket goes away.
        std::weak_ptr<StreamSocketDelegate> d = theDelegate;
        // With no delegate now, nothing is queued; one set later gets no report of this closing.
        if (d.lock()) {
            std::weak_ptr<StreamSocket> weak = ns::self(this);
            (rl ? rl : &ns::RunLoop::Current())
                ->performAfter(
                    0, this, kDidDisconnect,
                    [d, weak] {
                        auto del = d.lock();
                        auto s = weak.lock();
                        if (del && s) del->onSocketDidDisconnect(s.get());
                    },
                    theRunLoopModes);
        }
    }
    // Pre-buffering is a setting and survives; all other flags belong to the connection. Clearing
    // the notify flag also means that a second close sends no second report.
    theFlags = theFlags & SockFlagPreBuffer;
}

// ---------------------------------------------------------------------------------------------
// Queueing reads and writes

void StreamSocket::readDataToLength(size_t length, double timeout, long tag) {
    // Refused requests are dropped without a callback. The buffer gets its full length at once,
    // and doBytesAvailable takes its size as the goal.
    if (length == 0 || (theFlags & SockFlagRefuseIO)) return;
    theReadQueue.push_back(std::make_shared<StreamReadPacket>(ns::Data(length, 0), timeout, tag, false,
                                                              std::nullopt, static_cast<long>(length)));
    scheduleDequeueRead();
}

void StreamSocket::readDataToData(const ns::Data& term, double timeout, long tag) {
    readDataToData(term, timeout, -1, tag);
}

void StreamSocket::readDataToData(const ns::Data& term, double timeout, long maxLength, long tag) {
    if (term.empty()) return;
    // A limit shorter than the terminator could not be met, so the request is dropped. This also
    // rejects 0; a negative limit means none.
    if (maxLength >= 0 && maxLength < static_cast<long>(term.size())) return;
    if (theFlags & SockFlagRefuseIO) return;
    theReadQueue.push_back(std::make_shared<StreamReadPacket>(ns::Data(), timeout, tag, false, term, maxLength));
    scheduleDequeueRead();
}

void StreamSocket::readDataWithTimeout(double timeout, long tag) {
    if (theFlags & SockFlagRefuseIO) return;
    // The buffer starts empty and grows by chunks; whatever one pass yields completes the packet.
    theReadQueue.push_back(std::make_shared<StreamReadPacket>(ns::Data(), timeout, tag, true, std::nullopt, -1));
    scheduleDequeueRead();
}

void StreamSocket::writeData(std::shared_ptr<const ns::Data> data, double timeout, long tag) {
    // The data is shared, not copied, so its bytes must stay unchanged until the write is done.
    // Empty data is refused, which lets progressOfWriteReturningTag divide by the size.
    if (!data || data->empty() || (theFlags & SockFlagRefuseIO)) return;
    theWriteQueue.push_back(std::make_shared<StreamWritePacket>(std::move(data), timeout, tag));
    scheduleDequeueWrite();
}

// ---------------------------------------------------------------------------------------------
// Reading

void StreamSocket::maybeDequeueRead() {
    // Makes the next packet current, one at a time. With an empty queue it checks instead whether
    // a requested disconnect is now due; this is how the last finished read leads to the closing.
    if (theCurrentRead || !theReadStream) return;
    if (!theReadQueue.empty()) {
        theCurrentRead = theReadQueue.front();
        theReadQueue.pop_front();
        // The time limit runs from this moment; waiting in the queue does not count.
        if (theCurrentRead->timeout >= 0.0)
            theReadTimer = addTimer(theCurrentRead->timeout, &StreamSocket::doReadTimeout);
        // Tried at once, as the bytes may already lie in the pre-buffer, for which the stream
        // sends no event.
        doBytesAvailable();
    } else if ((theFlags & SockFlagCloseAfterReads) && closeIsDue()) {
        disconnect();
    }
}

bool StreamSocket::hasBytesAvailable() const {
    // Pre-buffered bytes count too, or data read ahead would wait for an event that may not come.
    return !m_partialReadBuffer.empty() || (theReadStream && theReadStream->hasBytesAvailable());
}

long StreamSocket::readIntoBuffer(uint8_t* buf, size_t len) {
    // Bytes read ahead came first on the wire and are served first. One call takes from one
    // source, so it may give fewer bytes than asked; the loop in doBytesAvailable goes on with the
    // rest.
    if (!m_partialReadBuffer.empty()) {
        size_t n = std::min(len, m_partialReadBuffer.size());
        std::memcpy(buf, m_partialReadBuffer.data(), n);
        m_partialReadBuffer.erase(m_partialReadBuffer.begin(), m_partialReadBuffer.begin() + static_cast<long>(n));
        return static_cast<long>(n);
    }
    return theReadStream->read(buf, len);
}

// Feeds the current packet until it is complete, the data runs out, its limit is reached or the
// stream fails. It runs on stream events and right after a packet becomes current. An unfinished
// packet stays current and goes on at bytesDone next time.
void StreamSocket::doBytesAvailable() {
    if (!theCurrentRead || !theReadStream) return;
    auto guard = shared_from_this();
    auto pkt = theCurrentRead;
    long totalRead = 0;
    bool done = false, error = false, maxoutError = false;
    while (!done && !error && !maxoutError && hasBytesAvailable()) {
        bool preBuffering = false;
        auto& buf = pkt->buffer;
        // For a fixed-length packet this is what is still missing, so a read cannot take bytes of
        // the next packet.
        size_t space = buf.size() - static_cast<size_t>(pkt->bytesDone);
        if (pkt->readAllAvailableData) {
            buf.resize(static_cast<size_t>(pkt->bytesDone) + kReadChunk);
            space = kReadChunk;
        } else if (pkt->term) {
            size_t want;
            // Reading ahead is allowed only while the pre-buffer is empty. Surplus bytes are
            // appended at its end, and if older bytes were still waiting there, the order would be
            // lost.
            if (m_partialReadBuffer.empty() && (theFlags & SockFlagPreBuffer)) {
                preBuffering = true;
                want = pkt->prebufferReadLengthForTerm();
            } else {
                want = pkt->readLengthForTerm();
            }
            if (buf.size() < static_cast<size_t>(pkt->bytesDone) + want)
                buf.resize(static_cast<size_t>(pkt->bytesDone) + want);
            // Never more than asked for: room left over from an earlier pass must not take bytes past the
            // terminator.
            space = want;
        }
        long result = readIntoBuffer(buf.data() + pkt->bytesDone, space);
        if (result < 0) {
            // Bytes gained earlier in this pass are still handled below before the socket closes.
            error = true;
            break;
        }
        pkt->bytesDone += static_cast<int32_t>(result);
        totalRead += result;
        if (pkt->readAllAvailableData) {
            // Reads on while the stream has more to give.
        } else if (pkt->term) {
            if (preBuffering) {
                long overflow = pkt->searchForTermAfterPreBuffering(result);
                // If 256 bytes were read and the terminator ends at byte 200, the overflow is 56:
                // those bytes move to the pre-buffer and bytesDone falls to 200, so the delegate's
                // data ends with the terminator.
                if (overflow > 0) {
                    auto end = buf.begin() + pkt->bytesDone;
                    m_partialReadBuffer.insert(m_partialReadBuffer.end(), end - overflow, end);
                    pkt->bytesDone -= static_cast<int32_t>(overflow);
                }
                done = overflow >= 0;
            } else {
                // Without reading ahead the terminator can end only at the last byte read, so
                // comparing the tail is enough.
                size_t t = pkt->term->size();
                done = static_cast<size_t>(pkt->bytesDone) >= t &&
                       std::memcmp(buf.data() + pkt->bytesDone - t, pkt->term->data(), t) == 0;
            }
            // Checked after done, so a terminator ending exactly at the limit is a success.
            if (!done && pkt->maxLength >= 0 && pkt->bytesDone >= pkt->maxLength) maxoutError = true;
        } else {
            done = static_cast<size_t>(pkt->bytesDone) == buf.size();
        }
        if (result == 0) break;  // the stream said it had bytes but gave none
    }
    // Set after the loop, so one delivery holds all that was available. Data that came before a
    // read error is delivered too.
    if (pkt->readAllAvailableData && pkt->bytesDone > 0) done = true;

    if (done) {
        completeCurrentRead();
        if (!error) scheduleDequeueRead();
    } else if (pkt->bytesDone > 0) {
        // Reports the bytes gained in this call, not the packet's total: with 100 bytes held and
        // 50 new ones the delegate is told 50.
        if (auto d = theDelegate.lock())
            d->onSocket_didReadPartialDataOfLength(this, static_cast<size_t>(totalRead), pkt->tag);
    }
    if (error)
        closeWithStreamError(readStreamError());
    else if (maxoutError)
        closeWithCode(StreamSocketReadMaxedOutError);
}

// Cuts the buffer to the bytes received, since chunked reads leave it longer, and hands it over.
// The local pointer keeps the packet alive if the delegate closes the socket in the callback.
void StreamSocket::completeCurrentRead() {
    auto pkt = theCurrentRead;
    pkt->buffer.resize(static_cast<size_t>(pkt->bytesDone));
    if (auto d = theDelegate.lock()) d->onSocket_didReadData(this, pkt->buffer, pkt->tag);
    // The delegate may have closed the socket meanwhile.
    if (theCurrentRead == pkt) endCurrentRead();
}

void StreamSocket::endCurrentRead() {
    stopTimer(theReadTimer);
    theCurrentRead.reset();
}

void StreamSocket::doReadTimeout() {
    // Ended before closing, so the partial bytes go with the packet and do not appear in
    // unreadData.
    if (theCurrentRead) endCurrentRead();
    closeWithCode(StreamSocketReadTimeoutError);
}

// ---------------------------------------------------------------------------------------------
// Writing

void StreamSocket::maybeDequeueWrite() {
    // The write side of maybeDequeueRead: one current packet, its time limit counted from here,
    // and a check for a due disconnect once the queue is empty.
    if (theCurrentWrite || !theWriteStream) return;
    if (!theWriteQueue.empty()) {
        theCurrentWrite = theWriteQueue.front();
        theWriteQueue.pop_front();
        if (theCurrentWrite->timeout >= 0.0)
            theWriteTimer = addTimer(theCurrentWrite->timeout, &StreamSocket::doWriteTimeout);
        // Tried at once, because a stream that already has room may send no new event.
        doSendBytes();
    } else if ((theFlags & SockFlagCloseAfterWrites) && closeIsDue()) {
        disconnect();
    }
}

// Sends the current packet in pieces of at most 4096 bytes for as long as the stream has room. A
// 10000-byte packet goes out as 4096, 4096 and 1808 if each write is taken whole. When the stream
// is full, the packet stays current and the next CanAcceptBytes event goes on at bytesDone.
void StreamSocket::doSendBytes() {
    if (!theCurrentWrite || !theWriteStream) return;
    auto guard = shared_from_this();
    auto pkt = theCurrentWrite;
    bool done = false, error = false;
    const auto& data = *pkt->buffer;
    while (!done && !error && theWriteStream->canAcceptBytes()) {
        size_t left = data.size() - static_cast<size_t>(pkt->bytesDone);
        long n = theWriteStream->write(data.data() + pkt->bytesDone, std::min(left, kWriteChunk));
        if (n < 0) {
            error = true;
            // The failure value must not reach bytesDone, which is also the offset of the next
            // write.
            n = 0;
        }
        pkt->bytesDone += static_cast<int32_t>(n);
        done = static_cast<size_t>(pkt->bytesDone) == data.size();
        // Nothing was taken, so it waits for the next event instead of spinning.
        if (n == 0 && !error) break;
    }
    if (done) {
        completeCurrentWrite();
        if (!error) scheduleDequeueWrite();
    }
    if (error) closeWithStreamError(writeStreamError());
}

void StreamSocket::completeCurrentWrite() {
    auto pkt = theCurrentWrite;
    if (auto d = theDelegate.lock()) d->onSocket_didWriteDataWithTag(this, pkt->tag);
    // The callback may have closed the socket; the packet is ended only if it is still the current
    // one.
    if (theCurrentWrite == pkt) endCurrentWrite();
}

void StreamSocket::endCurrentWrite() {
    stopTimer(theWriteTimer);
    theCurrentWrite.reset();
}

void StreamSocket::doWriteTimeout() {
    if (theCurrentWrite) endCurrentWrite();
    closeWithCode(StreamSocketWriteTimeoutError);
}

// ---------------------------------------------------------------------------------------------
// Deferred disconnects, unread data, progress

void StreamSocket::disconnectAfterReading() {
    // New reads and writes are refused from now on, while those already queued still run. If
    // nothing is pending the close is scheduled at once; otherwise the dequeue functions find it
    // due later.
    theFlags |= (SockFlagRefuseIO | SockFlagCloseAfterReads);
    maybeScheduleDisconnect();
}

void StreamSocket::disconnectAfterWriting() {
    theFlags |= (SockFlagRefuseIO | SockFlagCloseAfterWrites);
    maybeScheduleDisconnect();
}

void StreamSocket::disconnectAfterReadingAndWriting() {
    theFlags |= (SockFlagRefuseIO | SockFlagCloseAfterReads | SockFlagCloseAfterWrites);
    maybeScheduleDisconnect();
}

// With only the read flag, unfinished writes do not hold up the closing, and likewise the other
// way round. With both flags, both directions must be finished. With neither, the answer is false.
bool StreamSocket::closeIsDue() const {
    bool readsDone = theReadQueue.empty() && !theCurrentRead;
    bool writesDone = theWriteQueue.empty() && !theCurrentWrite;
    if (theFlags & SockFlagCloseAfterReads) return readsDone && (!(theFlags & SockFlagCloseAfterWrites) || writesDone);
    return (theFlags & SockFlagCloseAfterWrites) && writesDone;
}

void StreamSocket::maybeScheduleDisconnect() {
    // Deferred, so a caller inside a delegate callback does not have the socket closed beneath it.
    if (closeIsDue()) defer(&StreamSocket::close, kDisconnect.c_str());
}

std::optional<ns::Data> StreamSocket::unreadData() {
    // Available only while an error close is under way, as in the delegate's
    // onSocket_willDisconnectWithError. recoverUnreadData has already put the unfinished packet's
    // bytes in front.
    if (!(theFlags & SockFlagErrorClose) || !theReadStream) return std::nullopt;
    bool error = false;
    size_t held = m_partialReadBuffer.size();
    while (!error && theReadStream->hasBytesAvailable()) {
        // The buffer is grown by a chunk for each read and held counts the real bytes. With 10
        // held and 100 read, it is 266 long for a moment and is cut to 110 at the end.
        m_partialReadBuffer.resize(held + kReadChunk);
        long n = theReadStream->read(m_partialReadBuffer.data() + held, kReadChunk);
        if (n < 0) {
            error = true;
            break;
        }
        held += static_cast<size_t>(n);
        if (n == 0) break;
    }
    m_partialReadBuffer.resize(held);
    return m_partialReadBuffer;
}

float StreamSocket::progressOfReadReturningTag(long* tag, size_t* done, size_t* total) const {
    // NaN stands for no read in progress; the out parameters are then left untouched.
    if (!theCurrentRead) return NAN;
    size_t d = static_cast<size_t>(theCurrentRead->bytesDone);
    // Only a fixed-length read has a known total: 50 of 200 bytes gives 0.25. For the others it is
    // 0.
    size_t t = (!theCurrentRead->term && !theCurrentRead->readAllAvailableData) ? theCurrentRead->buffer.size() : 0;
    if (tag) *tag = theCurrentRead->tag;
    if (done) *done = d;
    if (total) *total = t;
    float r = static_cast<float>(d) / static_cast<float>(t);
    // 0/0 would be NaN, which already means that there is no read, so it is turned into 1.
    return std::isnan(r) ? 1.0f : r;
}

float StreamSocket::progressOfWriteReturningTag(long* tag, size_t* done, size_t* total) const {
    if (!theCurrentWrite) return NAN;
    size_t d = static_cast<size_t>(theCurrentWrite->bytesDone);
    // The divisor is not zero, because writeData refuses empty data.
    size_t t = theCurrentWrite->buffer->size();
    if (tag) *tag = theCurrentWrite->tag;
    if (done) *done = d;
    if (total) *total = t;
    return static_cast<float>(d) / static_cast<float>(t);
}

// ---------------------------------------------------------------------------------------------
// Connecting by raw address

bool StreamSocket::connectToAddress(const ns::Data& address, SocketError* err) {
    return connectToAddress(address, -1.0, err);
}

// Connects a bare socket first, unlike connectToHost. Success arrives in doSocketConnectEvent,
// which turns the descriptor into a stream pair; from there both ways share doStreamOpen.
bool StreamSocket::connectToAddress(const ns::Data& address, double timeout, SocketError* err) {
    requireIdle("connect");
    auto fail = [&](const SocketError& e) { return failConnect(e, err); };
    // The family is read the platform's way; anything but IPv4 and IPv6 is refused.
    const int family = cf::addressFamily(address);
    auto addr = cf::Address::fromData(address);
    if ((family != AF_INET && family != AF_INET6) || !addr) return fail(makeError(StreamSocketCFSocketError));
    std::weak_ptr<StreamSocket> weak = ns::self(this);
    auto sock = cf::Socket::create(family, SOCK_STREAM, IPPROTO_TCP, cf::SocketConnectCallBack,
                                   [weak](cf::Socket&, cf::SocketCallBackType type, int value) {
                                       auto s = weak.lock();
                                       if (!s) return;
                                       if (type == cf::SocketConnectCallBack)
                                           s->doSocketConnectEvent(value != 0);
                                       else
                                           ns::Log("StreamSocket %p received unexpected CFSocketCallBackType %lu.",
                                                   static_cast<void*>(s.get()), static_cast<unsigned long>(type));
                                   });
    if (!sock) return fail(makeError(StreamSocketCFSocketError));
    (family == AF_INET ? theSocket : theSocket6) = sock;
    theRunLoop = &ns::RunLoop::Current();
    // Scheduled before connecting, so the result finds a loop to be delivered on.
    sock->schedule(*theRunLoop, theRunLoopModes);
    SocketError e;
    if (!configureStreams(&e)) return fail(e);
    // The negative timeout lets the attempt go on in the background; a refusal by the peer comes
    // later through the callback. The time limit of this call is kept by the connect timer.
    if (sock->connectToAddress(*addr, -1) == cf::SocketResult::Error) return fail(makeError(StreamSocketCFSocketError));
    return startedConnecting(timeout);
}

// Takes over after a connection to a raw address. The notify flag is set by now, so failures here
// reach the delegate through closeWithError.
void StreamSocket::doSocketConnectEvent(bool failed) {
    auto guard = shared_from_this();
    if (failed) {
        closeWithCode(StreamSocketCFSocketError);
        return;
    }
    auto sock = theSocket ? theSocket : theSocket6;
    if (!sock) return;
    // The descriptor outlives its wrapper: it moves into a stream pair, which closes it in the end.
    int fd = sock->native();
    // With the flags cleared, invalidating the wrapper leaves the descriptor open for the streams.
    sock->setSocketFlags(0);
    sock->invalidate();
    // The wrapper is spent; setSocketFromStreams makes a new one when both streams are open. Until
    // then m_opening keeps requireIdle refusing.
    theSocket.reset();
    theSocket6.reset();
    auto pair = cf::createPairWithSocket(fd);
    theReadStream = pair.read;
    theWriteStream = pair.write;
    SocketError err;
    if (!theReadStream || !theWriteStream) {
        ns::Log("StreamSocket %p couldn't create streams from accepted socket: %s", static_cast<void*>(this),
                getStreamError().domain.c_str());
        err = getStreamError();
        closeWithError(&err);
        return;
    }
    theReadStream->setShouldCloseNativeSocket(true);
    theWriteStream->setShouldCloseNativeSocket(true);
    // Uses the loop the connection was started on, which moveToRunLoop may have changed meanwhile.
    if (!attachStreamsToRunLoop(theRunLoop, &err) || !openStreams(&err)) closeWithError(&err);
}

// ---------------------------------------------------------------------------------------------
// Listening

namespace {

// One lock for the whole process, so lookups made by different sockets on different threads run
// one after another.
std::mutex& getaddrinfoLock() {
    static std::mutex m;
    return m;
}

}  // namespace

bool StreamSocket::acceptOnPort(uint16_t port, SocketError* err) { return acceptOnAddress("", port, err); }

// Listens on IPv4, IPv6 or both. An empty address means all interfaces and "localhost" or
// "loopback" the loopback ones; anything else is looked up, which blocks the calling thread. Each
// address found must be bound, or the whole call fails.
bool StreamSocket::acceptOnAddress(const std::string& address, uint16_t port, SocketError* err) {
    requireIdle("accept");

    std::optional<cf::Address> a4, a6;
    if (address.empty()) {
        a4 = cf::Address::numeric("0.0.0.0", port);
        a6 = cf::Address::numeric("::", port);
    } else if (address == "localhost" || address == "loopback") {
        a4 = cf::Address::numeric("127.0.0.1", port);
        a6 = cf::Address::numeric("::1", port);
    } else {
        std::lock_guard<std::mutex> lock(getaddrinfoLock());
        addrinfo hints{};
        hints.ai_flags = AI_PASSIVE;
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* res = nullptr;
        // Room for the longest port, "65535", and its terminating zero.
        char portText[8];
        std::snprintf(portText, sizeof portText, "%hu", port);
        int rc = getaddrinfo(address.c_str(), portText, &hints, &res);
        if (rc != 0) {
            if (err) *err = SocketError{"kCFStreamErrorDomainNetDB", rc, gai_strerror(rc)};
            return false;
        }
        for (addrinfo* r = res; r; r = r->ai_next) {
            // The lookup may list several addresses; the first of each family is used.
            if (r->ai_family == AF_INET && !a4) a4 = cf::Address(r->ai_addr, r->ai_addrlen);
            if (r->ai_family == AF_INET6 && !a6) a6 = cf::Address(r->ai_addr, r->ai_addrlen);
        }
        freeaddrinfo(res);
    }
    if (!a4 && !a6) return false;

    // Undoes both families, so a failure on IPv6 does not leave the IPv4 socket listening.
    auto failed = [&] {
        if (err) *err = makeError(StreamSocketCFSocketError);
        for (auto* s : {&theSocket, &theSocket6})
            if (*s) (*s)->invalidate(), s->reset();
        return false;
    };
    std::weak_ptr<StreamSocket> weak = ns::self(this);
    auto handler = [weak](cf::Socket&, cf::SocketCallBackType type, int value) {
        auto s = weak.lock();
        if (!s) {
            // The listener is gone but the connection was already accepted; its descriptor has no
            // other owner and would leak.
            if (type == cf::SocketAcceptCallBack) ::close(value);
            return;
        }
        if (type == cf::SocketAcceptCallBack) s->doAcceptWithSocket(value);
    };
    theRunLoop = &ns::RunLoop::Current();
    auto listen = [&](const cf::Address& addr) -> std::shared_ptr<cf::Socket> {
        auto sock = cf::Socket::create(addr.family(), SOCK_STREAM, 0, cf::SocketAcceptCallBack, handler);
        if (!sock) return nullptr;
        int one = 1;
        // Must be set before the address is bound. It allows the port to be taken again while old
        // connections on it are still in TIME_WAIT.
        setsockopt(sock->native(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sock->schedule(*theRunLoop, theRunLoopModes);
        // Binding and listening are one step here; a port in use shows up as a failure of this
        // call.
        if (sock->setAddress(addr) != cf::SocketResult::Success) {
            sock->invalidate();
            return nullptr;
        }
        return sock;
    };
    if (a4 && !(theSocket = listen(*a4))) return failed();
    if (a6) {
        // With port 0 both families share the port the IPv4 socket was given.
        if (port == 0 && theSocket) {
            auto bound = theSocket->address();
            if (bound) a6 = cf::Address::numeric(a6->host(), bound->port());
        }
        if (!(theSocket6 = listen(*a6))) return failed();
    }
    // Closing the listener will now be reported like the end of a connection.
    theFlags |= SockFlagNotifyClose;
    return true;
}

// 0 when that family is not listening. After listening on port 0 this gives the port the system
// chose.
uint16_t StreamSocket::listeningPort4() const { return portOf(localOf(theSocket)); }
uint16_t StreamSocket::listeningPort6() const { return portOf(localOf(theSocket6)); }

// Turns an accepted descriptor into a new socket with the listener's modes. The delegate sees it
// before it has streams, so it can set the new socket's delegate and choose its loop. It must also
// keep a reference: the local one ends with this function, and the destructor closes the
// connection.
void StreamSocket::doAcceptWithSocket(int fd) {
    auto guard = shared_from_this();
    auto newSocket = StreamSocket::create(0);
    newSocket->setRunLoopModes(theRunLoopModes);
    auto d = theDelegate.lock();
    if (d) d->onSocket_didAcceptNewSocket(this, newSocket);
    ns::RunLoop* rl = d ? d->onSocket_wantsRunLoopForNewSocket(this, newSocket.get()) : nullptr;
    if (!rl) rl = &ns::RunLoop::Current();
    auto pair = cf::createPairWithSocket(fd);
    newSocket->theReadStream = pair.read;
    newSocket->theWriteStream = pair.write;
    SocketError err;
    bool ok = pair.read && pair.write;
    if (ok) {
        pair.read->setShouldCloseNativeSocket(true);
        pair.write->setShouldCloseNativeSocket(true);
        // configureStreams asks the new socket's own delegate, not the listener's, whether to go
        // on.
        ok = newSocket->attachStreamsToRunLoop(rl, &err) && newSocket->configureStreams(&err) &&
             newSocket->openStreams(&err);
    } else {
        ::close(fd);
    }
    // Set after success, so an accepted connection that could not be opened sends no disconnect
    // report.
    if (ok)
        newSocket->theFlags |= SockFlagNotifyClose;
    else
        newSocket->close();
}

// ---------------------------------------------------------------------------------------------
// Run-loop modes and moving between loops

bool StreamSocket::setRunLoopModes(const std::vector<std::string>& modes) {
    // Without a mode nothing would ever be delivered, so an empty list is refused. Equal modes
    // return early and leave the schedule alone.
    if (modes.empty()) return false;
    if (modes == theRunLoopModes) return true;
    return rescheduleOn(theRunLoop, modes);
}

bool StreamSocket::moveToRunLoop(ns::RunLoop* runLoop) {
    // The call must come from the thread of the present loop, as the streams and timers are taken
    // off it here. A socket not yet on a loop may be moved from any thread by this check.
    if (theRunLoop && !theRunLoop->isCurrentThread())
        throw std::logic_error("moveToRunLoop must be called from within the current RunLoop!");
    if (!runLoop) return false;
    if (runLoop == theRunLoop) return true;
    return rescheduleOn(runLoop, theRunLoopModes);
}

bool StreamSocket::rescheduleOn(ns::RunLoop* newLoop, const std::vector<std::string>& newModes) {
    // Pending calls are bound to the old loop and modes, so they are dropped here and queued
    // afresh at the end.
    cancelDeferred();
    // Take everything out of the old loop and modes, keeping the timers alive.
    unscheduleStreams();
    for (auto* s : {&theSocket, &theSocket6})
        if (*s) (*s)->unschedule();
    // These copies hold the timers while they are on no loop; the members stay set, so stopTimer
    // still finds them.
    std::shared_ptr<ns::Timer> timers[] = {theConnectTimer, theReadTimer, theWriteTimer};
    for (auto& t : timers)
        if (t && theRunLoop) theRunLoop->removeTimer(t);
    // Changed only after everything has been unscheduled under the old modes.
    theRunLoopModes = newModes;
    ns::RunLoop* loop = newLoop;
    if (loop) {
        for (auto& t : timers)
            if (t) loop->addTimer(t, theRunLoopModes);
        // A wrapper beside streams only serves to read addresses and has no events of its own. One
        // without streams is listening or still connecting and must be scheduled again.
        for (auto* s : {&theSocket, &theSocket6})
            if (*s && !theReadStream) (*s)->schedule(*loop, theRunLoopModes);
        if (theReadStream && theWriteStream) {
            SocketError err;
            if (!attachStreamsToRunLoop(loop, &err)) return false;
        }
        theRunLoop = loop;
    }
    // The queues go on in the new place. theRunLoop is left null only when no loop was given and there
    // was none before, so these go to the current loop then.
    scheduleDequeueRead();
    scheduleDequeueWrite();
    // A disconnect that was waiting has been cancelled above, so the condition is checked once
    // more on the new loop.
    defer(&StreamSocket::maybeScheduleDisconnect, kScheduleDisconnect.c_str());
    return true;
}
