#pragma once
// A small web server for tests and `make run`: answers GET (and HEAD) requests on a loopback port
// with the pages a handler gives, one request per connection (HTTP/1.0 style: the answer carries
// its length and the connection closes after it).
//
//     sim::PageServer pages;
//     uint16_t port = pages.start(0, [](std::string_view path) -> std::optional<sim::Page> { ... });
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Page {
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

class PageServer {
public:
    // The page at a path (query left out, "%xx" not decoded); nothing for 404. Called on the
    // server's thread.
    using Handler = std::function<std::optional<Page>(std::string_view path)>;

    PageServer();
    ~PageServer();
    // Throws std::system_error when the port cannot be had. Port 0 picks a free one.
    uint16_t start(uint16_t port, Handler handler);
    void stop();
    // Request lines seen so far, in order (thread-safe).
    std::vector<std::string> requests() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
