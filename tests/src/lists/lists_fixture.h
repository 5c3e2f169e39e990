#pragma once
// The quote lists' test bed: a window on the manual clock with a page stack and a busy indicator where the
// main frame puts them, the bundle's own images and configuration, a scratch Documents folder, a data pool
// whose requests land in a list (the tests answer them with reply frames written here) or, for the tests
// that connect, the quote test server; a stand-in main frame that records what the lists ask of it, and a
// stand-in small detail window.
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
#include "foundation/user_defaults.h"
#include "lists/HQListCtrl.h"
#include "lists/IndexCtrl.h"
#include "lists/SmallDetailWindow.h"
#include "net/proxy.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/StockBasicInf.h"
#include "sim/common/wire.h"
#include "sim/quote/quote_sim.h"
#include "toolkit/global.h"
#include "ui/AidImgBtn.h"
#include "ui/CenterCtrl.h"
#include "ui/GroBtnDialog.h"
#include "ui/LoadingCtrl.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/alert_view.h"

namespace liststest {

namespace fs = std::filesystem;

// Records what the lists ask of the main frame; holds the page stack and the busy indicator.
class FakeFrame : public uifwtest::MainFrameStub {
public:
    ns::Ref<CenterCtrl> stack = std::make_shared<CenterCtrl>();
    ns::Ref<LoadingCtrl> busy = std::make_shared<LoadingCtrl>();
    std::vector<std::string> calls;
    std::string title;
    std::string rightButtons;
    ns::Weak<ns::Object> rightTarget;

    ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string>) override {
        calls.push_back("PopWinCreate " + std::to_string(id));
        return nullptr;
    }
    void CreateDetailView(std::optional<std::string> c, std::optional<std::string> a, std::optional<std::string> t,
                          std::optional<std::string> code, int index) override {
        calls.push_back("CreateDetailView " + c.value_or("-") + " " + a.value_or("-") + " " + t.value_or("-") + " " +
                        code.value_or("-") + " " + std::to_string(index));
    }
    void CreateTraderView() override { calls.push_back("CreateTraderView"); }
    void CreateEntrustTraderView(const std::string& c, std::optional<std::string> a, std::optional<std::string>) override {
        calls.push_back("CreateEntrustTraderView " + c + " " + a.value_or("-"));
    }
    void TopCtrl_SetTitle(const std::optional<std::string>& t) override { title = t.value_or(""); }
    void TopCtrl_ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> target) override {
        rightButtons = titles.value_or("");
        rightTarget = target;
    }
    ns::Ref<CenterCtrl> theCenterCtrl() const override { return stack; }
    ns::Ref<LoadingCtrl> theLoadingCtrl() const override { return busy; }
};

// A small detail window that fits itself under a row (its height follows its width) and records what the
// list does with it.
class FakeSmallWindow : public VCtrlB, public SmallDetailWindow {
public:
    bool open = false;
    std::vector<std::string> opened;
    int hidden = 0;
    bool killed = false;
    bool openStatus() const override { return open; }
    void setOpenStatus(bool o) override { open = o; }
    void openStock(const std::string& code) override { opened.push_back(code); }
    void SetHorOrVer(const cg::Rect& r) override {
        view()->setFrame(cg::Rect(r.origin.x, r.origin.y, r.width(), std::trunc(r.width() / 2 / 1.3 - 42)));
    }
    using VCtrlB::SetHorOrVer;
    void ContentHiddened() override { ++hidden; }
    void killObject() override {
        killed = true;
        VCtrlB::killObject();
    }
};

// One record of a quote list reply.
struct Rec {
    std::string code, name;
    int32_t close = 1000, open = 1000, last = 1000, high = 1000, low = 1000, amount = 0;
    int16_t member = 0;  // list 105 only
    int32_t vol = 0;
};

// A 2955 reply body (no optional groups but the volume, mask 0x001).
inline ns::Data stockListBody(uint16_t listId, uint16_t total, const std::vector<Rec>& recs) {
    sim::BodyWriter w;
    w.u16(listId).u16(0x001).u16(total).u16(uint32_t(recs.size()));
    for (const auto& r : recs) {
        w.str(r.code).str(r.name).u8(2).u8(1);
        w.i32(r.close).i32(r.open).i32(r.last).i32(r.high).i32(r.low).i32(r.amount);
        if (listId == 105) w.u16(uint16_t(r.member));
        w.u16(100).i32(r.vol);
    }
    return w.take();
}

// Records named "SH6000" + n with prices that make their order by change easy to tell.
inline std::vector<Rec> records(int from, int n) {
    std::vector<Rec> out;
    for (int i = from; i < from + n; ++i) {
        Rec r;
        r.code = "SH6" + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i);
        r.name = "股票" + std::to_string(i);
        r.last = 1000 + i;
        out.push_back(r);
    }
    return out;
}

// One request as the server would read it.
struct Sent {
    uint16_t type = 0;
    ns::Data body;
    ns::Ref<RequestDescriptor> desc;
    int u16(size_t at) const { return body[at] | body[at + 1] << 8; }
    int u8(size_t at) const { return body[at]; }
    // The codes of a 2955 request for explicit codes or a device list (after list id, mask and count).
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        size_t p = 6;
        for (int i = 0, n = u16(4); i < n; ++i) {
            size_t len = size_t(u16(p));
            out.emplace_back(body.begin() + long(p + 2), body.begin() + long(p + 2 + len));
            p += 2 + len;
        }
        return out;
    }
};

class ListsTest : public testsupport::WindowBed {
protected:
    void SetUp() override {
        WindowBed::SetUp();
        snapshots = LISTS_SNAPSHOTS;
        // The bundle's own images and configuration, on the test server's port once a test connects.
        root = testsupport::enterScratchApp("lists").root;

        pool = DataPool::create();
        ndc = pool->IO_NetDataCenter;
        frame = std::make_shared<FakeFrame>();
        auto g = Global::Instance();
        g->IO_AppDPool = pool;
        g->IO_RootCtrl = frame;
        frame->busy->bgsrc = "./res_FuturesHalvora/loadBG.png";
        frame->busy->frsrc = "./res_FuturesHalvora/loadICON.png";
        window->addSubview(frame->stack->viewRef());
        frame->stack->SetHorOrVer(pageRect);
        SmallDetailHooks::maker() = [this](const ns::Weak<ns::Object>& owner) {
            auto w = std::make_shared<FakeSmallWindow>();
            w->setTheDelegate(owner);
            smallWindows.push_back(w);
            return w;
        };
        SmallDetailHooks::detailTab() = [this](int tab) { tabs.push_back(tab); };
    }
    void TearDown() override {
        dismissAlerts();
        frame->stack->RemoveApp(-1);
        pumpAll();
        SmallDetailHooks::maker() = nullptr;
        SmallDetailHooks::detailTab() = nullptr;
        if (pool) pool->EndMainData();
        Global::Instance(true);
        pool.reset();
        server.stop();
        testsupport::leaveScratchApp();
        WindowBed::TearDown();
    }

    // Requests land in `sent` instead of a socket.
    void offline() {
        ndc->roleOverride = 2;
        ndc->requestSink = [this](const ns::Ref<RequestDescriptor>& d) {
            Sent s;
            s.desc = d;
            s.type = uint16_t(d->data[1] | d->data[2] << 8);
            s.body.assign(d->data.begin() + 7, d->data.end());
            sent.push_back(std::move(s));
        };
    }
    std::vector<Sent> sentOfType(uint16_t type) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.type == type) out.push_back(s);
        return out;
    }
    // Answers a request with a reply body: the parser runs, then the requester hears of it.
    void reply(const Sent& s, const ns::Data& body) {
        const ns::Data f = sim::frame(s.type, body);
        if (const QuoteMessage* m = FindQuoteMessage(s.type)) m->parse(*pool, f, s.desc->reqParams);
        if (auto who = s.desc->delegate.lock()) who->OnQuoteReply(QuoteReply{s.type, s.desc->reqParams, *ndc});
        pumpAll();
    }

    // A list page shown as a page of its own in the stack (its view built: the first page is asked for).
    ns::Ref<HQListCtrl> openList(int kind, int market, const std::string& title = "列表") {
        auto list = HQListCtrl::create();
        list->theLoadingCtrl = frame->busy;
        list->theCenterCtrl = frame->stack;
        list->setTitle(title);
        list->ChangeCMDType(kind, market, "涨跌排行");
        frame->stack->AddViewCtrl(list, "HQLCA", nullptr, "hqlist-test", true);
        advance(0.6);
        return list;
    }
    FakeSmallWindow* small(const HQListCtrl& list) const {
        return dynamic_cast<FakeSmallWindow*>(list.theSmallStockDetailCtrl.get());
    }
    void setLocal(const char* key, const std::vector<std::string>& codes) {
        auto a = ns::Array::create();
        for (const auto& c : codes) a->addObject(c);
        pool->IO_UserConfig->setObject(key, a);
    }
    std::vector<std::string> local(const char* key) const {
        std::vector<std::string> out;
        if (auto a = pool->GetUserConfigByKey(key).array())
            for (const auto& v : *a) out.push_back(v.stringValue());
        return out;
    }
    // Codes of the shown page in row order.
    static std::vector<std::string> shown(const HQListCtrl& list) {
        std::vector<std::string> out;
        if (auto r = list.records())
            for (const auto& v : *r) out.push_back(v.objectAs<StockBasicInf>()->code);
        return out;
    }
    // Text of the first cell of each row (the status column of the bundle's lists is an image).
    static std::string cellText(const HQListCtrl& list, size_t row, const std::string& title) {
        const auto& cols = *list.ListConfig;
        for (size_t i = 0; i < cols.size() && row < list.ListData->size(); ++i)
            if (cols[i].title == title && i < (*list.ListData)[row]->size()) return (*(*list.ListData)[row])[i].text;
        return "";
    }

    // ---- against the quote test server --------------------------------------------------------------
    void connect() {
        sim::QuoteSimOptions o;
        o.clock = [] { return int64_t(1765503000); };
        ASSERT_TRUE(quotetest::connectPool(server, o, pool, ports, quoteFrame));
    }
    // Runs until the quote queue is idle and nothing is queued.
    bool settle() {
        const bool ok = runUntil([&] { return pool->isNetIdle() && pool->IO_RequestGroups.empty(); });
        pumpAll();
        return ok;
    }
    ui::Point onScreen(const ui::View& v, ui::Point p) const { return v.convertPointTo(p, nullptr); }
    // The button dialog open over a list, or null.
    static GroBtnDialog* dialog(HQListCtrl& l) {
        for (const auto& v : l.view()->subviews())
            if (auto* d = dynamic_cast<GroBtnDialog*>(v.get())) return d;
        return nullptr;
    }
    // A button of the open dialog by its title, or null.
    static AidImgBtn* dialogButton(HQListCtrl& l, const std::string& title) {
        if (GroBtnDialog* d = dialog(l))
            for (const auto& v : d->ContentView->subviews())
                if (auto* b = dynamic_cast<AidImgBtn*>(v.get()); b && b->CmdData.stringValue() == title) return b;
        return nullptr;
    }

    cg::Rect pageRect{0, 64, 768, 860};
    std::string root;
    ns::Ref<DataPool> pool;
    ns::Ref<NetDataCenter> ndc;
    ns::Ref<FakeFrame> frame;
    std::vector<Sent> sent;
    std::vector<ns::Ref<FakeSmallWindow>> smallWindows;
    std::vector<int> tabs;
    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
    ns::Ref<quotetest::MainFrame> quoteFrame;
};

}  // namespace liststest
