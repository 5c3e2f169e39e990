/*
 * Runs a CONNECT proxy on a poll loop: each client first has its request head collected and
 * checked, then is either refused with an error status or joined to a second, loopback connection.
 * From then on bytes pass unchanged in both directions until one side closes. The maps that pair
 * connections belong to the loop's callbacks and take no lock, while the request records and byte
 * counters are shared with callers' threads under one mutex. Stopping ends the loop but leaves
 * those records readable.
 */
#include "sim/common/connect_proxy.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>

#include "sim/common/poll_server.h"
#include "toolkit/base64_codec.h"

namespace sim {

namespace {

// Sizes are compared first because std::equal takes b's length on trust. The casts matter because
// std::tolower is undefined for a negative char.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

bool isLoopbackHost(const std::string& h) {
    return h == "localhost" || h == "127.0.0.1" || h.rfind("127.", 0) == 0;
}

// A status without a case, such as the 502 sent when the target cannot be reached, falls to Bad
// Gateway.
const char* reason(int status) {
    switch (status) {
        case 200: return "Connection established";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 405: return "Method Not Allowed";
        case 407: return "Proxy Authentication Required";
        default: return "Bad Gateway";
    }
}

}  // namespace

std::string ProxyRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (equalNoCase(k, name)) return v;
    return "";
}

class ConnectProxy::Impl : public PollServer {
public:
    // Ends the loop while the maps and records its callbacks use still exist; by the time the base
    // destructor runs they are gone.
    ~Impl() override { stopLoop(); }

    uint16_t begin(const ConnectProxyOptions& o) {
        options_ = o;
        // Either field alone turns authentication on. User "u" with password "p" gives "Basic
        // dTpw", which the client's header must equal exactly. This is set before startLoop
        // because the callbacks read it without a lock.
        if (!o.user.empty() || !o.password.empty()) {
            std::string credentials = o.user + ":" + o.password;
            auto encoded = Base64Codec::stringByEncodingBytes(credentials.data(), uint32_t(credentials.size()));
            expected_ = "Basic " + encoded.value_or("");
        }
        uint16_t port = listenLoopback(o.port);
        startLoop();
        return port;
    }

    std::vector<ProxyRequest> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    uint64_t up() const {
        std::lock_guard lock(mutex_);
        return up_;
    }
    uint64_t down() const {
        std::lock_guard lock(mutex_);
        return down_;
    }

protected:
    void onAccept(ConnId id, size_t) override { clients_[id] = Client{}; }

    // An unfinished head stays in the buffer so that the next call can search it from the start;
    // bytes already used are cleared so that they are not handled twice.
    void onData(ConnId id, ns::Data& in) override {
        if (auto t = targets_.find(id); t != targets_.end()) {  // target -> client
            // Counted before the move, after which the size can no longer be relied on.
            count(down_, in.size());
            write(t->second, std::move(in));
            in.clear();
            return;
        }
        auto c = clients_.find(id);
        if (c == clients_.end()) return;
        Client& cl = c->second;
        if (cl.state == State::Open) {  // client -> target
            count(up_, in.size());
            write(cl.target, std::move(in));
            in.clear();
            return;
        }
        if (cl.state != State::Head) {  // waiting for the target (kept for it), or refused (dropped)
            if (cl.state == State::Connecting) cl.early.insert(cl.early.end(), in.begin(), in.end());
            in.clear();
            return;
        }
        std::string_view text(reinterpret_cast<const char*>(in.data()), in.size());
        size_t end = text.find("\r\n\r\n");
        if (end == std::string_view::npos) {
            if (in.size() > 16384) answer(id, cl, 400);
            return;
        }
        // The text view points into the buffer, so the request is parsed into strings of its own,
        // and the bytes after the blank line are copied out, before the clear. The 4 skips the CR
        // LF CR LF that ends the head.
        ProxyRequest r = parse(text.substr(0, end));
        cl.early.assign(in.begin() + long(end + 4), in.end());
        in.clear();
        int status = 0;
        // The first failed check decides: wrong credentials for an outside host give 407, not 403,
        // and a GET gives 405 whatever it carries.
        if (r.method != "CONNECT") status = 405;
        else if (r.targetHost.empty() || r.targetPort == 0) status = 400;
        else if (!expected_.empty() && r.header("Proxy-Authorization") != expected_) status = 407;
        else if (!isLoopbackHost(r.targetHost)) status = 403;  // tunnels stay on this machine
        r.authorized = status != 407;
        cl.request = seenIndex(r);
        if (status) {
            answer(id, cl, status);
            return;
        }
        cl.state = State::Connecting;
        // Only the port is used; the host served just to pass the check above. The outcome arrives
        // later in onConnected, which finds the client again through pending_.
        cl.target = connectLoopback(r.targetPort);
        pending_[cl.target] = id;
    }

    void onConnected(ConnId target, bool ok) override {
        auto p = pending_.find(target);
        // onClosed removes the entry when the client leaves first, so there is nobody to join.
        if (p == pending_.end()) return;
        ConnId client = p->second;
        pending_.erase(p);
        auto c = clients_.find(client);
        if (c == clients_.end()) {
            closeNow(target);
            return;
        }
        if (!ok) {
            answer(client, c->second, 502);
            return;
        }
        // The target is registered and the 200 queued before any early bytes go out, so the client
        // reads the proxy's answer ahead of anything the target says.
        targets_[target] = client;
        c->second.state = State::Open;
        setStatus(c->second.request, 200);
        write(client, reply(200));
        // Bytes the client sent before the answer go on to the target.
        if (!c->second.early.empty()) {
            count(up_, c->second.early.size());
            write(target, std::move(c->second.early));
            c->second.early.clear();
        }
    }

    // Closes the other half of a pair. Entries are erased before the close, so when the partner's
    // own closing is reported it is found in no map and nothing is done twice. closeAfterWrites
    // lets bytes already queued reach the partner.
    void onClosed(ConnId id) override {
        if (auto t = targets_.find(id); t != targets_.end()) {
            ConnId client = t->second;
            targets_.erase(t);
            clients_.erase(client);
            closeAfterWrites(client);
            return;
        }
        auto c = clients_.find(id);
        if (c == clients_.end()) return;
        ConnId target = c->second.target;
        clients_.erase(c);
        if (target) {
            targets_.erase(target);
            pending_.erase(target);
            closeAfterWrites(target);
        }
    }

private:
    // A client moves from Head to Connecting to Open; it can turn Refused from either of the first
    // two, and leaves Refused only by closing.
    enum class State { Head, Connecting, Open, Refused };
    struct Client {
        State state = State::Head;
        // Zero until a connection is begun, which onClosed reads as no target to close.
        ConnId target = 0;
        size_t request = 0;
        ns::Data early;
    };

    static ProxyRequest parse(std::string_view head) {
        ProxyRequest r;
        size_t eol = head.find("\r\n");
        r.requestLine = std::string(head.substr(0, eol));
        std::string_view line = r.requestLine;
        size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        if (sp1 != std::string_view::npos && sp2 > sp1) {
            r.method = std::string(line.substr(0, sp1));
            std::string target(line.substr(sp1 + 1, sp2 - sp1 - 1));
            r.version = std::string(line.substr(sp2 + 1));
            size_t colon = target.rfind(':');
            if (colon != std::string::npos) {
                r.targetHost = target.substr(0, colon);
                int port = 0;
                std::string digits = target.substr(colon + 1);
                // Five digits at most keep std::stoi from overflowing; 70000 passes here but
                // exceeds 65535 and becomes 0.
                bool ok = !digits.empty() && digits.size() <= 5 &&
                          std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
                if (ok) port = std::stoi(digits);
                r.targetPort = ok && port <= 65535 ? uint16_t(port) : 0;
            }
        }
        // The head comes without its final CR LF, so the last header finds no line end, is taken
        // to the end of the text and stops the loop. Lines without a colon are skipped.
        while (eol != std::string_view::npos) {
            size_t start = eol + 2;
            eol = head.find("\r\n", start);
            std::string_view h = head.substr(start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
            size_t colon = h.find(':');
            if (colon == std::string_view::npos) continue;
            r.headers.emplace_back(trim(h.substr(0, colon)), trim(h.substr(colon + 1)));
        }
        return r;
    }

    static ns::Data reply(int status) {
        std::string s = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
        if (status == 407) s += "Proxy-Authenticate: Basic realm=\"quote\"\r\n";
        // A 200 carries no length or close header, since tunnel bytes follow its blank line
        // directly.
        if (status != 200) s += "Content-Length: 0\r\nConnection: close\r\n";
        s += "\r\n";
        return ns::Data(s.begin(), s.end());
    }

    void answer(ConnId id, Client& cl, int status) {
        // From here onData drops whatever the client still sends while the reply drains.
        cl.state = State::Refused;
        setStatus(cl.request, status);
        write(id, reply(status));
        closeAfterWrites(id);
    }

    // Returns an index rather than a pointer, because a later push_back may move the records; they
    // are only appended, so the index stays valid.
    size_t seenIndex(const ProxyRequest& r) {
        std::lock_guard lock(mutex_);
        seen_.push_back(r);
        return seen_.size() - 1;
    }
    void setStatus(size_t index, int status) {
        std::lock_guard lock(mutex_);
        if (index < seen_.size()) seen_[index].status = status;
    }
    // The counter must be up_ or down_, the ones this mutex guards.
    void count(uint64_t& counter, size_t n) {
        std::lock_guard lock(mutex_);
        counter += n;
    }

    ConnectProxyOptions options_;
    std::string expected_;
    std::map<ConnId, Client> clients_;
    std::map<ConnId, ConnId> targets_;  // target connection -> client
    std::map<ConnId, ConnId> pending_;  // target being connected -> client

    mutable std::mutex mutex_;
    std::vector<ProxyRequest> seen_;
    uint64_t up_ = 0, down_ = 0;
};

ConnectProxy::ConnectProxy() = default;
ConnectProxy::~ConnectProxy() { stop(); }

uint16_t ConnectProxy::start(const ConnectProxyOptions& options) {
    if (impl_ && impl_->running()) throw std::logic_error("proxy already running");
    auto impl = std::make_unique<Impl>();
    // impl_ is replaced only once the new server is up, so a failed start keeps the earlier
    // records.
    uint16_t port = impl->begin(options);
    impl_ = std::move(impl);
    return port;
}

void ConnectProxy::stop() {
    if (impl_) impl_->stopLoop();
}

std::vector<ProxyRequest> ConnectProxy::seen() const { return impl_ ? impl_->seen() : std::vector<ProxyRequest>{}; }
uint64_t ConnectProxy::bytesToTarget() const { return impl_ ? impl_->up() : 0; }
uint64_t ConnectProxy::bytesFromTarget() const { return impl_ ? impl_->down() : 0; }

}  // namespace sim
