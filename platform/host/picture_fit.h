#pragma once
// Where the screen's picture goes in a window of any size, and which screen point a point of the window
// shows: the picture at the largest size with the screen's shape that fits, centred, with bars around it
// (a window manager may size the window as it likes). The host draws through it and maps every pointer
// and finger position through the same one, so that a tap lands on what is drawn under it.
#include "graphics/geometry.h"

namespace host {

class PictureFit {
public:
    PictureFit() = default;
    // `window`: the window's size in its own coordinates, those of the mouse; `pixels`: the size of what is
    // drawn into it (larger on a high-density display); `screen`: the picture's size in points.
    PictureFit(cg::Size window, cg::Size pixels, cg::Size screen);

    // Where the picture is drawn, in whole pixels; empty when the window has no room.
    const cg::Rect& picture() const { return picture_; }
    const cg::Size& window() const { return window_; }
    // The screen point at a window point; off the screen (negative, or past its size) in a bar.
    cg::Point toScreen(cg::Point inWindow) const;
    // The point is on the picture, not on a bar.
    bool shows(cg::Point inWindow) const;

private:
    cg::Size window_, pixels_, screen_;
    cg::Rect picture_;
};

}  // namespace host
