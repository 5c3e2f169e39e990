#pragma once
// Shows the key window in a real window, which asks for the screen's size: one pixel per point. In a
// window of another size (a window manager's choice) the picture is scaled to the largest size with the
// screen's shape that fits, centred between bars, and every position is read back through that same fit.
// The mouse (left button) and touch fingers become touches (a press on a bar touches nothing), the wheel
// (with Shift and Ctrl) goes to the view under the pointer, typed text and editing keys go to the first
// responder, F11 turns the screen between portrait and landscape and asks for the window turned too (the
// picture is fitted to the size the window has, which a window manager may keep). The host renders only
// when the window says something changed, and waits for input on the display connection inside the run
// loop (no busy waiting).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/geometry.h"

namespace host {

class SdlHost {
public:
    SdlHost();
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the display window; false (with the reason in error()) when there is no display. With
    // visibleOnly, SDL's off-screen and dummy video drivers (its fallbacks when no display opens)
    // count as no display.
    bool open(const std::string& title, bool visibleOnly = false);
    const std::string& error() const { return error_; }
    // Runs the main run loop until the window is closed or quit() is called.
    void run();
    void quit();
    // Reads back what the window shows now (bars included) into a PNG file.
    bool screenshot(const std::string& path);
    // The SDL window's id (0 before open).
    uint32_t windowID() const;
    // Handles the input waiting now and renders if needed (also what run() does on each wake).
    void dispatch();
    uint64_t renders() const;
    // Tests stand in for the display with this: while set, it says what size the window has (SDL's off-screen
    // window has no window manager to refuse a size). The picture is fitted to it at the next presentation.
    void setWindowSizeSource(std::function<cg::Size()> source);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace host
