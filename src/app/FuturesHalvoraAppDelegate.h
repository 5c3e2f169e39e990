#pragma once
// The application delegate: the one window with a background view behind everything, and the restart
// that rebuilds the registry, the main frame and the quote side.
#include "foundation/object.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/UIB.h"
#include "uikit/application.h"

class FuturesHalvoraMainCtrl;

class FuturesHalvoraAppDelegate : public ns::Object, public ui::ApplicationDelegate, public AppProtocol {
public:
    ns::Weak<FuturesHalvoraMainCtrl> m_MainCtrl;  // the main frame of the current run; the registry owns it
    ns::Ref<UIB> BackView;
    ns::Ref<ui::Window> window;

    bool didFinishLaunching(ui::Application& app) override;
    void SetBgImg(const ns::Ref<ui::View>& view);
    void SetBgColor(uint32_t argb);
    void SetBgAlpha(float alpha);
    void RestartApp() override;
    void RestartApp(double seconds) override;
    void WRTIO(int orientation) override;
    void willResignActive(ui::Application&) override;
    void didEnterBackground(ui::Application&) override;
    void willEnterForeground(ui::Application&) override;
    void didBecomeActive(ui::Application&) override;
    void willTerminate(ui::Application&) override;
};
