// Util: files, device id, geometry, numbers, time texts, network check and length-prefixed strings.
// The quote wire codec is in util_codec.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/utsname.h>
#include <unistd.h>

#include "foundation/clock.h"
#include "foundation/date.h"
#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/number.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/random.h"
#include "net/reachability.h"
#include "toolkit/util.h"

namespace {

// Integer part of a / b; 0 where the quotient is not a number (an empty rectangle).
double truncDiv(double a, double b) {
    double q = a / b;
    return std::isfinite(q) ? std::trunc(q) : 0;
}

// "%f" with its last 7 characters (the point and six decimals) cut off: the integer part.
std::string integerPart(double v) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%f", v);
    if (n <= 7 || size_t(n) >= sizeof buf) return "";
    return std::string(buf, size_t(n) - 7);
}

}  // namespace

std::string Util::getFilePath(std::string_view name) { return ns::documentsPath() + "/" + std::string(name); }

std::string Util::GetSystemInf() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    struct utsname u {};
    uname(&u);
    const double batteryLevel = -1;
    const int batteryState = 0;
    static const char* const kStates[] = {"外接电源", "使用内电", "使用外电", "内电已满"};
    char battery[64];
    // The lone "%" after the level is printed as a percent sign.
    std::snprintf(battery, sizeof battery, "电池电量：%0.2f%%\n", batteryLevel * 100);
    return std::string("设备名称：") + host + "\n" + "设备类型：" + u.machine + "\n" + "操作系统：" + u.sysname + " " +
           u.release + "\n" + battery + "电池状态：" + kStates[batteryState] + "\n";
}

std::string Util::setDeviceID() {
    // The machine's name stands for the name the user gave the device.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    return setDeviceID(host);
}

std::string Util::setDeviceID(std::string_view deviceName) {
    std::string path = getFilePath("user.plist");
    auto stored = ns::readPropertyList(path).dictionary();
    if (stored) {
        ns::Value id = stored->objectForKey("DeviceID");
        if (id.string() && !id.string()->empty()) return *id.string();
    }
    std::string name = ns::utf16Substring(deviceName, 0, 11);
    std::string deviceId = "213" + name;
    // Counted as the screens count characters, so a Chinese device name still gives 19 of them.
    while (ns::utf16Length(deviceId) < 19) deviceId += char('0' + ns::randomNumber() % 10);
    return deviceId;
}

cg::Rect Util::FitInFrame(const cg::Rect& frame, const cg::Rect& fitRC, int model) {
    const double fw = frame.size.width, fh = frame.size.height;
    const double rw = fitRC.size.width, rh = fitRC.size.height;
    double w = rw, h = rh;
    if (model == 0) {
        // Each pass sets a side to the frame's, so this ends after at most two passes.
        for (int pass = 0; pass < 3 && (w > fw || h > fh); ++pass) {
            if (w > fw) {
                w = fw;
                h = truncDiv(fw * rh, rw);
            }
            if (h > fh) {
                h = fh;
                w = truncDiv(fh * rw, rh);
            }
        }
    } else if (model == 1) {
        if (rh / fh <= rw / fw) {
            h = fh;
            w = truncDiv(fh * rw, rh);
        } else {
            w = fw;
            h = truncDiv(fw * rh, rw);
        }
    }
    return cg::Rect(fitRC.origin.x, fitRC.origin.y, w, h);
}

float Util::GetValueFromRectByPoint(float max, float min, const cg::Rect& rect, cg::Point pos, bool Y) {
    double extent = Y ? rect.size.height : rect.size.width;
    double origin = Y ? rect.origin.y : rect.origin.x;
    double p = Y ? pos.y : pos.x;
    if (extent - 1 == 0) return min;  // a one-point scale has no slope
    return float(min + (max - min) * ((extent - 1) - (p - 1 - origin)) / (extent - 1));
}

float Util::distanceBetweenPoints(cg::Point a, cg::Point b) { return float(std::hypot(a.x - b.x, a.y - b.y)); }

float Util::radians(double degrees) { return float(degrees * M_PI / 180.0); }

float Util::getRandomNum() { return float(ns::randomNumber()) / 2147483648.0f; }

bool Util::isPureInt(std::string_view s) { return ns::isPureInt(s); }

bool Util::isPureFloat(std::string_view s) { return ns::isPureFloat(s); }

std::string Util::timestamp(double time) {
    double now = ns::Date::now().seconds;
    double diff = std::trunc(now - time);
    int64_t elapsed = diff > 0 ? int64_t(diff) : 0;
    auto text = [](int64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (elapsed < 60) return text(elapsed, "second ago", "seconds ago");
    if (elapsed < 3600) return text(elapsed / 60, "minute ago", "minutes ago");
    if (elapsed <= 86399) return text(elapsed / 3600, "hour ago", "hours ago");
    if (elapsed <= 604799) return text(elapsed / 86400, "day ago", "days ago");
    if (elapsed <= 2419199) return text(elapsed / 604800, "week ago", "weeks ago");
    return ns::formatDate(ns::Date{time}, ns::DateStyle::Short, ns::DateStyle::Short);
}

std::string Util::intervalSinceNow(std::string_view theDate) const {
    auto then = ns::parseDate(theDate, "yyyy-MM-dd HH:mm:ss");
    double d = ns::Date::now().seconds - (then ? then->seconds : 0.0);
    std::string text;
    if (d / 3600 < 1) text = integerPart(d / 60) + "分钟前";
    if (d / 3600 > 1 && d / 86400 < 1) text = integerPart(d / 3600) + "小时前";
    if (d / 86400 > 1) text = integerPart(d / 86400) + "天前";
    return text;
}

double Util::CountRunTime(int mode) {
    static double start = 0;
    static double total = 0;
    double now = ns::clock().now();
    if (mode <= 0) {
        start = now;
        if (mode < 0) total = 0;
        return 0;
    }
    double elapsed = now - start;
    total += elapsed;
    return mode == 1 ? elapsed : total;
}

bool Util::CheckNetworkStatus(int* transient, const std::string& host) {
    if (transient) *transient = 0;
    uint32_t flags = cf::reachabilityFlags(host);
    if (transient) *transient = (flags & cf::ReachabilityTransientConnection) ? 0 : 1;
    // No web request is made to confirm it: only the interfaces are asked.
    return (flags & cf::ReachabilityReachable) && !(flags & cf::ReachabilityConnectionRequired);
}

int Util::writeString(const char* str, uint8_t* buf) {
    size_t n = str ? std::strlen(str) : 0;
    if (buf) {
        buf[0] = uint8_t(n);
        buf[1] = uint8_t(n >> 8);
        if (n) std::memcpy(buf + 2, str, n);
        buf[2 + n] = 0;
    }
    return int(n + 2);
}

int Util::readStringtoBuffer(const uint8_t* src, char* buf, size_t bufSize) {
    size_t n = size_t(src[0]) | size_t(src[1]) << 8;
    if (buf && bufSize > 0) {
        size_t copy = n < bufSize - 1 ? n : bufSize - 1;
        std::memcpy(buf, src + 2, copy);
        buf[copy] = 0;
    }
    return int(n + 2);
}
