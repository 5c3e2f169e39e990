#pragma once
// Immutable bitmap images: 32-bit premultiplied ARGB pixels, one pixel per point. Rows run from the
// top of the picture (row 0) down, as in a PNG file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/data.h"
#include "graphics/color.h"
#include "graphics/geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace cg {

class Image;
using ImageRef = std::shared_ptr<const Image>;

class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Null when the file is missing or is not a readable PNG.
    static ImageRef fromPNGFile(const std::string& path);
    static ImageRef fromPNGData(const ns::Data& png);
    // Copies the pixels of an image surface (any cairo format is converted to ARGB32).
    static ImageRef fromSurface(cairo_surface_t* surface);
    // A fully transparent image; null when a side is not positive.
    static ImageRef blank(int width, int height);
    // A copy of premultiplied 0xAARRGGBB pixels, rows from the top, `stride` pixels apart (at least
    // `width`); null when a side is not positive or there are no pixels.
    static ImageRef fromPixels(int width, int height, const uint32_t* pixels, size_t stride);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(width_, height_); }

    // The pixels inside `r` (pixel coordinates from the top-left), after rounding r outward to
    // whole pixels and intersecting it with the image. Null when nothing is left.
    ImageRef crop(const Rect& r) const;

    // Not premultiplied; kClear outside the image.
    Color pixel(int x, int y) const;

    bool writePNG(const std::string& path) const;
    ns::Data pngData() const;

    // The pixels, read-only by convention: drawing through cairo must not write to it.
    cairo_surface_t* surface() const { return surface_; }

private:
    explicit Image(cairo_surface_t* owned);
    cairo_surface_t* surface_;
    int width_, height_;
};

}  // namespace cg
