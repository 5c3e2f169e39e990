#include "common/trade_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "common/engine_wire.h"
#include "foundation/run_loop.h"
#include "sim/trade/account_book.h"
#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade/socket_thread.h"

namespace testsupport {

PatientLink::PatientLink() : attempts_(WT_getTiming().connectAttempts) {
    WT_Timing t = WT_getTiming();
    t.connectAttempts = 100000;
    WT_setTiming(t);
}

PatientLink::~PatientLink() {
    WT_Timing t = WT_getTiming();
    t.connectAttempts = attempts_;
    WT_setTiming(t);
}

void prepareTradeEngine(TradeDataEngine& engine) {
    WT_Timing wt;
    wt.waitMs = 5;
    wt.idlePasses = 1 << 30;  // short passes: a slow step of a test must not count as a silent server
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
    engine.selectVerifiedPhone(nullptr);
    engine.DepartArray1005.clear();
    engine.Array1006.clear();
    engine.NSMA12011.clear();
    engine.JUDGE13008.clear();
    engine.LoginWTType = 0;
}

void releaseTradeEngine(TradeDataEngine& engine) {
    engine.tradeLogout();
    // What the test left open is told in its own tear-down, never in the next test: the link is ended, and
    // a query a page still on screen asks again on that goes with the next link ended, until nothing is
    // open and no socket thread runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    do {
        WT_EndInstance();
        for (int i = 0; i < 500 && WT_getServerPort() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ns::RunLoop::Main().runUntil([] { return false; }, 0.02);
    } while ((engine.openRequests() > 0 || WT_getServerPort() != 0) && std::chrono::steady_clock::now() < until);
    WT_setTiming(WT_Timing{});
    WT_setProxySource(nullptr);
    WT_ClearServerInfo();
    engine.MobileAccountArray.clear();
}

namespace {

struct Credentials {
    std::string cell, phonePassword, branch, account, tradePassword;
};

std::string logIn(TradeDataEngine& engine, const Credentials& c, const std::string& broker, double seconds) {
    // Each step's own outcome, as the engine pairs it: nothing another request left behind is taken for it.
    // The completion owns what it fills: a step given up on is still told its outcome later (its answer, or
    // its link ended at the tear-down), after this function returned.
    auto ask = [&](const WTMakeRequest& send) -> std::optional<WTOutcome> {
        auto outcome = std::make_shared<std::optional<WTOutcome>>();
        if (!engine.call([outcome](const WTOutcome& o) { *outcome = o; }, send)) return std::nullopt;
        ns::RunLoop::Main().runUntil([&] { return outcome->has_value(); }, seconds);
        return *outcome;
    };
    engine.MobileAccountArray = {std::make_shared<MobileAccountList>(c.cell, c.phonePassword, broker)};
    engine.selectVerifiedPhone(engine.MobileAccountArray.front());
    auto shake = ask([&] {
        return engine.requestD(broker, 0, c.cell, 2);
    });
    if (!shake) return "no handshake answer";
    if (shake->kind != WTOutcome::Kind::Reply || shake->handshake != 1) return "handshake refused";
    auto login = ask([&] {
        return engine.request11100(c.tradePassword, c.branch, c.account, "15", c.cell, "0", "", "", "-1", "", "", 1);
    });
    if (!login) return "no login answer";
    if (login->kind != WTOutcome::Kind::Reply || !engine.isTradeLogin()) return "login refused";
    return "";
}

}  // namespace

std::string loginDemoCustomer(TradeDataEngine& engine, const std::string& broker, double seconds) {
    namespace st = sim::trade;
    return logIn(engine, {st::kDemoCell, st::kDemoPhonePassword, st::kDemoBranch, st::kDemoAccount, st::kDemoTradePassword},
                 broker, seconds);
}

std::string loginCustomer(TradeDataEngine& engine, const sim::trade::Phone& phone, const sim::trade::Customer& customer,
                          const std::string& broker) {
    return logIn(engine, {phone.cell, phone.password, customer.branch, customer.capitalAccount, customer.tradePassword},
                 broker, 10);
}

std::string tradeSimOwes(const sim::TradeSim& server, const TradeDataEngine& engine) {
    if (!server.running()) return "";
    std::vector<int> kept = server.kept();
    std::string owed;
    for (const WTPacketOrigin& o : WTEngineWireForTests::handed(engine)) {
        const int function = o.kind == WTPacketOrigin::Handshake ? sim::trade::kHandshakeFunction : int(o.function);
        auto k = std::find(kept.begin(), kept.end(), function);
        if (k == kept.end()) k = std::find(kept.begin(), kept.end(), -1);  // a packet it could not read
        if (k != kept.end()) {
            kept.erase(k);
            continue;
        }
        owed += (owed.empty() ? "the answer to " : ", ") + std::to_string(function);
    }
    return owed;
}

size_t awaitedAnswersOf(const sim::TradeSim& server, const TradeDataEngine& engine, int function) {
    const std::vector<int32_t> awaited = WTEngineWireForTests::awaited(engine);
    const auto open = size_t(std::count(awaited.begin(), awaited.end(), function));
    const std::vector<int> kept = server.running() ? server.kept() : std::vector<int>{};
    const auto held = size_t(std::count(kept.begin(), kept.end(), function));
    return open > held ? open - held : 0;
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
