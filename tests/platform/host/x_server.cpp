#include "x_server.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace hosttest {

namespace {

constexpr int kScreenSide = 1600;
// Bounds on a machine loaded three times over; a server that is well starts in well under a second.
constexpr auto kStartBound = std::chrono::seconds(60);
constexpr auto kStopBound = std::chrono::seconds(20);

// Runs a program found on PATH with stdin, stdout and stderr as given (-1: /dev/null), the descriptor `passed`
// (if any) as descriptor 3 and no other of this process's; -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& args, const std::string& output, int passed = -1) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (passed >= 0) posix_spawn_file_actions_adddup2(&fa, passed, 3);
    posix_spawn_file_actions_addclosefrom_np(&fa, passed >= 0 ? 4 : 3);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// The child's exit status once it ended, within the bound; nullopt when it is still running then.
std::optional<int> waitFor(pid_t pid, std::chrono::steady_clock::duration bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 2000 ? "..." + text.substr(text.size() - 2000) : text;
}

int lastError = 0;
int recordError(Display*, XErrorEvent* e) {
    lastError = e->error_code;
    return 0;
}

}  // namespace

XServer::XServer() {
    if (!start()) {
        if (connection_) XCloseDisplay(connection_);
        connection_ = nullptr;
    }
}

bool XServer::start() {
    // The test folder is the build's (test_main.cpp names one for every run): a folder per server.
    static int servers = 0;
    const char* base = std::getenv("QEL_TEST_TMP");
    folder_ = std::string(base ? base : "/tmp") + "/x-server-" + std::to_string(getpid()) + "-" +
              std::to_string(++servers);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);
    if (ec) return error_ = "cannot make " + folder_ + ": " + ec.message(), false;
    const std::string log = folder_ + "/log", authority = folder_ + "/authority";

    // A cookie of its own: no other user's program on the machine reaches the test's windows. The entry is for any
    // display (family ffff, no address, no number): the server takes every cookie of its file, and the test's
    // clients find this one whatever number the server takes.
    std::random_device random;
    char cookie[33];
    for (int i = 0; i < 16; ++i) std::snprintf(cookie + 2 * i, 3, "%02x", unsigned(random() & 0xFF));
    const std::string entry = folder_ + "/entry";
    std::ofstream(entry) << "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 " << cookie << "\n";
    const pid_t xauth = spawn({"xauth", "-q", "-f", authority, "nmerge", entry}, log);
    if (xauth < 0) return error_ = "xauth is not installed (scripts/install-deps installs it)", false;
    const std::optional<int> made = waitFor(xauth, kStartBound);
    if (!made || !WIFEXITED(*made) || WEXITSTATUS(*made) != 0) {
        if (!made) kill(xauth, SIGKILL), waitpid(xauth, nullptr, 0);
        return error_ = "xauth could not write the cookie: " + tail(log), false;
    }

    // -displayfd: the server takes the first display number that no running server holds (its lock file decides
    // between servers starting at once) and writes it to the descriptor once it takes connections. -terminate: it
    // ends when its last client goes, so that it does not outlive a test that dies.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return error_ = "pipe", false;
    pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0",
                  std::to_string(kScreenSide) + "x" + std::to_string(kScreenSide) + "x24", "-nolisten", "tcp",
                  "-auth", authority, "-terminate"},
                 log, fds[1]);
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return error_ = "Xvfb is not installed (scripts/install-deps installs it)", false;
    }
    std::string number;
    const auto until = std::chrono::steady_clock::now() + kStartBound;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        char c;
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0 || read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n')
        return error_ = "Xvfb named no display within " + std::to_string(kStartBound.count()) + " s: " + tail(log), false;
    number.pop_back();
    name_ = ":" + number;

    // SDL's X11 driver and any client of this process open this server while it lives (SDL would otherwise fall
    // back to another driver, or to a desktop of the machine).
    setEnvironment("DISPLAY", name_);
    setEnvironment("XAUTHORITY", authority);
    setEnvironment("SDL_VIDEODRIVER", "x11");
    setEnvironment("WAYLAND_DISPLAY", std::nullopt);
    connection_ = XOpenDisplay(name_.c_str());
    if (!connection_) return error_ = "cannot open the display " + name_ + ": " + tail(log), false;
    return true;
}

void XServer::setEnvironment(const char* name, std::optional<std::string> value) {
    const char* was = std::getenv(name);
    environment_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

XServer::~XServer() {
    if (connection_) XCloseDisplay(connection_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!waitFor(pid_, kStopBound)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    for (auto it = environment_.rbegin(); it != environment_.rend(); ++it) {
        if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
        else unsetenv(it->first.c_str());
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

cg::ImageRef XServer::picture(XWindowID window) const {
    Display* display = connection_;
    // Read from the root at the window's place, which is what the screen shows there (a window's own contents
    // are undefined where it reaches past the screen; the root's never are, within it).
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return nullptr;
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(display, window, a.root, 0, 0, &x, &y, &child);
    if (x < 0 || y < 0 || x + a.width > kScreenSide || y + a.height > kScreenSide) return nullptr;
    XImage* image = XGetImage(display, a.root, x, y, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) return nullptr;
    std::vector<uint32_t> pixels(size_t(a.width) * size_t(a.height));
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return uint32_t(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int row = 0; row < a.height; ++row)
        for (int col = 0; col < a.width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            pixels[size_t(row) * size_t(a.width) + size_t(col)] = 0xFF000000u | channel(p, image->red_mask) << 16 |
                                                                  channel(p, image->green_mask) << 8 |
                                                                  channel(p, image->blue_mask);
        }
    XDestroyImage(image);
    return cg::Image::fromPixels(a.width, a.height, pixels.data(), size_t(a.width));
}

void XServer::click(XWindowID window, int x, int y) const {
    Display* display = connection_;
    // The pointer itself moves there: the server tells the window so, as it does when a mouse moves. The button
    // is the server's to send (a test server has no buttons to press), to the window under the pointer.
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    int rootX = 0, rootY = 0;
    ::Window child;
    XTranslateCoordinates(display, window, a.root, x, y, &rootX, &rootY, &child);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = window;
        e.xbutton.root = a.root;
        e.xbutton.subwindow = None;
        e.xbutton.time = CurrentTime;
        e.xbutton.x = x, e.xbutton.y = y;
        e.xbutton.x_root = rootX, e.xbutton.y_root = rootY;
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XSync(display, False);
}

VideoDriver::VideoDriver(const char* name) {
    if (const char* d = std::getenv("SDL_VIDEODRIVER")) was_ = d;
    setenv("SDL_VIDEODRIVER", name, 1);
}

VideoDriver::~VideoDriver() {
    if (was_) setenv("SDL_VIDEODRIVER", was_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

XWindowID x11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

SizeKeepingWindowManager::SizeKeepingWindowManager(const XServer& server) : display_(server.connection()) {
    // A second manager is refused (BadAccess): said by managing(), not by the default handler's exit.
    XSync(display_, False);
    lastError = 0;
    auto* was = XSetErrorHandler(recordError);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
    XSetErrorHandler(was);
    managing_ = lastError == 0;
}

SizeKeepingWindowManager::~SizeKeepingWindowManager() {
    if (!managing_) return;
    answer();
    XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
    XSync(display_, False);
}

void SizeKeepingWindowManager::tile(XWindowID window, int width, int height) {
    XResizeWindow(display_, window, unsigned(width), unsigned(height));  // a manager's own requests take effect
    XSync(display_, False);
}

int SizeKeepingWindowManager::answer() {
    XSync(display_, False);
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapRequest) {
            XMapWindow(display_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, r.window, &a)) continue;
            if (((r.value_mask & CWWidth) && r.width != a.width) || ((r.value_mask & CWHeight) && r.height != a.height))
                ++refusedSizes_;
            // The geometry it keeps, as the window manager's word on it (a synthetic event).
            XEvent told{};
            told.xconfigure.type = ConfigureNotify;
            told.xconfigure.display = display_;
            told.xconfigure.event = r.window;
            told.xconfigure.window = r.window;
            told.xconfigure.x = a.x, told.xconfigure.y = a.y;
            told.xconfigure.width = a.width, told.xconfigure.height = a.height;
            told.xconfigure.border_width = a.border_width;
            told.xconfigure.above = None;
            told.xconfigure.override_redirect = False;
            XSendEvent(display_, r.window, False, StructureNotifyMask, &told);
        }
    }
    XSync(display_, False);
    return refusedSizes_;
}

}  // namespace hosttest
