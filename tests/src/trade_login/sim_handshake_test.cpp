// The saved-account login's handshake and login against a trade server that breaks the link: a handshake
// not answered in time (the customer is told once and offered another try), a link closed right after the
// handshake's result, a login reply sent twice, and a link that ends under each request of the road.
#include <algorithm>

#include "common/send_request.h"
#include "login_fixture.h"

#include "trade_kit/WTTradeEngineDisplay.h"

namespace {

using namespace logintest;
using H = WTLoginViewController::Handshake;

const std::string kRetryOffer = std::string("提示信息|") + wtlogin::kTimeoutMessage + "\n是否重新连接？|取消|重试";

class SavedAccount : public RoadTest {
protected:
    // Both servers up, the broker directory stored and the demo customer's account saved on the device.
    void startWithSavedAccount() {
        start();
        saveAccount("演示证券", st::kDemoPhonePassword);
    }
    // Opens the login on the saved demo account, the trade server's faults set first, and waits until its
    // handshake has a result (in real time only).
    ns::Ref<WTLoginViewController> shaken(std::vector<sim::TradeFault> faults = {}) {
        trade.setFaults(std::move(faults));
        frame->OnCancel(0);
        openLogin();
        auto login = shown<WTLoginViewController>();
        EXPECT_TRUE(login);
        if (login) {
            EXPECT_TRUE(settles([&] { return login->handshakeState() != H::Waiting; }));
        }
        return login;
    }
    ns::Ref<WTLoginViewController> keyed() {
        auto login = shaken();
        if (login) {
            EXPECT_EQ(login->handshakeState(), H::Keyed);
        }
        return login;
    }
    void tapLogin(WTLoginViewController& login) {
        login._PasswordTextField->setText("");
        type(*login._PasswordTextField, st::kDemoTradePassword);
        tapView(*login._LoginBtn);
    }
    // The same, handed to the window with nothing else run meanwhile: for a tap made while the engine tells
    // its listeners of an answer. A run of the loop there would handle the link's later events within the
    // engine's handling of the earlier ones, an order that nothing in the application can bring about.
    void tapLoginWithinTheTelling(WTLoginViewController& login) {
        auto touch = [this](const ui::View& v) {
            const ui::Point p = v.convertPointTo({v.bounds().width() / 2, v.bounds().height() / 2}, nullptr);
            window->sendTouches({{1, ui::TouchPhase::Began, p}});
            window->sendTouches({{1, ui::TouchPhase::Ended, p}});
        };
        ui::TextField& password = *login._PasswordTextField;
        password.setText("");
        touch(password);
        if (!password.isEditing()) password.becomeFirstResponder();
        password.insertText(st::kDemoTradePassword);
        touch(*login._LoginBtn);
    }
    size_t windowsOpened() const { return size_t(std::count(frame->calls.begin(), frame->calls.end(), "CreateTraderView")); }
    // Runs the network in real time only: the interface's clock stands, so no time-out can end a wait.
    bool settles(const std::function<bool()>& done) { return runUntil(done, 5); }
};

TEST_F(SavedAccount, AHandshakeWithoutAnAnswerOffersToTryAgainOnce) {
    WTInstallTradeEngineDisplay(engine);  // the engine's network alert as the application shows it
    startWithSavedAccount();
    frame->OnCancel(0);
    // The server reads the first handshake and never answers it; the ones after are answered.
    trade.setFaults({{.kind = sim::TradeFaultKind::Silence, .functions = {st::kHandshakeFunction}, .times = 1}});
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_TRUE(runUntil([&] { return handshakes() == 1; }));
    EXPECT_EQ(login->handshakeState(), H::Waiting);
    EXPECT_EQ(alertText(), "");

    advance(wtlogin::kReplyTimeout);
    runUntil([] { return false; }, 0.3);  // anything that would follow
    EXPECT_EQ(login->handshakeState(), H::Unreachable);
    EXPECT_EQ(alertText(), kRetryOffer);
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u) << "a second dialog waits";
    snapshot("login_handshake_unanswered");

    // Declined, then the login tapped: the offer again, alone, and nothing sent.
    pressAlert("取消");
    EXPECT_EQ(alertText(), "");
    type(*login->_PasswordTextField, st::kDemoTradePassword);
    tapView(*login->_LoginBtn);
    EXPECT_EQ(alertText(), kRetryOffer);
    EXPECT_EQ(ui::AlertView::queuedCount(), 0u);
    EXPECT_EQ(handshakes(), 1u);
    EXPECT_TRUE(requestsOf(11100).empty());

    // "重试" shakes hands again; this time the server answers and the session is keyed. The server dropped the
    // first handshake: its answer to the second is the second's own, on a link of its own.
    pressAlert("重试");
    ASSERT_TRUE(settles([&] { return login->handshakeState() == H::Keyed; })) << int(login->handshakeState());
    EXPECT_EQ(handshakes(), 2u);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(requestsOf(11100).empty());  // the login waits for the customer's tap

    tapView(*login->_LoginBtn);
    ASSERT_TRUE(enteredTrade());
    const auto logins = requestsOf(11100);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(tagValue(logins[0], "1016"), st::kDemoAccount) << logins[0];
    EXPECT_EQ(alertText(), "");
    engine.ui = {};
}

// A handshake the screen's requester refuses at once (nothing went out) is told as one without an answer: the
// screen waits for nothing, and the customer is offered another try at once.
TEST_F(SavedAccount, AHandshakeRefusedAtOnceOffersToTryAgain) {
    startWithSavedAccount();
    frame->OnCancel(0);
    // Lives as long as the screens made with it may.
    struct Refusing : WTTradePort {
        WTCalled call(WTCompletion, const WTMakeRequest&, const WTConfirmedFunctions*, double) override { return {}; }
    };
    static Refusing refusing;
    struct PortBack {
        ~PortBack() { wtlogin::LoginRequester::setPort(nullptr); }
    } portBack;
    wtlogin::LoginRequester::setPort(&refusing);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->handshakeState(), H::Unreachable);
    EXPECT_EQ(alertText(), kRetryOffer);
    EXPECT_EQ(handshakes(), 0u);
}

// The server closes the link right after its handshake result, and the customer taps the login the moment the
// result is in: the account check and the login are written as the link closes. Each completes without a
// time-out: written into the closing link, it is lost with it and goes out again on the new one; not yet
// written, it goes out on the new one. Several rounds (the account picked again shakes hands again), since
// which of them meets the closing link varies.
TEST_F(SavedAccount, ALoginTappedAsTheServerClosesAfterTheHandshakeGoesOutOnTheNewLink) {
    startWithSavedAccount();
    auto login = keyed();
    ASSERT_TRUE(login);
    // Taps the login when the engine tells its listeners of the handshake's result.
    struct TapOnResult : WTDataEngineOberverInterface {
        std::function<void()> tap;
        void responseD(int32_t, void*) override {
            if (auto t = std::exchange(tap, nullptr)) t();
        }
        void responseC(int32_t, void*) override {}
    };
    auto onResult = std::make_shared<TapOnResult>();
    for (size_t round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        engine.observer->attachObserver(onResult);  // (a logout empties the list)
        trade.setFaults({{.kind = sim::TradeFaultKind::CloseAfter, .functions = {st::kHandshakeFunction}, .times = 1}});
        const size_t logins = requestsOf(11100).size();
        onResult->tap = [this, login] { tapLoginWithinTheTelling(*login); };
        login->popoverTableViewController_didSelectString(*login->_AccountSelecter.list, st::kDemoAccount);
        // (the account check, lost with the closing link, may be asked again after the login went on the new one)
        ASSERT_TRUE(settles([&] {
            return (windowsOpened() == round && engine.openRequests() == 0) || ui::AlertView::current();
        })) << "the login waits in silence";
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(windowsOpened(), round);
        EXPECT_FALSE(waiting());
        EXPECT_GT(requestsOf(11100).size(), logins);
        EXPECT_EQ(engine.openRequests(), 0u);
        // The login the server answered came on a link of its own: the handshake's was closed.
        const auto seen = trade.requests();
        auto last = [&](int function) {
            return std::find_if(seen.rbegin(), seen.rend(), [&](const auto& p) { return p.function == function; });
        };
        ASSERT_NE(last(st::kHandshakeFunction), seen.rend());
        EXPECT_NE(last(11100)->connection, last(st::kHandshakeFunction)->connection);
        EXPECT_FALSE(onResult->tap);
        engine.tradeLogout();
    }
}

// A login tapped while the handshake still runs waits for it: sent at once, it could not be read (the session is
// not keyed yet) and the server would not know it.
TEST_F(SavedAccount, ALoginTappedWhileTheHandshakeRunsGoesOnceItIsKeyed) {
    startWithSavedAccount();
    trade.setFaults(
        {{.kind = sim::TradeFaultKind::Hold, .functions = {st::kHandshakeFunction}, .times = 1}});
    frame->OnCancel(0);
    openLogin();
    auto login = shown<WTLoginViewController>();
    ASSERT_TRUE(login);
    ASSERT_EQ(login->handshakeState(), H::Waiting);
    tapLogin(*login);
    EXPECT_TRUE(waiting());
    EXPECT_TRUE(requestsOf(11100).empty());
    trade.releaseHeld();
    ASSERT_TRUE(settles([&] { return windowsOpened() == 1 || ui::AlertView::current(); }));
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(windowsOpened(), 1u);
    EXPECT_EQ(requestsOf(11100).size(), 1u);
}

// A login reply the server sends twice: the trade window opens once, the copy completes nothing and no
// listener hears it, and the next request (the capital query of the trade window's first page) is answered
// with its own reply.
TEST_F(SavedAccount, ALoginReplySentTwiceOpensTheTradeWindowOnceAndTheNextRequestHasItsOwnReply) {
    startWithSavedAccount();
    auto login = keyed();
    ASSERT_TRUE(login);
    struct Heard : WTDataEngineOberverInterface {
        std::vector<int> replies;
        void responseD(int32_t, void*) override {}
        void responseC(int32_t f, void*) override { replies.push_back(f); }
    };
    auto heard = std::make_shared<Heard>();
    engine.observer->attachObserver(heard);
    trade.setFaults({{.kind = sim::TradeFaultKind::TwoInOne, .functions = {11100}, .times = 1}});
    tapLogin(*login);
    ASSERT_TRUE(enteredTrade());
    runUntil([] { return false; }, 0.3);  // the copy, and anything it would set off
    EXPECT_EQ(windowsOpened(), 1u);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(engine.isTradeLogin());
    EXPECT_EQ(engine.openRequests(), 0u);

    ASSERT_TRUE(testsupport::send(engine, [&] { return engine.request11104("0", "", 1); }));
    ASSERT_TRUE(settles([&] { return !heard->replies.empty() && heard->replies.back() != 11101; }));
    engine.observer->deatchObserver(heard.get());
    std::erase(heard->replies, 13009);  // the account check the login screen sends after its handshake
    EXPECT_EQ(heard->replies, (std::vector<int>{11101, 11105}));
    EXPECT_EQ(requestsOf(11100).size(), 1u);
    EXPECT_EQ(requestsOf(11104).size(), 1u);
}

// A link that ends under one request of the road, once: the server closes or resets it in place of the answer,
// sends a frame no packet can have, or closes it after the answer. The request lost with its link goes out
// again on the next one (a handshake is shaken again), and the login reaches the trade window with nothing to
// tell and no time-out waited for.
struct LinkEnd {
    int function;
    sim::TradeFaultKind kind;
};
class LinkEndsOnce : public SavedAccount, public ::testing::WithParamInterface<LinkEnd> {};

std::string nameOf(const LinkEnd& c) {
    using K = sim::TradeFaultKind;
    const std::string function = c.function == st::kHandshakeFunction ? "Handshake" : std::to_string(c.function);
    switch (c.kind) {
        case K::Reset: return function + "Reset";
        case K::Abort: return function + "Abort";
        case K::Oversize: return function + "Oversize";
        case K::CloseAfter: return function + "CloseAfter";
        case K::TwoInOne: return function + "TwoInOne";
        default: return function + std::to_string(int(c.kind));
    }
}

TEST_P(LinkEndsOnce, TheLoginStillReachesTheTradeWindowAtOnce) {
    const LinkEnd c = GetParam();
    startWithSavedAccount();
    auto login = shaken({{.kind = c.kind, .functions = {c.function}, .times = 1}});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->handshakeState(), H::Keyed);
    tapLogin(*login);
    // The account check lost with its link is asked again, and may go out after the login (a tap made as the link
    // ended goes out on the next one at once): the window can open before its answer comes.
    ASSERT_TRUE(settles([&] { return (windowsOpened() == 1 && engine.openRequests() == 0) || ui::AlertView::current(); }));
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(windowsOpened(), 1u);
    EXPECT_FALSE(waiting());
    EXPECT_EQ(engine.openRequests(), 0u);
    const auto logins = requestsOf(11100);
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(tagValue(logins.back(), "1016"), st::kDemoAccount);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkEndsOnce,
    ::testing::Values(LinkEnd{st::kHandshakeFunction, sim::TradeFaultKind::Reset},
                      LinkEnd{st::kHandshakeFunction, sim::TradeFaultKind::Abort},
                      LinkEnd{st::kHandshakeFunction, sim::TradeFaultKind::Oversize},
                      LinkEnd{st::kHandshakeFunction, sim::TradeFaultKind::TwoInOne},
                      LinkEnd{13008, sim::TradeFaultKind::Reset}, LinkEnd{13008, sim::TradeFaultKind::Oversize},
                      LinkEnd{13008, sim::TradeFaultKind::TwoInOne}, LinkEnd{11100, sim::TradeFaultKind::Reset},
                      LinkEnd{11100, sim::TradeFaultKind::Abort}, LinkEnd{11100, sim::TradeFaultKind::Oversize},
                      LinkEnd{11100, sim::TradeFaultKind::CloseAfter}),
    [](const ::testing::TestParamInfo<LinkEnd>& i) { return nameOf(i.param); });

// A link that ends under the same request every time: after the one try on the next link the customer is told
// at once, and may try again.
TEST_F(SavedAccount, ALinkThatEndsUnderEveryHandshakeIsToldAtOnceWithAnotherTryOffered) {
    startWithSavedAccount();
    auto login = shaken({{.kind = sim::TradeFaultKind::Reset, .functions = {st::kHandshakeFunction}}});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->handshakeState(), H::Unreachable);
    EXPECT_EQ(handshakes(), 2u);
    EXPECT_EQ(alertText(), std::string("提示信息|  ") + kWTLinkLostUnanswered + "\n是否重新连接？|取消|重试");
    trade.clearFaults();
    pressAlert("重试");
    ASSERT_TRUE(settles([&] { return login->handshakeState() == H::Keyed; }));
    tapLogin(*login);
    EXPECT_TRUE(settles([&] { return windowsOpened() == 1; }));
}

TEST_F(SavedAccount, ALinkThatEndsUnderEveryLoginIsToldAtOnce) {
    startWithSavedAccount();
    auto login = keyed();
    ASSERT_TRUE(login);
    trade.setFaults({{.kind = sim::TradeFaultKind::Abort, .functions = {11100}}});
    tapLogin(*login);
    ASSERT_TRUE(settles([] { return ui::AlertView::current() != nullptr; })) << "the login waits in silence";
    EXPECT_EQ(alertMessage(), "与交易服务器的连接中断，请稍后再试。");
    EXPECT_EQ(requestsOf(11100).size(), 2u);  // sent, and once more on the next link
    EXPECT_FALSE(waiting());
    EXPECT_EQ(windowsOpened(), 0u);
    pressAlert("返回");
    trade.clearFaults();
    tapView(*login->_LoginBtn);
    EXPECT_TRUE(settles([&] { return windowsOpened() == 1; }));
}

// The trade server restarts after the saved account's handshake, before the login tap or while the login awaits
// its answer: the server no longer knows the key the login went under, and refuses it unread. No one was logged in,
// so nothing speaks of a session: the handshake goes again, then the same login, and he is in at the first tap.
TEST_F(SavedAccount, AfterTheServerRestartedTheLoginShakesHandsAnewAndLogsInAtTheFirstTap) {
    struct Case {
        const char* what;
        bool whileAwaited;
    } cases[] = {{"restarted before the tap", false}, {"restarted while the login awaits", true}};
    const testsupport::PatientLink patient;  // the login asked again as its link ends reaches the restarted server
    // The engine's notices of its link may come while the server restarts.
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    startWithSavedAccount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto login = keyed();
        ASSERT_TRUE(login);
        // The account check the handshake brings is answered first: were it still open at the restart, it would be
        // asked again of the restarted server, whose refusal could come before or after the tap.
        ASSERT_TRUE(settles([&] { return engine.openRequests() == 0; }));
        if (c.whileAwaited) {
            trade.setFaults({{.kind = sim::TradeFaultKind::Hold, .functions = {11100}, .times = 1}});
            tapLogin(*login);
            ASSERT_TRUE(settles([&] { return trade.held() == 1; }));
            EXPECT_TRUE(waiting());
        }
        trade.restart();  // every session forgotten (the held answer with its connection)
        if (!c.whileAwaited) tapLogin(*login);
        ASSERT_TRUE(settles([&] { return windowsOpened() == 1 || ui::AlertView::current(); }));
        EXPECT_EQ(alertText(), "");
        EXPECT_EQ(windowsOpened(), 1u);
        EXPECT_TRUE(engine.isTradeLogin());
        // The restarted server's: the login it could not read, the new handshake, its account check, the login.
        std::vector<int> road;
        for (const auto& p : trade.requests()) road.push_back(p.function);
        EXPECT_EQ(road, (std::vector<int>{-1, st::kHandshakeFunction, 13008, 11100}));
        ASSERT_EQ(requestsOf(11100).size(), 1u);
        EXPECT_EQ(tagValue(requestsOf(11100)[0], "1016"), st::kDemoAccount);
        EXPECT_EQ(tagValue(requestsOf(11100)[0], "1030"), st::kDemoTradePassword);
        engine.tradeLogout();
        frame->calls.clear();
    }
}

}  // namespace
