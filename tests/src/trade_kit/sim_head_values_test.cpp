// A value of the session head that holds the field separator 0x01 (the verified phone, as a stored phone file altered
// on disk brings it) is refused before anything is written, as a request's own value is: a query's send reads false
// and its grid stays with its idle words, a query asked is told as not sent, a confirmed order says it did not go
// out, in words that do not ask him to try again later, and trade-sim reads none of them.
#include <cstring>
#include <string>

#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTListSupport.h"
#include "trade_kit/WTListView.h"
#include "sim_fixture.h"

namespace {

using twtest::tagValue;

class HeadValues : public twtest::SimTest {};

TEST_F(HeadValues, AValueHoldingTheSeparatorIsRefusedUnwrittenAndTold) {
    WTPageRequester trade;
    trade.appear();
    std::vector<std::string> heard;
    const auto query = [&] {
        return WTRequest{.send = [] { return WTEngine().request11104("0", "", 1); },
                         .onReply = [&](const WTOutcome&) { heard.push_back("reply 11104"); },
                         .onRefusal = [&](const WTOutcome&) { heard.push_back("refused 11104"); },
                         .onNoAnswer = [&] { heard.push_back("no answer 11104"); }};
    };
    WTConfirmedStep<int> order(trade, {.functions = {11116}, .what = "委托", .lookIn = "当日委托"}, [&](int) {
        return WTRequest{.send = [] {
                             return WTEngine().request11116("0", "3", "A100000001", "1", "600000", "10.00", "1", "100", 9);
                         },
                         .onReply = [&](const WTOutcome&) { heard.push_back("reply 11116"); },
                         .onRefusal = [&](const WTOutcome&) { heard.push_back("refused 11116"); },
                         .onNoAnswer = [&] { heard.push_back("no answer 11116"); }};
    });
    const std::string phone(g_head.f1203, strnlen(g_head.f1203, sizeof g_head.f1203));
    ASSERT_FALSE(phone.empty());
    const size_t queries = requestsOf(11104).size(), orders = requestsOf(11116).size();

    struct Case {
        const char* what;
        std::string phone;
    };
    const Case cases[] = {
        {"before a tag (the margin flag inside a head without it)", phone + "\x01" "1552=1"},
        {"before a tag (another branch)", phone + "\x01" "1005=0101"},
        {"alone", "\x01"},
        {"at the end (an empty field inside the head)", phone + "\x01"},
        {"at the start", "\x01" + phone},
        {"in the middle", phone.substr(0, 3) + "\x01" + phone.substr(3)},
    };
    auto grid = WTListView::create(cg::Rect(0, 0, 600, 300));
    const std::string idle = grid->emptyMessage();
    for (const Case& c : cases) {
        wtCopyField(g_head.f1203, sizeof g_head.f1203, c.phone);
        EXPECT_FALSE(trade.send(WTGridQuery(grid, query()))) << c.what;  // the page's to read: no handler runs
        EXPECT_EQ(grid->emptyMessage(), idle) << c.what;
        EXPECT_EQ(alertText(), "") << c.what;
        trade.ask(query());
        EXPECT_EQ(alertText(), "提示信息|请求无法发送，查询没有发出。|返回") << c.what;
        answerAlert(0);
        EXPECT_TRUE(order.sendAsConfirmed("委托", 0)) << c.what;
        pumpAll();
        EXPECT_EQ(heard, (std::vector<std::string>{"no answer 11104", "no answer 11116"})) << c.what;
        EXPECT_EQ(alertText(), "提示信息|请求无法发送，委托没有发出。|返回") << c.what;
        answerAlert(0);
        heard.clear();
    }

    // With the phone whole again both go, the query and the order, and they are the first trade-sim reads since.
    wtCopyField(g_head.f1203, sizeof g_head.f1203, phone);
    ASSERT_TRUE(trade.send(query()));
    waitForReply(11104);
    ASSERT_TRUE(order.sendAsConfirmed("委托", 0));
    waitForReply(11116);
    EXPECT_EQ(heard, (std::vector<std::string>{"reply 11104", "reply 11116"}));
    ASSERT_EQ(requestsOf(11104).size(), queries + 1);
    ASSERT_EQ(requestsOf(11116).size(), orders + 1);
    for (const std::string& sent : {requestsOf(11104).back(), requestsOf(11116).back()}) {
        EXPECT_EQ(tagValue(sent, "1203"), phone);
        EXPECT_EQ(sent.find("1552="), std::string::npos);
        EXPECT_EQ(sent.find("\x01\x01" "1005="), std::string::npos);
    }
    closeAlerts();
}

}  // namespace
