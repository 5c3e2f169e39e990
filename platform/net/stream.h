#pragma once
// A read stream and a write stream over one TCP connection, driven by a run loop.
//
// createPairWithSocketToHost resolves the host on a worker thread (never on the loop's thread),
// posts the addresses back to the loop the streams are scheduled on, and connects to each address
// in turn without blocking. Events go to each stream's client, on that loop, only while the loop
// runs in one of the stream's modes:
//   OpenCompleted      the connection is up (read stream first, then write stream);
//   HasBytesAvailable  bytes wait; not repeated until the client reads or asks hasBytesAvailable();
//   CanAcceptBytes     room to write again, only after a write was refused in part or whole (or
//                      canAcceptBytes() answered false): an idle connection stays quiet;
//   ErrorOccurred      error() tells the domain and code (refused, reset, unreachable: POSIX errno;
//                      resolution: NetDB with the getaddrinfo code);
//   EndEncountered     the peer closed its side; error() stays domain 0, code 0.
// Nothing blocks: read() and write() move what the socket takes now. Writes never raise SIGPIPE.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/object.h"
#include "foundation/run_loop.h"

namespace cf {

enum StreamEvent : unsigned {
    StreamEventNone = 0,
    StreamEventOpenCompleted = 1,
    StreamEventHasBytesAvailable = 2,
    StreamEventCanAcceptBytes = 4,
    StreamEventErrorOccurred = 8,
    StreamEventEndEncountered = 16,
};

enum class StreamStatus { NotOpen, Opening, Open, Reading, Writing, AtEnd, Closed, Error };

enum StreamErrorDomain : int {
    StreamErrorDomainNone = 0,
    StreamErrorDomainPOSIX = 1,
    StreamErrorDomainMacOSStatus = 2,
    StreamErrorDomainMach = 3,
    StreamErrorDomainNetDB = 4,
    StreamErrorDomainNetServices = 5,
    StreamErrorDomainSOCKS = 6,
    StreamErrorDomainSystemConfiguration = 7,
    StreamErrorDomainSSL = 8,
};

struct StreamError {
    int domain = StreamErrorDomainNone;
    int32_t code = 0;
    bool operator==(const StreamError&) const = default;
};

class Connection;

class Stream : public ns::Object {
public:
    using Client = std::function<void(StreamEvent)>;

    // Registers for the events of the mask; an empty client (or mask 0) removes it.
    void setClient(unsigned events, Client client);
    // A stream lives on one loop at a time; scheduling it on another loop first unschedules it.
    void scheduleWithRunLoop(ns::RunLoop& loop, const std::string& mode);
    void unscheduleFromRunLoop(ns::RunLoop& loop, const std::string& mode);
    // Starts connecting (the first stream of a pair opened does). False when it cannot start.
    bool open();
    // Stops events for good; the socket is closed when both streams are closed or gone and
    // shouldCloseNativeSocket is set.
    void close();
    StreamStatus status() const;
    StreamError error() const;
    // The connected socket's descriptor, -1 before the connection is up.
    int nativeHandle() const;
    void setShouldCloseNativeSocket(bool close);
    bool shouldCloseNativeSocket() const;

    // Made by the create functions below.
    Stream(std::shared_ptr<Connection> connection, bool isRead);
    ~Stream() override;

protected:
    std::shared_ptr<Connection> connection_;
    const bool isRead_;
};

class ReadStream : public Stream {
public:
    // Bytes read (> 0), 0 at the end of the stream or when nothing is there yet, -1 on error.
    ssize_t read(uint8_t* buffer, size_t length);
    bool hasBytesAvailable();
    using Stream::Stream;
};

class WriteStream : public Stream {
public:
    // Bytes written, possibly fewer than asked (0 when the socket takes nothing now), -1 on error.
    ssize_t write(const uint8_t* buffer, size_t length);
    bool canAcceptBytes();
    using Stream::Stream;
};

struct StreamPair {
    ns::Ref<ReadStream> read;
    ns::Ref<WriteStream> write;
};

// Streams to host:port. shouldCloseNativeSocket starts true.
StreamPair createPairWithSocketToHost(const std::string& host, uint16_t port);
// Streams on a connected socket (an accepted one); opening completes on the next loop pass.
// shouldCloseNativeSocket starts false.
StreamPair createPairWithSocket(int fd);

// True while a connected stream pair holds fd and will close it (shouldCloseNativeSocket).
bool streamsCloseDescriptor(int fd);

}  // namespace cf
