// The branch choice's two lists (the areas, 12058; the branches of an area, 12056) as the customer works them against
// the quote and trade test servers, when a list's request cannot go and when an answer comes late. A request refused
// before it is written says it could not be sent, as the other login screens say theirs, and leaves him free to ask
// again: an area whose branches did not come may be tapped again. The area he chose is held by what it is: an answer
// to an area he tapped before never fills the branches of the one he chose since.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/trade_engine.h"
#include "login_fixture.h"
#include "trade/WTTradeFunctions.h"

namespace {

using namespace logintest;

const std::string kNewCell = "13912345678";  // a phone the trade server does not know: the branch is chosen
const std::string kNotSent = "提示信息|请求无法发送，查询没有发出。|返回";
const std::string kLoading = "  读取中......";

// The engine's port, but for the requests of the functions named, which it refuses at once (nothing is written):
// by the order of each among the requests of its function handed to it, counted from 1.
class RefusesSome : public WTTradePort {
public:
    explicit RefusesSome(std::map<int32_t, std::set<int>> refused) : refused_(std::move(refused)) {}
    // Runs as the outcome of a request it handed on comes, before its screen hears it: the function and its order.
    std::function<void(int32_t function, int order)> beforeTold;

    WTCalled call(WTCompletion done, const WTMakeRequest& send, const WTConfirmedFunctions* confirmed,
                  double timeout) override {
        const WTRequestText made = send ? send() : WTRequestText();
        const int32_t function = wtFunctionOfText(made.text());
        const int order = ++handed_[function];
        if (const auto it = refused_.find(function); it != refused_.end() && it->second.contains(order)) {
            ++refusedCount_[function];
            return {};
        }
        auto told = [this, function, order, done = std::move(done)](const WTOutcome& o) {
            if (beforeTold) beforeTold(function, order);
            if (done) done(o);
        };
        return engine().call(std::move(told), [made] { return made; }, confirmed, timeout);
    }
    bool giveUp(uint64_t id) override { return engine().giveUp(id); }
    uint64_t packetsHeard() const override { return engine().packetsHeard(); }
    bool loggedIn() const override { return engine().loggedIn(); }
    uint64_t session() const override { return engine().session(); }
    int refused(int32_t function) const {
        const auto it = refusedCount_.find(function);
        return it == refusedCount_.end() ? 0 : it->second;
    }

private:
    std::map<int32_t, std::set<int>> refused_;
    std::map<int32_t, int> handed_, refusedCount_;
};

class BranchLists : public RoadTest {
protected:
    void TearDown() override {
        engine.packetTap = nullptr;
        wtlogin::LoginRequester::setPort(nullptr);
        RoadTest::TearDown();
    }
    // The login's screens made from now on send through a port that refuses those requests; it outlives them.
    RefusesSome& refusing(std::map<int32_t, std::set<int>> refused) {
        port_ = std::make_unique<RefusesSome>(std::move(refused));
        wtlogin::LoginRequester::setPort(port_.get());
        return *port_;
    }
    // The broker chosen and a new phone verified: the branch screen, or null.
    ns::Ref<WTDepartmentSelecterController> branchScreen() {
        chooseBroker("演示证券");
        smsVerify(kNewCell);
        return waitForScreen<WTDepartmentSelecterController>();
    }
    // Back to the broker list and the broker again: its phone is saved now, so it is verified again without a screen
    // and the branch screen asks for the areas once more.
    ns::Ref<WTDepartmentSelecterController> brokerAgain() {
        popup()->popToRootViewController();
        advance(0.35);
        chooseBroker("演示证券");
        return waitForScreen<WTDepartmentSelecterController>();
    }
    // The road to the branch screen, which lists its areas: the screen, or null.
    ns::Ref<WTDepartmentSelecterController> areasListed() {
        start();
        auto branches = branchScreen();
        return branches && listed(*branches, 3, false) ? branches : nullptr;
    }
    // The screen lists `areas` areas and `branches` branches, and nothing stands over it.
    bool listed(const WTDepartmentSelecterController& s, size_t areas, bool branches) {
        return runUntil([&] {
            return s._Areas.size() == areas && s._Departments.empty() != branches && !ui::AlertView::current();
        });
    }
    void tapRow(ui::TableView& table, int row) {
        window->layoutAndDisplay();
        auto* cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << row;
        tapView(*cell);
    }
    static std::optional<int> chosenRow(ui::TableView& table) {
        const auto p = table.indexPathForSelectedRow();
        return p ? std::optional<int>(p->row) : std::nullopt;
    }

private:
    std::unique_ptr<RefusesSome> port_;
};

// Each list refused before it is written is told, nothing of it goes, no loading notice stays, and he asks again: the
// areas when the screen shows again, the branches with a tap on the same area; then the road goes on to the login.
TEST_F(BranchLists, AListRefusedBeforeItIsWrittenIsToldAndAskedAgain) {
    RefusesSome& port = refusing({{12058, {1}}, {12056, {1}}});  // the first of each
    start();
    auto branches = branchScreen();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(alertShows(10));
    EXPECT_EQ(alertText(), kNotSent);
    EXPECT_EQ(port.refused(12058), 1);
    EXPECT_TRUE(requestsOf(12058).empty());
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");  // the loading notice went with it
    EXPECT_TRUE(branches->_Areas.empty());

    branches = brokerAgain();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(listed(*branches, 3, false)) << alertText();
    EXPECT_EQ(requestsOf(12058).size(), 1u);

    tapRow(*branches->_AreaTable, 0);
    ASSERT_TRUE(alertShows(10));
    EXPECT_EQ(alertText(), kNotSent);
    EXPECT_EQ(port.refused(12056), 1);
    EXPECT_TRUE(requestsOf(12056).empty());
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(chosenRow(*branches->_AreaTable), std::nullopt);  // no area stands chosen

    tapRow(*branches->_AreaTable, 0);  // the same area again: now it goes
    ASSERT_TRUE(listed(*branches, 3, true)) << alertText();
    ASSERT_EQ(requestsOf(12056).size(), 1u);
    EXPECT_EQ(tagValue(requestsOf(12056)[0], "1295"), "01");
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 0);
    tapRow(*branches->_DepartmentTable, 0);
    EXPECT_EQ(wtlogin::BranchCode(), st::kDemoBranch);
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_DepartmentTextField->text(), "总部营业部");
}

// The server forgot the key the branches' request went under (it restarted): the verified phone keys anew, and the
// same request, refused before it is written this time, is told as not sent; the area may be tapped again.
TEST_F(BranchLists, ABranchListThatCannotGoOnTheNewKeyIsTold) {
    const testsupport::PatientLink patient;  // a request asked again as its link ends reaches the restarted server
    RefusesSome& port = refusing({{12056, {2}}});  // the one sent again on the new key
    start();
    auto branches = branchScreen();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(listed(*branches, 3, false)) << alertText();
    // The server restarts as the branches' request is handed to the link: it no longer knows its key. The engine's
    // notices of its link may come meanwhile.
    const auto notices = expectNotices(testsupport::kTradeLinkNotices);
    bool restarted = false;
    engine.packetTap = [&](const _DataBlock& b) {
        if (restarted || b.origin.kind != WTPacketOrigin::Request || b.origin.function != 12056) return;
        restarted = true;
        trade.restart();
    };
    tapRow(*branches->_AreaTable, 1);
    ASSERT_TRUE(runUntil([&] { return alertText() == kNotSent; }, 20)) << alertText();
    EXPECT_TRUE(restarted);
    EXPECT_EQ(port.refused(12056), 1);
    // The restarted server could not read the first (-1), then was keyed anew; the second never went.
    std::vector<int> received;
    for (const auto& r : trade.requests()) received.push_back(r.function);
    EXPECT_EQ(received, (std::vector<int>{-1, st::kHandshakeFunction}));
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(chosenRow(*branches->_AreaTable), std::nullopt);
    EXPECT_TRUE(branches->_Departments.empty());

    const size_t asked = requestsOf(12056).size();
    tapRow(*branches->_AreaTable, 1);
    ASSERT_TRUE(listed(*branches, 3, true)) << alertText();
    EXPECT_EQ(requestsOf(12056).size(), asked + 1);
    EXPECT_EQ(tagValue(requestsOf(12056).back(), "1295"), "02");
}

// He taps an area, closes the loading notice and taps another: the second area's ask waits in the engine for the first
// one's answer, which fills nothing. The second unanswered, the area is free again; tapped again, its own branches
// come and are the ones he chooses from.
TEST_F(BranchLists, AnAnswerForAnAreaTappedBeforeFillsNothing) {
    auto branches = areasListed();
    ASSERT_TRUE(branches) << alertText();
    trade.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12056}, .times = 1},
                     {.kind = sim::TradeFaultKind::Silence, .functions = {12056}, .times = 1}});
    tapRow(*branches->_AreaTable, 0);
    ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading && requestsOf(12056).size() == 1; }));
    pressAlert("返回");  // he does not wait
    tapRow(*branches->_AreaTable, 1);
    ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading; }));
    advance(0.1);  // (a request written meanwhile reaches trade-sim first)
    EXPECT_EQ(requestsOf(12056).size(), 1u);  // the second waits for the first's answer

    trade.releaseHeld();  // the first area's answer comes; the second goes
    ASSERT_TRUE(runUntil([&] { return requestsOf(12056).size() == 2 && engine.openRequests() == 1; }));
    EXPECT_EQ(tagValue(requestsOf(12056)[1], "1295"), "02");
    advance(0.1);
    EXPECT_TRUE(branches->_Departments.empty());
    EXPECT_EQ(branches->numberOfRowsInSection(*branches->_DepartmentTable, 0), 0);
    EXPECT_EQ(alertMessage(), kLoading);  // the second's notice stands
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 1);
    EXPECT_TRUE(shown<WTDepartmentSelecterController>());

    advance(wtlogin::kReplyTimeout + 1);  // the second goes unanswered
    ASSERT_TRUE(runUntil([&] { return alertMessage() == wtlogin::kTimeoutMessage; })) << alertText();
    pressAlert("返回");
    EXPECT_EQ(alertText(), "");
    EXPECT_EQ(chosenRow(*branches->_AreaTable), std::nullopt);

    trade.clearFaults();
    tapRow(*branches->_AreaTable, 1);
    ASSERT_TRUE(listed(*branches, 3, true)) << alertText();
    EXPECT_EQ(tagValue(requestsOf(12056).back(), "1295"), "02");
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 1);
    for (const std::string& name : branches->_Departments) EXPECT_EQ(name.rfind("上海", 0), 0u) << name;
    const std::string first = branches->_DepartmentCodes.at(0);
    tapRow(*branches->_DepartmentTable, 0);
    EXPECT_EQ(wtlogin::BranchCode(), first);
    EXPECT_NE(first, st::kDemoBranch);  // not the first area's headquarters
}

// When the answer of the ask given up comes: before its grace ends (the latest ask then goes on the same link), or
// never on that link (its grace ended: the link is renewed, and the latest ask goes on the next).
struct EarlierAnswer {
    const char* name;
    friend void PrintTo(const EarlierAnswer& c, std::ostream* os) { *os << c.name; }
    bool afterTheGrace;
};
class OutOfOrder : public BranchLists, public ::testing::WithParamInterface<EarlierAnswer> {
protected:
    // The ask given up is answered as the case has it, and the latest ask goes out. The latest's answer, had it gone
    // already, would have come first.
    void earlierAnswerComes(int function, size_t asked) {
        advance(0.1);  // (the interface's clock steps once trade-sim answered what the engine awaits of it)
        if (GetParam().afterTheGrace) {
            advance(TradeEngineTiming{}.givenUpGraceSeconds + 1);
            ASSERT_TRUE(runUntil([&] { return requestsOf(function).size() == asked; })) << alertText();
        }
        trade.releaseHeld();
    }
};

// He taps 北京, closes the loading notice and taps 上海; the server would answer 上海's list first and 北京's after: 上海's
// ask goes only once 北京's is answered or given up for good, so 上海's branches fill the list under 上海 chosen, and the
// branch he taps there is the one stored and sent with his login.
TEST_P(OutOfOrder, TheBranchesOfTheAreaHeChoseLastFillTheListAndGoWithHisLogin) {
    auto branches = areasListed();
    ASSERT_TRUE(branches) << alertText();
    trade.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12056}, .times = 1}});
    tapRow(*branches->_AreaTable, 0);  // 北京
    ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading && trade.held() == 1; }));
    pressAlert("返回");
    tapRow(*branches->_AreaTable, 1);  // 上海
    ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading; }));
    earlierAnswerComes(12056, 2);

    ASSERT_TRUE(listed(*branches, 3, true)) << alertText();
    ASSERT_EQ(requestsOf(12056).size(), 2u);
    EXPECT_EQ(tagValue(requestsOf(12056)[1], "1295"), "02");
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 1);
    ASSERT_FALSE(branches->_Departments.empty());
    EXPECT_EQ(branches->_Departments[0], "上海第10营业部");
    for (const std::string& name : branches->_Departments) EXPECT_EQ(name.rfind("上海", 0), 0u) << name;
    tapRow(*branches->_DepartmentTable, 0);
    EXPECT_EQ(wtlogin::BranchCode(), "0010");
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey(kWTDepartmentCodeKey), "0010");
    auto login = waitForScreen<WTNewAccountLoginController>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->_DepartmentTextField->text(), "上海第10营业部");
    newAccountLogin(st::kDemoAccount, st::kDemoTradePassword);
    ASSERT_TRUE(runUntil([&] { return !requestsOf(11100).empty(); }));
    EXPECT_EQ(tagValue(requestsOf(11100).back(), "1005"), "0010");
}

// The areas the same way: he leaves the screen for the login while its areas are asked for, and comes back to it; the
// server would answer the second ask (its list changed since: 北京 moved last) before the first. The list shown is the
// latest, with the area he chose marked where it stands in it.
TEST_P(OutOfOrder, TheLatestAreasFillTheListWithHisAreaWhereItStands) {
    auto branches = areasListed();
    ASSERT_TRUE(branches) << alertText();
    tapRow(*branches->_AreaTable, 1);  // 上海
    ASSERT_TRUE(listed(*branches, 3, true)) << alertText();
    // The first ask from now is held aside; the next comes reordered.
    trade.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12058}, .times = 1},
                     {.kind = sim::TradeFaultKind::Reorder, .functions = {12058}}});
    auto toTheLoginAndBack = [&] {
        tapRow(*branches->_DepartmentTable, 0);
        ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());
        tapView(*popup()->_BackBtn);
        ASSERT_EQ(waitForScreen<WTDepartmentSelecterController>(), branches);
        ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading; }));
        pressAlert("返回");
    };
    toTheLoginAndBack();
    ASSERT_TRUE(runUntil([&] { return trade.held() == 1; }));
    toTheLoginAndBack();
    earlierAnswerComes(12058, 3);

    ASSERT_TRUE(runUntil([&] {
        return branches->_Areas == std::vector<std::string>{"上海", "深圳", "北京"} && !ui::AlertView::current();
    })) << alertText();
    EXPECT_EQ(requestsOf(12058).size(), 3u);
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 0);  // 上海, where it stands now
}

// He leaves the branch screen while its areas are on their way, back to the broker list, and chooses his broker again:
// the next branch screen's areas are the latest list, not the answer the screen he left asked for.
TEST_P(OutOfOrder, TheAreasAskedByTheScreenHeLeftFillNoOtherScreen) {
    auto branches = areasListed();
    ASSERT_TRUE(branches) << alertText();
    trade.setFaults({{.kind = sim::TradeFaultKind::HoldAside, .functions = {12058}, .times = 1},
                     {.kind = sim::TradeFaultKind::Reorder, .functions = {12058}}});
    branches = brokerAgain();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading && trade.held() == 1; }));
    pressAlert("返回");
    auto next = brokerAgain();
    ASSERT_TRUE(next);
    ASSERT_NE(next, branches);
    ASSERT_TRUE(runUntil([&] { return alertMessage() == kLoading; }));
    earlierAnswerComes(12058, 3);

    ASSERT_TRUE(runUntil([&] {
        return next->_Areas == std::vector<std::string>{"上海", "深圳", "北京"} && !ui::AlertView::current();
    })) << alertText();
    EXPECT_EQ(requestsOf(12058).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Lists, OutOfOrder,
                         ::testing::Values(EarlierAnswer{"BeforeTheGrace", false},
                                           EarlierAnswer{"AfterTheGrace", true}),
                         [](const ::testing::TestParamInfo<EarlierAnswer>& i) { return std::string(i.param.name); });

// He chose an area and a branch, and comes back from the login: the areas come again, in another order (a server
// whose list moved meanwhile). The area he chose is the one shown as chosen, where it stands now, and a tap on the
// row where it stood before asks for the branches of the area that stands there.
TEST_F(BranchLists, TheAreaChosenStaysChosenWhenTheAreasComeAgainInAnotherOrder) {
    RefusesSome& port = refusing({});
    // The areas answered after the first come with the first area moved last, as the screen hears them.
    port.beforeTold = [](int32_t function, int order) {
        if (function != 12058 || order < 2) return;
        for (WTTextList* list : {&TradeDataEngine::Instance().Array1295, &TradeDataEngine::Instance().Array1296})
            if (!list->empty()) std::rotate(list->begin(), list->begin() + 1, list->end());
    };
    start();
    auto branches = branchScreen();
    ASSERT_TRUE(branches);
    ASSERT_TRUE(listed(*branches, 3, false)) << alertText();
    ASSERT_EQ(branches->_Areas, (std::vector<std::string>{"北京", "上海", "深圳"}));
    tapRow(*branches->_AreaTable, 1);
    ASSERT_TRUE(listed(*branches, 3, true)) << alertText();
    tapRow(*branches->_DepartmentTable, 0);
    ASSERT_TRUE(waitForScreen<WTNewAccountLoginController>());

    tapView(*popup()->_BackBtn);
    ASSERT_EQ(waitForScreen<WTDepartmentSelecterController>(), branches);
    ASSERT_TRUE(runUntil([&] {
        return branches->_Areas == std::vector<std::string>{"上海", "深圳", "北京"} && !ui::AlertView::current();
    })) << alertText();
    EXPECT_EQ(requestsOf(12058).size(), 2u);
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 0);  // 上海, where it stands now
    const size_t asked = requestsOf(12056).size();
    tapRow(*branches->_AreaTable, 1);  // 深圳, on the row where 上海 stood
    ASSERT_TRUE(runUntil([&] { return requestsOf(12056).size() == asked + 1; })) << alertText();
    EXPECT_EQ(tagValue(requestsOf(12056).back(), "1295"), "03");
    ASSERT_TRUE(runUntil([&] {
        return !branches->_Departments.empty() && branches->_Departments[0].rfind("深圳", 0) == 0 &&
               !ui::AlertView::current();
    })) << alertText();
    EXPECT_EQ(chosenRow(*branches->_AreaTable), 1);
}

}  // namespace
