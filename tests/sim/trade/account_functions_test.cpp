// Passwords and the risk questionnaire of trade-sim: a changed password is the one the next login
// and transfer take, and a committed level must be the one the answers score.
#include <gtest/gtest.h>

#include "book_reader.h"
#include "sim/trade/account_functions.h"

namespace {

using namespace tradetest;
namespace st = sim::trade;

struct AccountFunctions : ::testing::Test {
    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};
};

TEST_F(AccountFunctions, ChangedPasswordsAreTheOnesTakenNext) {
    EXPECT_EQ(t.ask(11108, {{"1349", "0"}, {"1031", "000000"}, {"1033", "654321"}}).function, 11108);
    EXPECT_EQ(t.ask(11108, {{"1349", "0"}, {"1031", st::kDemoFundPassword}, {"1033", "12ab56"}}).function, 11108);
    Answer f = t.ask(11108, {{"1349", "0"}, {"1031", st::kDemoFundPassword}, {"1033", "654321"}});
    ASSERT_EQ(f.function, 11109) << f.message;
    // Broker to bank asks for the fund password: the new one.
    auto out = [&](const std::string& pw) {
        return t.ask(11122, {{"1193", "1"}, {"1186", "1"}, {"1031", pw}, {"1189", ""}, {"1192", "1"}, {"1028", "0"}});
    };
    EXPECT_EQ(out(st::kDemoFundPassword).function, 11122);
    EXPECT_EQ(out("654321").function, 11123);

    EXPECT_EQ(t.ask(11106, {{"1032", "12"}}).function, 11106);
    ASSERT_EQ(t.ask(11106, {{"1032", "999999"}}).function, 11107);
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    EXPECT_EQ(readAnswer(c.ask(loginText(st::kDemoAccount, st::kDemoTradePassword))).function, 11100);
    EXPECT_EQ(readAnswer(c.ask(loginText(st::kDemoAccount, "999999"))).function, 11101);
}

TEST_F(AccountFunctions, QuestionsLevelsAndTheirCommit) {
    Answer q = t.ask(12076, {{"1352", "0"}, {"1353", "50"}});
    ASSERT_EQ(q.function, 12077);
    ASSERT_EQ(q.records.size(), 10u);
    for (const auto& r : q.records) {
        int n = std::stoi(r.at("1381"));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 10);
        EXPECT_TRUE(r.count("1361" ) && r.count(std::to_string(1360 + n)) && r.count(std::to_string(1370 + n)));
    }
    Answer l = t.ask(12078, {});
    ASSERT_EQ(l.function, 12079);
    ASSERT_EQ(l.records.size(), 5u);

    // Answers all "D" score the top band; the client's points in brackets are not believed.
    std::string answers = "10,";
    long long score = 0;
    for (const auto& r : q.records) {
        answers += "D(1);";
        score += std::stoll(r.at("1374"));
    }
    answers += ",10, ,";
    std::string band;
    for (const auto& r : l.records)
        if (score >= std::stoll(r.at("1354")) && score <= std::stoll(r.at("1355"))) band = r.at("1322");
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(t.ask(12068, {{"1334", "0"}, {"1333", answers}, {"1322", "1"}}).function, 12068);
    Answer ok = t.ask(12068, {{"1334", "0"}, {"1333", answers}, {"1322", band}});
    ASSERT_EQ(ok.function, 12069) << ok.message;
    // The next login carries the new rating.
    Client c(port);
    ASSERT_TRUE(c.handshake(st::kDemoCell, st::kDemoPhonePassword));
    std::string login = c.ask(loginText(st::kDemoAccount, st::kDemoTradePassword));
    EXPECT_NE(login.find("\x01" "1322=" + band + "\x01"), std::string::npos);
    EXPECT_NE(login.find("\x01" "1393=" + std::to_string(score) + "\x01"), std::string::npos);

    // The default result: no answers, the first level.
    EXPECT_EQ(t.ask(12068, {{"1334", "0"}, {"1333", "0,,0,,"}, {"1322", l.at(0, "1322")}}).function, 12069);
    EXPECT_EQ(t.ask(12068, {{"1334", "0"}, {"1333", ""}, {"1322", ""}}).function, 12068);
}

TEST(QuestionnaireScore, AnswersTexts) {
    struct Case {
        const char* text;
        std::optional<int> score;
    } cases[] = {
        {"3,A(1);C(5);B(3);,9, ,", 1 + 7 + 4},
        {"0,,0,,", 0},
        {"2,A(1);", std::nullopt},  // fewer answers than counted
        {"1,Z(1);,1, ,", std::nullopt},
        {"11,", std::nullopt},
        {"x,", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(st::questionnaireScore(c.text), c.score) << c.text;
}

}  // namespace
