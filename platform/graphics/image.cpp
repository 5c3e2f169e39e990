/*
 * Builds images by loading, copying or filling cairo surfaces, and reads them back as single
 * colours, crops or PNG output. Each Image owns one ARGB32 surface of its own, which lets pixel()
 * and fromPixels() treat a pixel as four bytes. Loaded PNGs pass through adoptLoaded into
 * fromSurface, which shares copyToARGB with crop. Failures while building an image come back as
 * null.
 */
#include "graphics/image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace cg {

namespace {

// The new surface belongs to the caller, or is null when cairo cannot create it. Shifting the
// source by (-x, -y) puts source pixel (x, y) at (0, 0).
cairo_surface_t* copyToARGB(cairo_surface_t* src, int x, int y, int w, int h) {
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(dst);
        return nullptr;
    }
    cairo_t* cr = cairo_create(dst);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    return dst;
}

// Takes over the caller's reference to s and releases it on both paths. cairo reports a failed
// load through the surface's status, not a null pointer. Since fromSurface copies, a PNG loaded in
// another pixel format still becomes ARGB32.
ImageRef adoptLoaded(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    ImageRef img = Image::fromSurface(s);
    cairo_surface_destroy(s);
    return img;
}

struct Reader {
    const ns::Data* data;
    size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    // pos never passes size, so the subtraction cannot wrap. With 100 bytes, pos 96 and length 8,
    // the 4 left are too few: nothing is copied and the load fails.
    if (r->data->size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    ns::append(*static_cast<ns::Data*>(closure), data, length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Takes over the caller's reference, which the destructor drops. It must be an image surface in a
// good state, as the size is read from it here.
Image::Image(cairo_surface_t* owned)
    : surface_(owned),
      width_(cairo_image_surface_get_width(owned)),
      height_(cairo_image_surface_get_height(owned)) {}

Image::~Image() { cairo_surface_destroy(surface_); }

ImageRef Image::fromPNGFile(const std::string& path) {
    return adoptLoaded(cairo_image_surface_create_from_png(path.c_str()));
}

ImageRef Image::fromPNGData(const ns::Data& png) {
    Reader r{&png, 0};
    return adoptLoaded(cairo_image_surface_create_from_png_stream(readChunk, &r));
}

ImageRef Image::fromSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* copy = copyToARGB(surface, 0, 0, w, h);
    return copy ? ImageRef(new Image(copy)) : nullptr;
}

ImageRef Image::blank(int width, int height) {
    // 32767 is the largest side cairo's image surfaces accept.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return ImageRef(new Image(s));
}

ImageRef Image::fromPixels(int width, int height, const uint32_t* pixels, size_t stride) {
    // stride counts pixels, not bytes. The height is left to blank() to check.
    if (!pixels || width <= 0 || stride < size_t(width)) return nullptr;
    ImageRef img = blank(width, height);
    if (!img) return nullptr;
    cairo_surface_t* s = img->surface_;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const size_t bytesPerRow = size_t(cairo_image_surface_get_stride(s));
    // Rows are copied one by one because cairo's row length, in bytes, may differ from the
    // caller's.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + size_t(y) * bytesPerRow, pixels + size_t(y) * stride, size_t(width) * 4);
    // cairo has to be told that its pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    return img;
}

ImageRef Image::crop(const Rect& r) const {
    // On a 10x10 image, r at (2.5, 3) sized 4x4 grows to columns 2 to 6 and rows 3 to 6, so the
    // copy is 5x4.
    Rect c = integral(intersection(integral(r), Rect(0, 0, width_, height_)));
    if (c.isEmpty()) return nullptr;
    cairo_surface_t* copy =
        copyToARGB(surface_, int(c.origin.x), int(c.origin.y), int(c.size.width), int(c.size.height));
    return copy ? ImageRef(new Image(copy)) : nullptr;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClear;
    const unsigned char* row = cairo_image_surface_get_data(surface_) + size_t(y) * cairo_image_surface_get_stride(surface_);
    uint32_t p;
    std::memcpy(&p, row + size_t(x) * 4, 4);
    uint32_t a = p >> 24;
    if (a == 0) return kClear;
    // Undoes the premultiplication, rounding to nearest: alpha 128 with stored 64 gives (64 * 255
    // + 64) / 128 = 128. The cap at 255 covers a channel larger than its alpha, and alpha 0 has
    // already returned, so the division is defined.
    auto un = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return argb(uint8_t(a), un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
}

bool Image::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

ns::Data Image::pngData() const {
    ns::Data out;
    // A failed write may leave part of a PNG behind, so it is dropped and the caller gets empty
    // data.
    if (cairo_surface_write_to_png_stream(surface_, writeChunk, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

}  // namespace cg
