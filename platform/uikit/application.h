#pragma once
// The application object, its delegate's life cycle, and the device the stand-in emulates.
#include <string>

#include "uikit/window.h"

namespace ui {

class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void willTerminate(Application&) {}
};

class Application : public Responder {
public:
    enum class State { NotRunning, Active, Inactive, Background };

    static Application& shared();

    // Kept for the life of the process (or until replaced).
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    ApplicationDelegate* delegate() const { return delegate_.get(); }
    State state() const { return state_; }

    Window* keyWindow() const;
    void setKeyWindow(Window* window);

    // Of the key window (portrait and the default values without one).
    int statusBarOrientation() const;
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    Rect statusBarFrame() const;
    Rect applicationFrame() const;
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);

    // Life cycle, driven by the host. Each step runs only from the state it belongs to.
    void launch();          // didFinishLaunching, then didBecomeActive
    void resignActive();    // willResignActive
    void enterBackground(); // (resigning first) didEnterBackground
    void enterForeground(); // willEnterForeground, didBecomeActive
    void terminate();       // (resigning first) willTerminate

private:
    Application() = default;
    std::shared_ptr<ApplicationDelegate> delegate_;
    ns::Weak<Window> keyWindow_;
    State state_ = State::NotRunning;
};

// The emulated device: a 768 x 1024 point screen, one pixel per point, system version "6.0".
struct Screen {
    static Rect bounds() { return Rect(0, 0, Window::kScreenWidth, Window::kScreenHeight); }
    static double scale() { return 1; }
};
struct Device {
    static std::string systemVersion() { return "6.0"; }
};

}  // namespace ui
