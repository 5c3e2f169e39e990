/*
 * Covers images as fixed pixel snapshots: writing and reading PNG, cropping, copying raw pixels,
 * and taking images from a bitmap context. Most tests draw or load a tiny picture and read single
 * pixels back, with row 0 at the top and colours not premultiplied. Bad input is expected to give
 * a null image, so results are tested before they are used.
 */
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/context.h"

using namespace cg;

namespace {

std::string tmpPath(const std::string& name) {
    const char* dir = std::getenv("QEL_TEST_TMP");
    std::string d = dir ? dir : "/tmp";
    // Does nothing when the directory already exists, so each call may repeat it.
    std::filesystem::create_directories(d);
    return d + "/" + name;
}

// 4x3: the left half opaque red, the right half half-transparent blue.
ImageRef sample() {
    auto ctx = Context::createBitmap(4, 3, Origin::TopLeft);
    ctx->setFillColor(0xFFFF0000);
    ctx->fillRect(Rect(0, 0, 2, 3));
    ctx->setFillColor(0x800000FF);
    ctx->fillRect(Rect(2, 0, 2, 3));
    return ctx->makeImage();
}

}  // namespace

TEST(Image, PNGRoundTripsThroughFilesAndData) {
    ImageRef img = sample();
    ASSERT_TRUE(img);
    std::string path = tmpPath("graphics-roundtrip.png");
    ASSERT_TRUE(img->writePNG(path));
    ImageRef fromFile = Image::fromPNGFile(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->size(), Size(4, 3));
    EXPECT_EQ(fromFile->pixel(0, 0), 0xFFFF0000u);
    // The half-transparent corner shows that alpha survives and that the colour comes back at full
    // strength after premultiplied storage.
    EXPECT_EQ(fromFile->pixel(3, 2), 0x800000FFu);
    ns::Data png = img->pngData();
    // The PNG signature alone takes 8 bytes, and its second byte is the letter P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    ImageRef fromData = Image::fromPNGData(png);
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->pixel(3, 0), 0x800000FFu);
}

TEST(Image, MissingOrBrokenFilesGiveNoImage) {
    EXPECT_FALSE(Image::fromPNGFile(tmpPath("no-such-image.png")));
    std::string junk = tmpPath("graphics-junk.png");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read below.
    std::ofstream(junk) << "not a png";
    EXPECT_FALSE(Image::fromPNGFile(junk));
    ns::Data truncated = sample()->pngData();
    // Half the data still starts like a PNG; a picture cut short must give no image, not a partial
    // one.
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(Image::fromPNGData(truncated));
    EXPECT_FALSE(Image::fromPNGData({}));
    EXPECT_FALSE(Image::blank(0, 5));
    EXPECT_FALSE(Context::createBitmap(-1, 5));
}

TEST(Image, CropTakesPixelsFromTheTopLeft) {
    ImageRef img = sample();
    ImageRef right = img->crop(Rect(2, 1, 2, 2));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->size(), Size(2, 2));
    EXPECT_EQ(right->pixel(0, 0), 0x800000FFu);
    // Rounded outward to whole pixels, then cut to the image.
    ImageRef edge = img->crop(Rect(1.5, -5, 10, 6.2));
    ASSERT_TRUE(edge);
    // Columns 1.5 to 11.5 round to 1..12 and are cut to 1..4, width 3. Rows -5 to 1.2 round to
    // -5..2 and are cut to 0..2, height 2.
    EXPECT_EQ(edge->size(), Size(3, 2));
    EXPECT_EQ(edge->pixel(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(img->crop(Rect(10, 10, 2, 2)));
    EXPECT_FALSE(img->crop(Rect(1, 1, 0, 2)));
    // Reading outside the image gives clear, on either side.
    EXPECT_EQ(img->pixel(-1, 0), kClear);
    EXPECT_EQ(img->pixel(4, 0), kClear);
}

TEST(Image, ImagesAreSnapshotsOfTheirBitmap) {
    auto ctx = Context::createBitmap(2, 2, Origin::BottomLeft);
    ctx->setFillColor(0xFF00FF00);
    ctx->fillRect(Rect(0, 0, 2, 1));  // the bottom row of a bottom-left bitmap
    ImageRef before = ctx->makeImage();
    ctx->fillRect(Rect(0, 0, 2, 2));
    // The fill at y 0 of a bottom-left bitmap lands in image row 1, the lower one. The second fill
    // must not reach this earlier snapshot.
    EXPECT_EQ(before->pixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(before->pixel(0, 0), kClear);
    EXPECT_EQ(ctx->makeImage()->pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(ctx->pixelWidth(), 2);
}

TEST(Image, FromPixelsCopiesPremultipliedRows) {
    // Two rows of two pixels, three apart: opaque red, half-transparent blue; clear, opaque green.
    std::vector<uint32_t> px = {0xFFFF0000, 0x80000080, 0xDEADBEEF, 0x00000000, 0xFF00FF00, 0xDEADBEEF};
    // The stride of 3 counts pixels, not bytes; the third value in each row is padding and must
    // not show up.
    ImageRef img = Image::fromPixels(2, 2, px.data(), 3);
    ASSERT_TRUE(img);
    px[0] = 0;  // a copy: later writes do not show
    EXPECT_EQ(img->size(), Size(2, 2));
    EXPECT_EQ(img->pixel(0, 0), 0xFFFF0000u);
    // Blue 0x80 premultiplied by alpha 0x80 reads back as full blue.
    EXPECT_EQ(img->pixel(1, 0), 0x800000FFu);
    EXPECT_EQ(img->pixel(0, 1), kClear);
    EXPECT_EQ(img->pixel(1, 1), 0xFF00FF00u);
    // Drawn at whole-pixel offsets it lands pixel for pixel.
    auto ctx = Context::createBitmap(4, 4, Origin::TopLeft);
    ctx->drawImageUpright(Rect(1, 2, 2, 2), *img);
    ImageRef out = ctx->makeImage();
    EXPECT_EQ(out->pixel(1, 2), 0xFFFF0000u);
    EXPECT_EQ(out->pixel(2, 3), 0xFF00FF00u);
    EXPECT_EQ(out->pixel(1, 3), kClear);
    EXPECT_EQ(out->pixel(0, 2), kClear);
    EXPECT_FALSE(Image::fromPixels(0, 2, px.data(), 3));
    // A row of 4 pixels cannot fit in a stride of 3, so the call is refused.
    EXPECT_FALSE(Image::fromPixels(4, 2, px.data(), 3));
    EXPECT_FALSE(Image::fromPixels(2, 2, nullptr, 2));
}
