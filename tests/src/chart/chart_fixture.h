#pragma once
// Shared set-up of the chart tests: a manual clock and window (the UI tests' fixture), a scratch Documents
// folder, and a quote pool whose requests land in a list instead of a socket. Bars and minutes are made
// by hand; requests are read back from their frame bytes.
#include <filesystem>
#include <string>
#include <vector>

#include "../ui/ui_fixture.h"
#include "common/scratch.h"
#include "chart/ChartDelegate.h"
#include "quote/DataPoolProtocol.h"
#include "foundation/paths.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteItems.h"
#include "quote/StockBasicInf.h"
#include "toolkit/global.h"

namespace charttest {

inline ns::Ref<KLineItem> bar(int32_t time, int32_t open, int32_t high, int32_t low, int32_t close, int32_t vol = 0) {
    auto b = std::make_shared<KLineItem>();
    b->time = time;
    b->openprice = b->oopenprice = open;
    b->highprice = b->ohighprice = high;
    b->lowprice = b->olowprice = low;
    b->closeprice = b->ocloseprice = close;
    b->vol = vol;
    return b;
}

inline ns::Ref<StockBasicInf> stock(const std::string& code, int decimal = 2, int32_t close = 1000, int type = 1) {
    auto s = std::make_shared<StockBasicInf>();
    s->code = code;
    s->decimal = int8_t(decimal);
    s->closeprice = close;
    s->type = int8_t(type);
    return s;
}

// One request as the server would read it.
struct Sent {
    uint16_t type = 0;
    uint16_t attr = 0;
    std::vector<uint8_t> body;
    ns::Ref<RequestDescriptor> desc;
    int32_t i32(size_t at) const { return int32_t(body[at] | body[at + 1] << 8 | body[at + 2] << 16 | uint32_t(body[at + 3]) << 24); }
    int32_t u16(size_t at) const { return body[at] | body[at + 1] << 8; }
    std::string code() const { return std::string(body.begin() + 2, body.begin() + 2 + u16(0)); }
    // 2944: the fields after the code.
    int ktype() const { return body[2 + code().size()]; }
    int32_t reqDate() const { return i32(3 + code().size()); }
    int32_t reqCount() const { return u16(7 + code().size()); }
};

class ChartTest : public uifwtest::UiTest {
protected:
    void SetUp() override {
        uifwtest::UiTest::SetUp();
        root = testsupport::scratchFolder("chart");
        std::filesystem::create_directories(root + "/Documents");
        ns::setDocumentsPath(root + "/Documents");
        pool = DataPool::create();
        pool->IO_NetDataCenter->roleOverride = 2;
        pool->IO_NetDataCenter->requestSink = [this](const ns::Ref<RequestDescriptor>& d) {
            Sent s;
            s.desc = d;
            s.type = uint16_t(d->data[1] | d->data[2] << 8);
            s.attr = uint16_t(d->data[3] | d->data[4] << 8);
            s.body.assign(d->data.begin() + 7, d->data.end());
            sent.push_back(std::move(s));
        };
        Global::Instance()->IO_AppDPool = pool;
    }
    void TearDown() override {
        Global::Instance(true);
        pool.reset();
        uifwtest::UiTest::TearDown();
        ns::setDocumentsPath("");
    }
    std::vector<Sent> sentOfType(uint16_t type) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.type == type) out.push_back(s);
        return out;
    }

    std::string root;
    ns::Ref<DataPool> pool;
    std::vector<Sent> sent;
};

}  // namespace charttest

namespace charttest {

// A container that records what the charts pass up.
class Container : public ns::Object, public EvtDblClickTarget, public OnMCETarget, public DataPoolProtocol {
public:
    void EvtDblClick(ns::Object* sender, ns::Object*) override { doubleTaps.push_back(sender); }
    void OnMCE(ns::Object* sender, int dx) override { swipes.push_back(dx), (void)sender; }
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) override { replies.push_back(reqType); }
    std::vector<ns::Object*> doubleTaps;
    std::vector<int> swipes;
    std::vector<int32_t> replies;
};

// Puts a chart's view into the window at `frame` (window coordinates) and lays it out there.
template <class Chart> void place(ui::Window& window, Chart& chart, const cg::Rect& frame) {
    auto view = std::static_pointer_cast<ui::View>(chart.view()->shared_from_this());
    window.addSubview(view);
    chart.SetHorOrVer(frame);
}

}  // namespace charttest
