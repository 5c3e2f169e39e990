#include "common/trade_engine.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "foundation/run_loop.h"
#include "sim/trade/account_book.h"
#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade/socket_thread.h"

namespace testsupport {

void prepareTradeEngine(TradeDataEngine& engine) {
    WT_Timing wt;
    wt.waitMs = 5;
    wt.retrySleepMs = 5;
    wt.connectAttempts = 3;
    wt.connectTimeoutS = 2;
    WT_setTiming(wt);
    WT_setProxySource([] { return std::optional<WT_ProxyInfo>(); });
    WT_ClearServerInfo();
    TradeEngineTiming et;
    et.restartPauseMs = 20;  // time enough for a stopped thread to end
    engine.setTiming(et);
    engine.serverAddressSource = nullptr;
    engine.MobileAccountArray.clear();
    engine.entrustIndex = 0;
    engine.DepartArray1005.clear();
    engine.Array1006.clear();
    engine.NSMA12011.clear();
    engine.JUDGE13008.clear();
    engine.LoginWTType = 0;
}

void releaseTradeEngine(TradeDataEngine& engine) {
    engine.tradeLogout();
    WT_EndInstance();
    for (int i = 0; i < 500 && WT_getServerPort() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ns::RunLoop::Main().runUntil([] { return false; }, 0.02);
    WT_setTiming(WT_Timing{});
    WT_setProxySource(nullptr);
    WT_ClearServerInfo();
    std::memset(TRADEPASS, 0, sizeof TRADEPASS);
    engine.MobileAccountArray.clear();
}

std::string loginDemoCustomer(TradeDataEngine& engine, const std::string& broker) {
    namespace st = sim::trade;
    struct Heard : WTDataEngineOberverInterface {
        int c = 0, d = 0;
        void responseD(int32_t, void*) override { ++d; }
        void responseC(int32_t, void*) override { ++c; }
    };
    auto heard = std::make_shared<Heard>();
    engine.observer->attachObserver(heard);
    auto wait = [](const std::function<bool()>& done) { return ns::RunLoop::Main().runUntil(done, 10.0); };
    std::string failed;
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>(st::kDemoCell, st::kDemoPhonePassword, broker)};
    engine.entrustIndex = 0;
    engine.requestD(broker, 0, st::kDemoCell, 2);
    if (!wait([&] { return heard->d == 1; })) failed = "no handshake answer";
    else if (engine.Judgekey != 1) failed = "handshake refused";
    if (failed.empty()) {
        wtCopyField(TRADEPASS, sizeof TRADEPASS, st::kDemoTradePassword);
        if (!engine.request11100(st::kDemoTradePassword, st::kDemoBranch, st::kDemoAccount, "15", st::kDemoCell, "0",
                                 "", "", "-1", "", "", 1))
            failed = "login not sent";
        else if (!wait([&] { return heard->c > 0; }))
            failed = "no login answer";
        else if (!engine.isTradeLogin())
            failed = "login refused";
    }
    engine.observer->deatchObserver(heard.get());
    return failed;
}

std::vector<std::string> requestsOf(const sim::TradeSim& server, int function) {
    std::vector<std::string> texts;
    for (auto& p : server.requests())
        if (p.function == function) texts.push_back(p.text);
    return texts;
}

std::string QuotedPrice::text(int64_t ticks) const { return sim::trade::money(cents + ticks); }

QuotedPrice quotedPrice(const sim::TradeSim& server, const std::string& code) {
    const auto q = server.quote(code);
    return QuotedPrice{q ? q->price : 0};
}

std::string tagValue(const std::string& text, const std::string& tag) {
    const std::string key = "\x01" + tag + "=";
    size_t p = text.find(key);
    if (p == std::string::npos) return "";
    p += key.size();
    return text.substr(p, text.find('\x01', p) - p);
}

bool hasTag(const std::string& text, const std::string& tag) { return text.find("\x01" + tag + "=") != std::string::npos; }

}  // namespace testsupport
