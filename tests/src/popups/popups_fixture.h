#pragma once
// The popups' test bed: a window on the manual clock, a scratch bundle (the test Config.xml, the bundle
// images, the trade configuration) and Documents, a data pool in the registry (connected to the quote test
// server when a test asks), a stand-in main frame that opens the registered popups the way the real one
// does and records every other call, and a stand-in application delegate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../quote/quote_test_support.h"
#include "../ui/main_frame_stub.h"
#include "common/scratch_app.h"
#include "common/screen_bed.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/user_defaults.h"
#include "net/proxy.h"
#include "popups/RegisterPopups.h"
#include "quote/DataPool.h"
#include "sim/quote/quote_sim.h"
#include "toolkit/global.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/ScreenRegistry.h"
#include "uikit/alert_view.h"

namespace popupstest {

namespace fs = std::filesystem;

inline std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "|") + p;
    return out;
}

// Opens the registered popups over the page area as the main frame does; records the other calls.
class FakeFrame : public uifwtest::MainFrameStub {
public:
    ns::Weak<ui::View> host;
    cg::Rect pageRect{0, 50, 768, 854};
    ns::Ref<POPCtrlB> popup;
    std::vector<std::string> calls;
    std::vector<int> cancels;

    ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string> atitle) override {
        calls.push_back("PopWinCreate:" + std::to_string(id));
        if (POPCtrlB::GetAppType() != 100) OnCancel(POPCtrlB::GetAppType() == id ? 1 : 0);
        if (POPCtrlB::GetAppType() == id) return popup;
        cg::Rect R = POPCtrlB::GetSizeType();
        POPCtrlB::SetSizeType(cg::Rect(id == 103 ? 1 : 0, id == 103 ? 1 : 0, R.width(), R.height()));
        popup = ScreenRegistry::MakePopup(id);
        auto view = host.lock();
        if (!popup || !view) return popup = nullptr;
        static const std::map<int, const char*> titles = {
            {102, "搜索工具"}, {103, "系统设置"}, {105, "好友推荐"}, {106, "用户登陆"}, {107, "用户注册"}};
        if (atitle) popup->setTitle(*atitle);
        else if (auto t = titles.find(id); t != titles.end()) popup->setTitle(t->second);
        view->addSubview(popup->viewRef());
        popup->SetHorOrVer(id == 103 ? cg::Rect(0, 20, 768, 1004) : pageRect);
        POPCtrlB::SetAppType(id);
        popup->setTheDelegate(weak_from_this());
        popup->ActPlayForOpen();
        return popup;
    }
    void OnCancel(int n) override {
        cancels.push_back(n);
        if (!popup) return;
        if (n < 1) {
            if (popup->isViewLoaded()) popup->view()->removeFromSuperview();
            popup.reset();
            POPCtrlB::SetAppType(100);
        } else {
            popup->ActPlayForClose();
        }
    }
    void CreateWebView(std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                       std::optional<std::string>) override {
        calls.push_back("CreateWebView");
    }
    void CreateHQList(std::optional<std::string> c, std::optional<std::string> a, std::optional<std::string> t,
                      std::optional<std::string> code) override {
        calls.push_back(join({"CreateHQList", c.value_or("-"), a.value_or("-"), t.value_or("-"), code.value_or("-")}));
    }
    void CreateJCList(std::optional<std::string> c, std::optional<std::string> a, std::optional<std::string> t,
                      std::optional<std::string> cmd) override {
        calls.push_back(join({"CreateJCList", c.value_or("-"), a.value_or("-"), t.value_or("-"), cmd.value_or("-")}));
    }
    void CreateDetailView(std::optional<std::string> c, std::optional<std::string> a, std::optional<std::string> t,
                          std::optional<std::string> code, int index) override {
        calls.push_back(join({"CreateDetailView", c.value_or("-"), a.value_or("-"), t.value_or("-"),
                              code.value_or("-"), std::to_string(index)}));
    }
    void CreateTraderView() override { calls.push_back("CreateTraderView"); }
    void CreateEntrustTraderView(const std::string&, std::optional<std::string>, std::optional<std::string>) override {
        calls.push_back("CreateEntrustTraderView");
    }
    bool TopCtrl_RefurbishLoginBTN() override {
        calls.push_back("TopCtrl_RefurbishLoginBTN");
        return false;
    }
    ns::Ref<POPCtrlB> thePopWinCtrl() const override { return popup; }
};

class FakeApp : public ns::Object, public AppProtocol {
public:
    std::vector<double> restarts;
    void WRTIO(int) override {}
    void RestartApp() override { restarts.push_back(0); }
    void RestartApp(double seconds) override { restarts.push_back(seconds); }
};

class PopupsTest : public testsupport::WindowBed {
protected:
    void SetUp() override {
        WindowBed::SetUp();
        snapshots = POPUPS_SNAPSHOTS;
        const testsupport::ScratchApp scratch = testsupport::enterScratchApp("popups", {"Config.xml"});
        root = scratch.root;
        // The test server starts only for the tests that connect (connect() gives the pool its port).
        std::ofstream(scratch.resources + "/Config.xml")
            << testsupport::replaceAll(testsupport::readText(POPUPS_FIXTURES "/Config.xml"), "@NAVPORT@", "1");

        pool = DataPool::create();
        frame = std::make_shared<FakeFrame>();
        frame->host = window;
        app = std::make_shared<FakeApp>();
        auto g = Global::Instance();
        g->IO_AppDPool = pool;
        g->IO_RootCtrl = frame;
        g->IO_RootDelegate = app;
        POPCtrlB::SetBackColor(0xAA000000);
        POPCtrlB::SetSizeType(cg::Rect());
        POPCtrlB::SetAppType(100);
        RegisterPopupScreens();
    }
    void TearDown() override {
        dismissAlerts();
        if (frame->popup) {
            frame->popup->killObject();
            frame->OnCancel(0);
        }
        pumpAll();
        if (pool) pool->EndMainData();
        Global::Instance(true);
        pool.reset();
        server.stop();
        testsupport::leaveScratchApp();
        WindowBed::TearDown();
    }

    // Connects the pool to the quote test server and loads every code table.
    void connect() {
        sim::QuoteSimOptions o;
        o.clock = [] { return int64_t(1767231000); };
        ASSERT_TRUE(quotetest::connectPool(server, o, pool, ports, quoteFrame));
    }
    // Opens a popup through the stand-in frame and lets its opening animation end.
    template <class T> ns::Ref<T> open(int id) {
        auto p = std::dynamic_pointer_cast<T>(frame->PopWinCreate(id, std::nullopt));
        advance(0.35);
        frame->calls.clear();
        return p;
    }
    ui::Point onScreen(const ui::View& v, ui::Point p) const { return v.convertPointTo(p, nullptr); }
    // Taps the point of the view once a tap there reaches it.
    void tapView(const ui::View& v, ui::Point p) { tapThroughNotices(v, p); }
    void tapCentre(const ui::View& v) { tapView(v, {v.bounds().width() / 2, v.bounds().height() / 2}); }
    ns::Ref<ns::Dictionary> userConfig() const { return pool->IO_UserConfig; }
    // The user settings as stored in the file.
    ns::Ref<ns::Dictionary> storedConfig() const {
        return ns::readPropertyList(DataPool::userConfigPath()).dictionary();
    }

    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
    std::string root;
    ns::Ref<DataPool> pool;
    ns::Ref<FakeFrame> frame;
    ns::Ref<FakeApp> app;
    ns::Ref<quotetest::MainFrame> quoteFrame;
};

}  // namespace popupstest
