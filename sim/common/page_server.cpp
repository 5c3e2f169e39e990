/*
 * Serves one request per connection from a poll loop: the head is collected, its request line
 * recorded and checked, and the handler's page or an error is written before the connection
 * closes. Connections already answered are remembered so that further input is ignored until they
 * close. The recorded lines are shared with other threads under a mutex, which is not held while
 * the handler runs.
 */
#include "sim/common/page_server.h"

#include <mutex>
#include <set>

#include "sim/common/poll_server.h"

namespace sim {

namespace {

constexpr size_t kMostHead = 8192;

ns::Data bytesOf(const std::string& s) { return ns::Data(s.begin(), s.end()); }

// Content-Length gives the body's size even when the body is left out, as a HEAD answer needs.
std::string answer(int status, const char* reason, const Page& page, bool withBody) {
    std::string head = "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\n";
    head += "Content-Type: " + page.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(page.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return withBody ? head + page.body : head;
}

Page plain(const std::string& text) { return Page{"text/plain; charset=utf-8", text + "\n"}; }

}  // namespace

class PageServer::Impl : public PollServer {
public:
    explicit Impl(Handler handler) : handler_(std::move(handler)) {}
    // Stops the loop before the handler and the sets its callbacks use are destroyed.
    ~Impl() override { stopLoop(); }

    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

protected:
    void onData(ConnId id, ns::Data& in) override {
        if (answered_.count(id)) {
            in.clear();
            return;
        }
        const std::string text(in.begin(), in.end());
        const size_t end = text.find("\r\n\r\n");
        // The bytes stay in the buffer until the blank line arrives or the head passes 8192 bytes.
        if (end == std::string::npos) {
            if (in.size() > kMostHead) reply(id, answer(431, "Request Header Fields Too Large", plain("too large"), true));
            return;
        }
        const std::string line = text.substr(0, text.find("\r\n"));
        in.clear();
        {
            std::lock_guard lock(mutex_);
            // Recorded before the checks, so lines refused with 400 or 405 are listed too.
            seen_.push_back(line);
        }
        const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        // Two separate spaces are needed: "GET /" has one, so both searches find it and the answer
        // is 400.
        if (sp1 == std::string::npos || sp2 == sp1 || line.compare(sp2 + 1, 5, "HTTP/") != 0)
            return reply(id, answer(400, "Bad Request", plain("bad request"), true));
        const std::string method = line.substr(0, sp1);
        std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        if (method != "GET" && method != "HEAD")
            return reply(id, answer(405, "Method Not Allowed", plain("only GET"), true));
        // An absolute form ("http://host/path") names the path after its host.
        if (target.rfind("http://", 0) == 0) {
            const size_t slash = target.find('/', 7);
            target = slash == std::string::npos ? "/" : target.substr(slash);
        }
        target = target.substr(0, target.find_first_of("?#"));
        auto page = handler_(target);
        if (!page) return reply(id, answer(404, "Not Found", plain("not found: " + target), method == "GET"));
        reply(id, answer(200, "OK", *page, method == "GET"));
    }
    void onClosed(ConnId id) override { answered_.erase(id); }

private:
    void reply(ConnId id, const std::string& bytes) {
        // Marked before writing, so input that arrives while the answer drains is dropped.
        answered_.insert(id);
        write(id, bytesOf(bytes));
        closeAfterWrites(id);
    }

    Handler handler_;
    std::set<ConnId> answered_;  // server thread only
    mutable std::mutex mutex_;
    std::vector<std::string> seen_;
};

PageServer::PageServer() = default;
PageServer::~PageServer() { stop(); }

uint16_t PageServer::start(uint16_t port, Handler handler) {
    auto impl = std::make_unique<Impl>(std::move(handler));
    uint16_t bound = impl->listenLoopback(port);
    impl->startLoop();
    // Assigned last: if the port cannot be had, the exception leaves the earlier server in place.
    impl_ = std::move(impl);
    return bound;
}

void PageServer::stop() {
    // impl_ is kept, so requests still answers after a stop.
    if (impl_) impl_->stopLoop();
}

std::vector<std::string> PageServer::requests() const { return impl_ ? impl_->requests() : std::vector<std::string>{}; }

}  // namespace sim
