#pragma once
// Shared set-up of the detail screen tests: a manual clock and window, a scratch Documents folder with the
// user settings, a quote pool whose requests land in a list (read back from their frame bytes), a stand-in
// main frame that records what the page asks of it, and reply frames written out from the message layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../ui/main_frame_stub.h"
#include "../ui/ui_fixture.h"
#include "common/scratch.h"
#include "detail/NewsCtrl.h"
#include "detail/StockDetailCtrl.h"
#include "foundation/run_loop.h"
#include "foundation/paths.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/StockBasicInf.h"
#include "toolkit/global.h"
#include "ui/CenterCtrl.h"
#include "ui/LoadingCtrl.h"
#include "ui/POPCtrlB.h"
#include "ui/QELMainCtrlProtocol.h"
#include "uikit/web_view.h"

namespace detailtest {

// One request as the server would read it.
struct Sent {
    uint16_t type = 0;
    std::vector<uint8_t> body;
    ns::Ref<RequestDescriptor> desc;
    int32_t i16(size_t at) const { return int16_t(body[at] | body[at + 1] << 8); }
    int32_t i32(size_t at) const {
        return int32_t(body[at] | body[at + 1] << 8 | body[at + 2] << 16 | uint32_t(body[at + 3]) << 24);
    }
    // The wire string at the start of the body.
    std::string code() const { return std::string(body.begin() + 2, body.begin() + 2 + i16(0)); }
};

// A reply frame: '{', type, attribute 0, body length, body (little-endian).
class Frame {
public:
    Frame& u8(int v) { return put(v, 1); }
    Frame& i16(int v) { return put(v, 2); }
    Frame& i32(int64_t v) { return put(v, 4); }
    Frame& str(const std::string& s) {
        i16(int(s.size()));
        body_.insert(body_.end(), s.begin(), s.end());
        return *this;
    }
    ns::Data frame(uint16_t type) const {
        ns::Data d;
        d.push_back(0x7B);
        for (int v : {int(type), 0, int(body_.size())}) {
            d.push_back(uint8_t(v & 0xFF));
            d.push_back(uint8_t((v >> 8) & 0xFF));
        }
        d.insert(d.end(), body_.begin(), body_.end());
        return d;
    }

private:
    Frame& put(int64_t v, int n) {
        for (int i = 0; i < n; ++i) body_.push_back(uint8_t((uint64_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    std::vector<uint8_t> body_;
};

// Records what screens ask of the main frame.
class FakeFrame : public uifwtest::MainFrameStub {
public:
    std::vector<std::string> calls;
    std::optional<std::string> topTitle, rightButtons;
    ns::Weak<ns::Object> rightTarget, prNeTarget;
    ns::Ref<CenterCtrl> stack;
    ns::Ref<LoadingCtrl> busy;

    ns::Ref<POPCtrlB> PopWinCreate(int id, std::optional<std::string>) override {
        calls.push_back("PopWinCreate:" + std::to_string(id));
        return nullptr;
    }
    void CreateWebView(std::optional<std::string> c, std::optional<std::string> a, std::optional<std::string> t,
                       std::optional<std::string> url) override {
        calls.push_back("CreateWebView|" + c.value_or("-") + "|" + a.value_or("-") + "|" + t.value_or("-") + "|" +
                        url.value_or("-"));
    }
    void CreateDetailView(std::optional<std::string> c, std::optional<std::string> a, std::optional<std::string> t,
                          std::optional<std::string> code, int index) override {
        calls.push_back("CreateDetailView|" + c.value_or("-") + "|" + a.value_or("-") + "|" + t.value_or("-") + "|" +
                        code.value_or("-") + "|" + std::to_string(index));
    }
    void CreateTraderView() override { calls.push_back("CreateTraderView"); }
    void CreateEntrustTraderView(const std::string& c, std::optional<std::string> a, std::optional<std::string>) override {
        calls.push_back("CreateEntrustTraderView|" + c + "|" + a.value_or("-"));
    }
    void TopCtrl_SetTitle(const std::optional<std::string>& title) override { topTitle = title; }
    void TopCtrl_ResetRightBtn(const std::optional<std::string>& titles, ns::Weak<ns::Object> d) override {
        rightButtons = titles;
        rightTarget = d;
    }
    void TopCtrl_SetPrNeBtnTarget(ns::Weak<ns::Object> target) override { prNeTarget = target; }
    ns::Ref<CenterCtrl> theCenterCtrl() const override { return stack; }
    ns::Ref<LoadingCtrl> theLoadingCtrl() const override { return busy; }
};

class DetailTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        uifwtest::UiTest::SetUp();
        root = testsupport::scratchFolder("detail");
        std::filesystem::create_directories(root + "/Documents");
        ns::setDocumentsPath(root + "/Documents");
        pool = DataPool::create();
        pool->loadUserConfig();
        pool->IO_NetDataCenter->roleOverride = 2;
        pool->IO_NetDataCenter->requestSink = [this](const ns::Ref<RequestDescriptor>& d) {
            Sent s;
            s.desc = d;
            s.type = uint16_t(d->data[1] | d->data[2] << 8);
            s.body.assign(d->data.begin() + 7, d->data.end());
            sent.push_back(std::move(s));
        };
        Global::Instance()->IO_AppDPool = pool;
        frame = std::make_shared<FakeFrame>();
        frame->busy = std::make_shared<LoadingCtrl>();
        Global::Instance()->IO_RootCtrl = frame;
        StockDetailCtrl::STRMSID(2);
        // News pages of these tests are local files (missing ones fail at once): no fetch outlives a test.
        NewsCtrl::setNewsHost(root + "/news");
    }
    void TearDown() override {
        for (auto& p : pages) p->killObject();
        pages.clear();
        ns::RunLoop::Current().runUntil([] { return ui::WebView::pendingFetches() == 0; }, 30);
        NewsCtrl::setNewsHost("http://news.qel.local");
        Global::Instance(true);
        frame.reset();
        pool.reset();
        uifwtest::UiTest::TearDown();
        ns::setDocumentsPath("");
        StockDetailCtrl::STRMSID(2);
    }

    // A detail page in a page area of the window (portrait 768 x 854 under the top bar), shown.
    ns::Ref<StockDetailCtrl> showPage(const cg::Rect& rect = cg::Rect(0, 50, 768, 854)) {
        if (!area) {
            area = std::make_shared<ui::View>(rect);
            window->addSubview(area);
        }
        area->setFrame(rect);
        auto page = StockDetailCtrl::create();
        page->setTheLoadingCtrl(frame->busy);
        page->setTitle("股票详情");
        area->addSubview(page->viewRef());
        page->SetHorOrVer(rect);
        page->ContentShowed();
        pages.push_back(page);
        return page;
    }
    // Whether the request went out through that requester.
    static bool through(const Sent& s, const QuoteRequester& requester) {
        return s.desc->sameDelegate(requester.delegate());
    }
    // The requests `page` sent itself (not its charts or tick list).
    std::vector<uint16_t> sentBy(const StockDetailCtrl& page) const {
        std::vector<uint16_t> out;
        for (const auto& s : sent)
            if (through(s, page.m_quote)) out.push_back(s.type);
        return out;
    }
    // The static quote of `code` arrives (as the 2939 parser leaves it) and the page handles it.
    void staticReply(StockDetailCtrl& page, const std::string& name, int type, int decimal = 2, int close = 1000) {
        page.m_SBI->name = name;
        page.m_SBI->type = int8_t(type);
        page.m_SBI->decimal = int8_t(decimal);
        page.m_SBI->closeprice = close;
        page.OnNetDataBack(page.m_SBI->code.size() > 1 && page.m_SBI->code.compare(0, 2, "OF") == 0 ? 2310 : 2939,
                           nullptr);
    }
    std::vector<Sent> take() { return std::exchange(sent, {}); }
    std::vector<uint16_t> types(const std::vector<Sent>& list) const {
        std::vector<uint16_t> out;
        for (const auto& s : list) out.push_back(s.type);
        return out;
    }
    std::vector<Sent> ofType(uint16_t type) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.type == type) out.push_back(s);
        return out;
    }
    ns::Ref<ns::Array> settingsList(const char* key) { return pool->IO_UserConfig->arrayForKey(key); }

    std::string root;
    ns::Ref<DataPool> pool;
    ns::Ref<FakeFrame> frame;
    std::vector<Sent> sent;
    std::vector<ns::Ref<StockDetailCtrl>> pages;
    ns::Ref<ui::View> area;
};

}  // namespace detailtest
