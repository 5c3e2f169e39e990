#include "host/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cairo.h>

#include <cstring>
#include <functional>
#include <set>

#include "foundation/log.h"
#include "foundation/run_loop.h"
#include "host/picture_fit.h"
#include "uikit/application.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace host {

struct SdlHost::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    // Where the picture was last put in the window: touches are read back through it.
    PictureFit shown;
    ns::Weak<ui::Window> attached;
    bool mouseDown = false;
    std::set<SDL_FingerID> fingersDown;  // those that went down on the picture
    bool running = false;
    uint64_t renders = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;  // the display server, where SDL's window is an X11 one
    ::Window xwindow = 0;
#endif
    std::function<ui::Size()> sizeSource;  // a test's stand-in for the display

    ~Impl() {
        if (auto w = attached.lock()) w->setUpdateHandler(nullptr);
        ns::RunLoop::Current().setHostSource(-1, 0, nullptr);
        if (surface) cairo_surface_destroy(surface);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    ui::Window* uiWindow() const { return ui::Application::shared().keyWindow(); }

    void attach() {
        ui::Window* w = uiWindow();
        auto old = attached.lock();
        if (w == old.get()) return;
        if (old) old->setUpdateHandler(nullptr);
        attached = w ? ns::Weak<ui::Window>(ns::self(w)) : ns::Weak<ui::Window>();
        if (w) w->setUpdateHandler([this] { render(); });
    }

    // Keeps the texture and surface at the screen's size as seen. At a turn the window is asked for that size,
    // which a window manager may refuse (a tiling one keeps its tile); the picture is fitted to the size the
    // window has. The window was made at the first size: asking again could leave SDL holding a size refused.
    void sizeTo(int w, int h) {
        if (w == width && h == height && texture) return;
        if (texture) SDL_SetWindowSize(window, w, h);
        width = w;
        height = h;
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (surface) cairo_surface_destroy(surface);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }

    // The size the window has on the display, in window points. SDL takes a size it asked for as the window's
    // (after waiting a tenth of a second for the window manager) and keeps it until a configure event brings
    // another; a refused size brings none, or one that SDL takes for the size it already had. So the display
    // server is asked where SDL's window is an X11 one.
    ui::Size realSize() const {
        if (sizeSource) return sizeSource();
#if defined(SDL_VIDEO_DRIVER_X11)
        XWindowAttributes a;
        if (display && XGetWindowAttributes(display, xwindow, &a)) return ui::Size(a.width, a.height);
#endif
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return ui::Size(w, h);
    }

    // Makes SDL hold the size the window has, so that its framebuffer, the renderer's output and the mouse's
    // coordinates are all of that size. Asking for the size the window has already changes nothing on the
    // display; SDL then says SIZE_CHANGED, which presents again.
    void takeRealSize() {
        const ui::Size real = realSize();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (real.width > 0 && real.height > 0 && (int(real.width) != w || int(real.height) != h))
            SDL_SetWindowSize(window, int(real.width), int(real.height));
    }

    void render() {
        attach();
        ui::Window* w = uiWindow();
        if (!w) return;
        ui::Size s = w->screenSize();
        sizeTo(int(s.width), int(s.height));
        cairo_t* cr = cairo_create(surface);
        w->render(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
        present();
        ++renders;
    }

    // Shows the picture at the window's size as it is now, in the screen's shape, with bars around it.
    void present() {
        if (!texture) return;
        takeRealSize();
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) pw = ww, ph = wh;
        shown = PictureFit(ui::Size(ww, wh), ui::Size(pw, ph), ui::Size(width, height));
        const cg::Rect& r = shown.picture();
        const SDL_Rect to{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (!r.isEmpty()) SDL_RenderCopy(renderer, texture, nullptr, &to);
        SDL_RenderPresent(renderer);
    }

    // A position in window coordinates, as the screen point drawn there.
    void touch(uint64_t id, ui::TouchPhase phase, ui::Point inWindow) {
        if (ui::Window* w = uiWindow()) w->sendTouches({{id, phase, shown.toScreen(inWindow)}});
    }

    static bool mapKey(SDL_Keycode k, ui::Key& out) {
        switch (k) {
        case SDLK_RETURN: case SDLK_KP_ENTER: out = ui::Key::Return; return true;
        case SDLK_BACKSPACE: out = ui::Key::Backspace; return true;
        case SDLK_DELETE: out = ui::Key::Delete; return true;
        case SDLK_TAB: out = ui::Key::Tab; return true;
        case SDLK_ESCAPE: out = ui::Key::Escape; return true;
        case SDLK_LEFT: out = ui::Key::Left; return true;
        case SDLK_RIGHT: out = ui::Key::Right; return true;
        case SDLK_UP: out = ui::Key::Up; return true;
        case SDLK_DOWN: out = ui::Key::Down; return true;
        case SDLK_HOME: out = ui::Key::Home; return true;
        case SDLK_END: out = ui::Key::End; return true;
        default: return false;
        }
    }

    void handle(const SDL_Event& e) {
        ui::Window* w = uiWindow();
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            ns::RunLoop::Current().stop();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED && w) w->setNeedsUpdate();
            // Sized by the window manager (or after a turn): the picture is fitted anew before the next touch.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) present();
            // Minimising stands for leaving the foreground; focus changes alone do not.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) ui::Application::shared().enterBackground();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) ui::Application::shared().enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press on a bar beside the picture touches nothing; one on the picture is followed wherever it goes.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!shown.shows(ui::Point(e.button.x, e.button.y))) break;
            mouseDown = true;
            touch(0, ui::TouchPhase::Began, ui::Point(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            touch(0, ui::TouchPhase::Moved, ui::Point(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            touch(0, ui::TouchPhase::Ended, ui::Point(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !w) break;
            const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            x = e.wheel.mouseX, y = e.wheel.mouseY;
#else
            SDL_GetMouseState(&x, &y);
#endif
            if (!shown.shows(ui::Point(x, y))) break;
            const SDL_Keymod mods = SDL_GetModState();
            const unsigned modifiers = (mods & KMOD_SHIFT ? ui::ModifierShift : 0u) |
                                       (mods & KMOD_CTRL ? ui::ModifierControl : 0u);
            w->sendWheel(shown.toScreen(ui::Point(x, y)), flip * e.wheel.preciseX, flip * e.wheel.preciseY, modifiers);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            ui::TouchPhase phase = e.type == SDL_FINGERDOWN   ? ui::TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? ui::TouchPhase::Ended
                                                            : ui::TouchPhase::Moved;
            // Fingers come as fractions of the window.
            const ui::Point at(e.tfinger.x * shown.window().width, e.tfinger.y * shown.window().height);
            const SDL_FingerID id = e.tfinger.fingerId;
            if (phase == ui::TouchPhase::Began ? !shown.shows(at) || !fingersDown.insert(id).second
                                               : !fingersDown.contains(id))
                break;
            if (phase == ui::TouchPhase::Ended) fingersDown.erase(id);
            touch(1000 + uint64_t(id), phase, at);
            break;
        }
        case SDL_TEXTINPUT:
            if (w) w->sendText(e.text.text);
            break;
        case SDL_KEYDOWN: {
            if (!w) break;
            if (e.key.keysym.sym == SDLK_F11) {
                w->setOrientation(ui::isLandscape(w->orientation()) ? ui::OrientationPortrait
                                                                    : ui::OrientationLandscapeRight);
                break;
            }
            ui::Key k;
            if (mapKey(e.key.keysym.sym, k)) w->sendKey(k);
            break;
        }
        default: break;
        }
    }

    void dispatch() {
        attach();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}
SdlHost::~SdlHost() = default;

bool SdlHost::open(const std::string& title, bool visibleOnly) {
    // Software rendering throughout: no GL driver is loaded for a window that only shows pixels.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // A picture scaled to the window is filtered, so that small text stays legible.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (visibleOnly && (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        error_ = std::string("no display (SDL video driver \"") + (driver ? driver : "") + "\" shows no window)";
        return false;
    }
    ui::Window* w = impl_->uiWindow();
    ui::Size s = w ? w->screenSize() : ui::Size(ui::Window::kScreenWidth, ui::Window::kScreenHeight);
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(s.width),
                                     int(s.height), 0);
    if (!impl_->window) {
        error_ = SDL_GetError();
        return false;
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
    if (!impl_->renderer) {
        error_ = SDL_GetError();
        return false;
    }
    // Wake on the display connection where there is one; otherwise look for input 30 times a
    // second. Events already read into the client library's queue are caught by the interval.
    int fd = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(impl_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        impl_->display = info.info.x11.display;
        impl_->xwindow = info.info.x11.window;
        fd = ConnectionNumber(info.info.x11.display);
    }
#endif
    impl_->sizeTo(int(s.width), int(s.height));
    impl_->present();  // blank until the first render; input is read through this fit meanwhile
    SDL_StartTextInput();
    Impl* impl = impl_.get();
    ns::RunLoop::Current().setHostSource(fd, fd >= 0 ? 0.25 : 1.0 / 30, [impl] { impl->dispatch(); });
    impl_->attach();
    if (auto* uw = impl_->uiWindow()) uw->setNeedsUpdate();
    return true;
}

void SdlHost::run() {
    impl_->running = true;
    while (impl_->running) {
        ns::RunLoop::Current().run();
    }
}

void SdlHost::quit() {
    impl_->running = false;
    ns::RunLoop::Current().stop();
}

void SdlHost::dispatch() { impl_->dispatch(); }

void SdlHost::setWindowSizeSource(std::function<cg::Size()> source) { impl_->sizeSource = std::move(source); }

uint64_t SdlHost::renders() const { return impl_->renders; }

uint32_t SdlHost::windowID() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

bool SdlHost::screenshot(const std::string& path) {
    if (!impl_->renderer) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    int rc = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(s),
                                  cairo_image_surface_get_stride(s));
    cairo_surface_mark_dirty(s);
    bool ok = rc == 0 && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace host
