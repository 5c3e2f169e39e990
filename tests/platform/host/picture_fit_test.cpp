// The picture's place in a window of any size, and the screen point under a window point, worked out by hand:
// the largest size with the screen's shape that fits, centred; mouse positions in window coordinates, drawing
// in pixels (twice as many on a high-density display).
#include <gtest/gtest.h>

#include "host/picture_fit.h"

namespace {

struct Case {
    const char* what;
    cg::Size window, pixels, screen;
    cg::Rect picture;  // in pixels
    cg::Point bar;     // a window point on a bar beside the picture; (-1, -1) when there is none
};

}  // namespace

TEST(PictureFit, KeepsTheScreensShapeCentredAndReadsPointsBackThroughIt) {
    const cg::Size portrait(768, 1024), landscape(1024, 768);
    const Case cases[] = {
        {"the tablet's size", {768, 1024}, {768, 1024}, portrait, {0, 0, 768, 1024}, {-1, -1}},
        {"smaller, same shape", {600, 800}, {600, 800}, portrait, {0, 0, 600, 800}, {-1, -1}},
        {"larger, same shape", {1536, 2048}, {1536, 2048}, portrait, {0, 0, 1536, 2048}, {-1, -1}},
        {"square: bars left and right", {1000, 1000}, {1000, 1000}, portrait, {125, 0, 750, 1000}, {124.5, 500}},
        {"wide: bars left and right", {800, 600}, {800, 600}, portrait, {175, 0, 450, 600}, {625, 10}},
        {"landscape at its size", {1024, 768}, {1024, 768}, landscape, {0, 0, 1024, 768}, {-1, -1}},
        {"landscape in a tall window: bars above and below", {600, 800}, {600, 800}, landscape, {0, 175, 600, 450},
         {300, 174}},
        {"landscape larger", {2048, 1536}, {2048, 1536}, landscape, {0, 0, 2048, 1536}, {-1, -1}},
        {"landscape in a square", {1000, 1000}, {1000, 1000}, landscape, {0, 125, 1000, 750}, {500, 875}},
        {"uneven room: whole pixels", {641, 481}, {641, 481}, landscape, {0, 0, 641, 481}, {-1, -1}},
        {"one pixel too wide", {769, 1024}, {769, 1024}, portrait, {0, 0, 768, 1024}, {768.5, 512}},
        {"high density: pixels twice the window's points", {384, 512}, {768, 1024}, portrait, {0, 0, 768, 1024},
         {-1, -1}},
        {"high density, landscape in a square", {500, 500}, {1000, 1000}, landscape, {0, 125, 1000, 750}, {250, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::PictureFit fit(c.window, c.pixels, c.screen);
        EXPECT_EQ(fit.picture(), c.picture);
        // The picture's corner, centre and far side, in window coordinates.
        const double kx = c.window.width / c.pixels.width, ky = c.window.height / c.pixels.height;
        const cg::Point corner(c.picture.origin.x * kx, c.picture.origin.y * ky);
        const cg::Point centre(c.picture.midX() * kx, c.picture.midY() * ky);
        const cg::Point far(c.picture.maxX() * kx, c.picture.maxY() * ky);
        EXPECT_EQ(fit.toScreen(corner), cg::Point(0, 0));
        EXPECT_EQ(fit.toScreen(centre), cg::Point(c.screen.width / 2, c.screen.height / 2));
        EXPECT_EQ(fit.toScreen(far), cg::Point(c.screen.width, c.screen.height));
        EXPECT_TRUE(fit.shows(corner));
        EXPECT_TRUE(fit.shows(centre));
        EXPECT_FALSE(fit.shows(far));  // the far edges are past the picture
        if (c.bar.x >= 0) {
            EXPECT_FALSE(fit.shows(c.bar)) << c.bar.x << "," << c.bar.y;
        }
    }
}

TEST(PictureFit, AWindowWithNoRoomShowsNothing) {
    for (cg::Size window : {cg::Size(0, 0), cg::Size(0, 800), cg::Size(600, 0)}) {
        const host::PictureFit fit(window, window, {768, 1024});
        EXPECT_TRUE(fit.picture().isEmpty());
        EXPECT_FALSE(fit.shows({0, 0}));
    }
}
