#pragma once
// The trade socket thread: one background POSIX thread that owns the TCP connection to a broker's
// trade server, sends whole packets from a 16-slot ring and hands every received chunk to one
// callback. It knows nothing of the trade protocol. Everything is process-wide: one thread at most,
// one request block, one lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Status codes passed to the callback with a null data pointer.
enum : uint32_t {
    NET_NOTIFY_DONOTCON = 1,        // every connection attempt failed; the thread ends
    NET_NOTIFY_CONTIMEOUT = 2,      // closed for silence twice in a row; the thread ends
    NET_NOTIFY_PROXY_DONOTCON = 3,  // the proxy could not be reached; the attempt fails
    NET_NOTIFY_LINKERROR = 4,       // the link failed; the thread reconnects by itself
};

// Called on the socket thread: (bytes, n) for every received chunk (1..16384 bytes, the buffer is
// reused at once), (nullptr, status) for the codes above.
using WT_RecvCallback = std::function<void(const uint8_t* data, uint32_t lengthOrStatus)>;
// Called on the socket thread as it ends, with the tags of the packets it did not write whole (the one it
// was writing, then the ring's, oldest first) and the status that ended it (NET_NOTIFY_DONOTCON,
// NET_NOTIFY_CONTIMEOUT, or 0 when it was asked to stop). Not called when every packet went out. It runs
// before the thread gives up its block, so before any later thread can start.
using WT_UnsentCallback = std::function<void(uint32_t endStatus, const std::vector<uint64_t>& tags)>;

// What the thread tells of its links and its packets, on the socket thread and in the order it happens,
// interleaved with the received chunks in that same order: from them the owner of the packets knows on
// which link each packet was written, so that a reply is paired with a request of its own link and a
// request whose link ended is never left waiting. Each member may be empty.
struct WT_LinkEvents {
    std::function<void()> connected;            // a connection opened: a new link
    std::function<void(uint64_t tag)> written;  // a packet was written whole on the current link
    std::function<void()> ended;                // the current link ended (closed by either side, failed, reset)
    // as the thread ends: the packets it did not write; and, with status 0, a packet given up while it was
    // being written (WT_TakeBack) whose link ended before it was written whole
    WT_UnsentCallback unsent;
};

// The time constants of the thread. The defaults are the production values; tests shorten them.
struct WT_Timing {
    int waitMs = 100;               // each readable and each writable wait of one loop pass
    int idlePasses = 400;           // passes without received data before an idle close
    int retrySleepMs = 200;         // pause between two connection attempts
    int connectAttempts = 10;       // attempts before NET_NOTIFY_DONOTCON
    int connectTimeoutS = 10;       // time limit of one TCP connect
    int proxyAttempts = 10;         // attempts to reach the proxy before NET_NOTIFY_PROXY_DONOTCON
    int proxyReplyTimeoutMs = 10000;  // time limit for the proxy's answer to CONNECT
};
void WT_setTiming(const WT_Timing& timing);  // taken by the next thread started
WT_Timing WT_getTiming();

// Running flag: set when a thread starts, cleared to ask it to stop and by the thread when it ends.
extern std::atomic<bool> WT_gbStart;

bool WT_InitialInstance(const char* host, uint16_t port, WT_RecvCallback callback, bool useGivenAddress,
                        WT_LinkEvents events = {});
// Ends the current link and connects again, keeping every packet not yet written whole (the one being
// written goes out whole on the new link). For a link whose bytes the owner could not read: nothing more
// that came on it can be trusted to be framed right. No status is reported for it.
void WT_ResetLink();
int WT_EndInstance();
bool WT_getThreadStatus();
// What the thread writes is handed to it by the trade engine alone, whose door checks every request against the table
// of trade functions first: the send takes this key, which only the engine makes, so that a file that declares the
// send for itself names a function no library has. (The layering check refuses any other file that names either.)
class WTSocketSendKey {
    friend class TradeDataEngine;
    WTSocketSendKey() = default;
};
// Queues a copy of one packet with the caller's tag. False without a thread, for an empty packet, and
// when the ring's 16 places are taken: nothing queued is ever pushed out by a later packet.
bool WT_SendNetAsk(WTSocketSendKey, const uint8_t* data, int32_t length, uint64_t tag = 0);
int32_t WT_getAskNum();
// A seam for tests: the next WT_SendNetAsk first ends the running thread and waits (bounded) until it has ended,
// told what it held and given up its block; the packet is then refused as by a thread that ended just as the
// packet was handed to it.
void WT_EndAtNextHandOver();
// Takes back the packet of that tag: true when none of it was written on the link and it never will be (it
// waited in the ring, or the thread held it between links). False when it was written, is being written or
// is not there; one being written is then finished on its link if the link lasts, and never written again
// on another (if its link ends first, it is told as not written: WT_UnsentCallback with status 0).
bool WT_TakeBack(uint64_t tag);
// Drops the packets waiting in the ring (the one being written goes out whole) and answers their tags,
// oldest first.
std::vector<uint64_t> WT_CancleNetData();
// The host of the running thread's target, copied under the lock; empty when no thread owns a block.
std::string WT_getServerAddr();
uint16_t WT_getServerPort();

// --- trade server list ---
// Appends a server; false when the list already holds 24. Host names are kept whole.
bool WT_AddServerInfo(const char* host, uint16_t port);
// Empties the list, so that each registration replaces the previous one.
void WT_ClearServerInfo();
int32_t WT_getServerCount();
// A random index into the list (seeded with the current second), or -1 when it is empty.
int32_t WT_getCurSerInfoIndex();

// --- proxy ---
struct WT_ProxyInfo {
    std::string host, user, password;
    int32_t port = 0;
    bool needAuth = false;
    // 0 direct, 1 HTTP CONNECT, 2 or 3 SOCKS4/4A, 4 SOCKS5; any other type fails every attempt.
    // The system settings only ever give HTTP proxies.
    uint8_t proxyType = 1;
};
// Where the thread reads the system HTTP proxy at each start. The default reads the platform's
// proxy settings; tests install their own.
using WT_ProxySource = std::function<std::optional<WT_ProxyInfo>()>;
void WT_setProxySource(WT_ProxySource source);

// --- socket helpers (also used by the proxy tunnel) ---
int WT_SetNoBlockMode(int fd, bool on);  // returns the previous non-blocking bit, -1 on failure
int WT_CanRead(int fd, int seconds, int milliseconds);   // 1 ready, 0 time over, -1 failed
int WT_CanWrite(int fd, int seconds, int milliseconds);
// Connects with a time limit, honouring a stop request; 0 connected, -1 failed or refused.
int WT_ConnectTimeOut(int fd, const struct sockaddr* addr, unsigned addrlen, int seconds);
// An IPv4 TCP connection to host (dotted address or name, every resolved address in order).
int WT_Connect(const char* host, uint16_t port, int seconds);
// One connection attempt to the block's target, directly or through the proxy; a blocking socket or -1.
int WT_ConnectServer();

// Sends all of the data, waiting up to the given time whenever the socket would block. 0 when the
// peer closed or a call failed (even after some bytes), else the bytes sent, -1 when none.
int32_t WT_Send(int fd, const void* data, int32_t length, int seconds, int milliseconds);
// Receives exactly length bytes by the same rules.
int32_t WT_Recv(int fd, void* buffer, int32_t length, int seconds, int milliseconds);
