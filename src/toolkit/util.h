#pragma once
// Loose class operations shared by the whole client: the little-endian quote wire codec, Documents paths,
// device id, content rectangle, view rotation, fitting, text auto-size, pan shortcut, rounded outlines,
// numeric string tests, random numbers, time texts, run-time counter, network check, length-prefixed strings.
// The operations on text, paths and views are built when the graphics and view layers are in the build.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/data.h"
#include "foundation/object.h"
#include "graphics/geometry.h"

namespace cg {
class Context;
class Image;
}  // namespace cg
namespace ui {
class View;
class PanGestureRecognizer;
}  // namespace ui

// What a pan gesture added by Util::addPan calls.
class PanGestureTarget {
public:
    virtual ~PanGestureTarget() = default;
    virtual void handlePanFrom(ui::PanGestureRecognizer& recognizer) = 0;
};

class Util {
public:
    // ---- Files and device -------------------------------------------------------------------------------
    // The Documents folder, "/" and the name (which may hold a subfolder, as in "code/SH.dat").
    static std::string getFilePath(std::string_view name);
    // The device id sent to the quote service: the "DeviceID" of Documents/user.plist when it has a
    // non-empty one, else "213", up to 11 characters of the device name and random digits up to 19
    // characters. Nothing is stored, so without the file every call makes a new id.
    static std::string setDeviceID();
    // The same with a given device name.
    static std::string setDeviceID(std::string_view deviceName);
    // Five labelled lines: device name, type, operating system, battery level and state. This machine
    // reports no battery, as a device with battery monitoring off does: level -1, state unknown.
    static std::string GetSystemInf();

    // ---- Geometry ---------------------------------------------------------------------------------------
    // fitRC's origin with a size fitted to the frame: model 0 shrinks to fit, 1 scales to cover, any other
    // keeps fitRC's size. Not centred.
    static cg::Rect FitInFrame(const cg::Rect& frame, const cg::Rect& fitRC, int model);
    // The value a point stands for on a scale from min (bottom edge) to max (top row) inside rect; with
    // Y NO the same along x, measured from the right edge.
    static float GetValueFromRectByPoint(float max, float min, const cg::Rect& rect, cg::Point pos, bool Y);
    static float distanceBetweenPoints(cg::Point a, cg::Point b);
    static float radians(double degrees);

    // ---- Text and paths (built with the graphics layer) ----------------------------------------------------
    // Lowers `size` one point at a time until the text, in the bold system font, is at most `width` wide,
    // or the size is 8 or less. An absent text leaves the size alone.
    static void GetTextAutoSize(std::optional<std::string_view> text, int width, int& size);
    // Adds a closed rounded rectangle to the context's path; corner values scale the ovals (1 an elliptic
    // corner of ovalWidth by ovalHeight, 0 square). The corner names hold where y grows upwards (bitmap
    // contexts). An oval of 0 adds the plain rectangle.
    static void addRoundedRectToPath(cg::Context& context, const cg::Rect& rect, float ovalWidth, float ovalHeight,
                                     int cLT, int cLB, int cRT, int cRB);
    // Begins a new path holding a rounded frame `size` thick: the outer and the inner outline in opposite
    // directions, so a non-zero fill paints only the frame. Nothing when the frame does not fit.
    static void AddRoundedRectFrameToPath(cg::Context& context, const cg::Rect& rect, unsigned radius,
                                          unsigned size);
    // A new image of `size` pixels: the image drawn into it, clipped to corners of radius 10. Null for an
    // empty size.
    static std::shared_ptr<const cg::Image> createRoundedRectImage(const cg::Image& image, cg::Size size);

    // ---- Screen and views --------------------------------------------------------------------------------
    // The usable content rectangle at (0, 0) for an interface orientation: the screen, turned for 3 and 4,
    // less the status bar while it shows; any other orientation gives the application frame.
    static cg::Rect GetRealRect(int orientation);
    // Turns the view: 1 not at all, 2 by pi, 3 by pi/2, 4 by -pi/2, any other value not at all.
    static void RotateView(ui::View* view, int orientation);
    // Adds a pan recogniser of at most `mnt` touches to the view, calling handlePanFrom on the delegate,
    // or on the view itself (when it is a PanGestureTarget) without one. The view keeps the recogniser;
    // the delegate is not kept, and a gone delegate is not called.
    static void addPan(ui::View* view, const ns::Weak<PanGestureTarget>& delegate, int mnt);

    // ---- Numbers and time -------------------------------------------------------------------------------
    // The platform's random number as a float divided by 2^31 (0 up to 1 inclusive).
    static float getRandomNum();
    // The whole text scans as one integer (one float), blanks allowed around it.
    static bool isPureInt(std::string_view s);
    static bool isPureFloat(std::string_view s);
    // English text of how long ago a time (seconds since 1970) was: "%d seconds ago" ... "%d weeks ago",
    // then the date itself in the short styles.
    static std::string timestamp(double time);
    // Chinese text of how long ago a "yyyy-MM-dd HH:mm:ss" local time was ("%@分钟前", "%@小时前", "%@天前").
    std::string intervalSinceNow(std::string_view theDate) const;
    // Mode 0 or below starts a measurement (below 0 also clears the total) and answers 0; mode 1 answers the
    // seconds since the start and adds them to the total; above 1 adds them too and answers the total.
    static double CountRunTime(int mode);

    // ---- Network ----------------------------------------------------------------------------------------
    // YES when a network can be used. `transient` (when given) becomes 1 without a transient connection.
    // With a host, the network that reaches it: loopback alone is enough for a loopback host.
    static bool CheckNetworkStatus(int* transient = nullptr, const std::string& host = {});

    // ---- Length-prefixed zero-terminated strings ---------------------------------------------------------
    // Writes a 16-bit little-endian length, the bytes and a zero byte when `buf` is given; answers the
    // length + 2 either way.
    static int writeString(const char* str, uint8_t* buf);
    // Copies the string at `src` into `buf` of `bufSize` bytes, cut to bufSize - 1 bytes when it does not
    // fit, always zero-terminated, never past bufSize. Answers the string's length + 2 (the bytes it
    // occupies at src), whatever was cut.
    static int readStringtoBuffer(const uint8_t* src, char* buf, size_t bufSize);

    // ---- Quote wire codec -------------------------------------------------------------------------------
    // Frames: tag byte ('{' unless another non-zero tag is given), 16-bit type, 16-bit attribute, 16-bit body
    // length (low 16 bits of the body size), body; all little-endian.
    static constexpr uint8_t kFrameTag = 0x7B;
    static constexpr size_t kFrameHeaderSize = 7;

    // Appends a plain frame (attribute 0).
    static void MakeNTDataPage(ns::Data& out, uint16_t type, std::span<const uint8_t> body, char tag = 0);
    // Appends a frame asking for a compressed reply (attribute 2, or 4 for message 2956).
    static void MakeCompressNTDataPage(ns::Data& out, uint16_t type, std::span<const uint8_t> body, char tag = 0);

    // Readers at a caller-owned position that they advance past what they read.
    // A read that would leave the data (or starts from a negative position) reads nothing, answers 0 (or
    // nothing) and moves the position past the end, so every later read fails as well and a parse that
    // ran short can be told by Overran().
    static int32_t ReadByte(std::span<const uint8_t> data, int32_t& pos);
    static int32_t ReadShort(std::span<const uint8_t> data, int32_t& pos);
    static int32_t ReadInt24(std::span<const uint8_t> data, int32_t& pos);
    static int32_t ReadInt(std::span<const uint8_t> data, int32_t& pos);
    static int64_t ReadLongLong(std::span<const uint8_t> data, int32_t& pos);
    // n bytes (1 to 4), zero-extended. Past the end: 0 and the position unchanged.
    static uint32_t ReadNum(std::span<const uint8_t> data, int32_t& pos, int n);
    // Appends n bytes to `out`; false (nothing appended) past the end.
    static bool ReadBytes(std::span<const uint8_t> data, ns::Data& out, int32_t& pos, int32_t n);
    // Wire string: signed 16-bit length, then UTF-8 up to the first zero byte. A length of 0 or below gives
    // "" (only the length is consumed); bytes that are not UTF-8 give nothing.
    static std::optional<std::string> ReadString(std::span<const uint8_t> data, int32_t& pos);
    // True once a reader at this position went past the end of the data.
    static bool Overran(std::span<const uint8_t> data, int32_t pos);

    static void WriteByte(ns::Data& out, int32_t num);
    static void WriteShort(ns::Data& out, int32_t num);
    static void WriteInt(ns::Data& out, int32_t num);
    // Absent text: length 0 and no bytes.
    static void WriteString(ns::Data& out, std::optional<std::string_view> str);
};
