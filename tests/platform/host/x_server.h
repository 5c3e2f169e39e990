#pragma once
// An X server of the test's own (Xvfb), as the tests start their own quote and trade servers: whatever the
// machine has ($DISPLAY set or not, a desktop or none), the SDL host opens its window there. The server takes
// the first display number no other server holds and says which (copies of a program side by side, and ctest's
// parallel runs, never share one), admits only clients with its cookie, and is stopped at the end; it also ends
// by itself once the test process is gone (its last client).
//
// Beside it, what a test needs of a display: the window's picture as the server shows it, a click as the server
// delivers one, a window manager that keeps a window's size; and SDL's off-screen driver for the tests that need
// no display.
#include <SDL.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/image.h"

struct _XDisplay;  // Xlib's Display, whose header's names would clash with the tests' own

namespace hosttest {

using XWindowID = unsigned long;

class XServer {
public:
    // A screen large enough for every window the tests make, wherever SDL puts it.
    XServer();
    // Stops the server (the process's connections to it must be closed first: the SDL host's with it).
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False, with the reason in error(), when the server did not start.
    bool started() const { return connection_ != nullptr; }
    const std::string& error() const { return error_; }
    // The display's name (":<number>"), which DISPLAY names while the server lives.
    const std::string& name() const { return name_; }
    // The test's own connection to the server.
    _XDisplay* connection() const { return connection_; }

    // What a window shows on the server now (bars included), read from the server, not from the host.
    cg::ImageRef picture(XWindowID window) const;
    // A left click at a point of the window: the pointer moved there (the server tells the window it moved),
    // then the button pressed and released there.
    void click(XWindowID window, int x, int y) const;

private:
    std::string folder_, error_, name_;
    pid_t pid_ = -1;
    _XDisplay* connection_ = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;  // as it was before

    bool start();
    void setEnvironment(const char* name, std::optional<std::string> value);
};

// SDL's video driver while it lives, whatever the machine offers ($DISPLAY set or not); the environment's again
// afterwards, for the tests that follow.
class VideoDriver {
public:
    explicit VideoDriver(const char* name);
    ~VideoDriver();
    VideoDriver(const VideoDriver&) = delete;
    VideoDriver& operator=(const VideoDriver&) = delete;

private:
    std::optional<std::string> was_;
};

// The X window of an SDL window; 0 when it is not an X11 one.
XWindowID x11Window(SDL_Window* window);

// Stands in for a window manager that keeps a window's size, as a tiling one keeps its tile: while it lives,
// other clients' requests to size, move, raise or map a top-level window come to it instead of taking effect.
// It answers only when the test asks it to, and SDL waits for a new window to be mapped: make it once the
// window shows.
class SizeKeepingWindowManager {
public:
    explicit SizeKeepingWindowManager(const XServer& server);
    ~SizeKeepingWindowManager();
    SizeKeepingWindowManager(const SizeKeepingWindowManager&) = delete;
    SizeKeepingWindowManager& operator=(const SizeKeepingWindowManager&) = delete;

    bool managing() const { return managing_; }
    // Gives the window the size of its tile, as the manager's own choice.
    void tile(XWindowID window, int width, int height);
    // Answers the requests that came: a window is mapped as asked; any other request is refused, and the asker
    // told the geometry its window keeps, as a window manager does. Answers how many requests for another size
    // it refused so far.
    int answer();

private:
    _XDisplay* display_;
    bool managing_ = false;
    int refusedSizes_ = 0;
};

}  // namespace hosttest
