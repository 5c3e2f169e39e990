/*
 * Answers the requests that change a customer's passwords and run the fund risk questionnaire. A
 * handler first asks for a login, then reads numbered fields from the request, and either returns
 * an error reply or writes to the session's customer. The question table and the level bands are
 * shared: one request lists the questions with their points, another lists the bands, and the
 * commit scores the submitted letters against both. addAccountFunctions() ties the handlers to
 * their request numbers, and a successful reply carries the request number plus one.
 */
#include "sim/trade/account_functions.h"

#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_service.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

struct Question {
    std::string text;
    std::vector<std::string> answers;  // the points go 1, 4, 7, 10 with the answers' order
};

const std::vector<Question>& questions() {
    static const std::vector<Question> all = {
        {"您的年龄是?", {"60岁以上", "46-60岁", "31-45岁", "30岁以下"}},
        {"您的投资经验有多少年?", {"没有经验", "1-3年", "3-5年", "5年以上"}},
        {"您能承受的最大亏损是?", {"不能亏损", "10%以内", "10%-30%", "30%以上"}},
        {"您的投资目的是?", {"保值", "稳定收益", "较高收益", "高收益"}},
        {"您计划的投资期限是?", {"1年以内", "1-3年", "3-5年", "5年以上"}},
        {"您的家庭年收入是?", {"10万以下", "10-30万", "30-100万", "100万以上"}},
        {"投资占您家庭资产的比例是?", {"10%以下", "10%-30%", "30%-50%", "50%以上"}},
        {"您了解哪些投资品种?", {"储蓄", "债券基金", "股票基金", "期货期权"}},
        {"市场下跌20%时您会?", {"全部卖出", "卖出部分", "继续持有", "加仓买入"}},
        {"您更看重?", {"本金安全", "稳定收益", "收益与风险平衡", "收益最大化"}},
    };
    return all;
}

// Ten questions at 1 to 10 points each give 10 to 100 for a full set of answers, which the level
// bands cover.
int points(size_t answer) { return 1 + 3 * int(answer); }

// A small count from a request; anything else counts as 0.
size_t count(const std::string& s) {
    // Four characters at most keep the result at 9999 or below, so the sum cannot overflow.
    // Callers cannot tell a bad text from a real zero by the result alone.
    if (s.empty() || s.size() > 4) return 0;
    size_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + size_t(c - '0');
    }
    return n;
}

// Both ends belong to the band, so the next band has to start one above the previous high. A gap
// would leave some scores without a level, and commit() would refuse them.
struct Level {
    std::string code, name;
    int low, high;
};
const std::vector<Level> kLevels = {{"1", "保守型", 0, 20},  {"2", "稳健型", 21, 40}, {"3", "平衡型", 41, 60},
                                    {"4", "成长型", 61, 80}, {"5", "进取型", 81, 100}};

bool sixDigits(const std::string& s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// 11106 -> 11107: a new trading password. The request carries no old one: the session's login
// proved it.
std::string tradePassword(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::string password = ctx.request.value("1032");
    if (!sixDigits(password)) return errorReply(11106, kRefusedBadValue, "新密码须为6位数字");
    // Assigns through the reference to the customer, so later checks against the trading password
    // see the new one at once.
    TradeService::customer(ctx).tradePassword = password;
    return resultReply(11107, "1208", "交易密码修改成功");
}

// 11108 -> 11109: a new fund password, behind the old one.
std::string fundPassword(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    Customer& c = TradeService::customer(ctx);
    // The old password is compared before the new one is looked at, so a request with both wrong
    // reports the wrong password.
    if (ctx.request.value("1031") != c.fundPassword) return errorReply(11108, kRefusedPassword, "原资金密码错误");
    std::string password = ctx.request.value("1033");
    if (!sixDigits(password)) return errorReply(11108, kRefusedBadValue, "新密码须为6位数字");
    c.fundPassword = password;
    return resultReply(11109, "1208", "资金密码修改成功");
}

// 12076 -> 12077: the questions, from index 1352, at most 1353 of them.
std::string quiz(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    // A missing or malformed limit counts as 0 and means no limit, while a bad start means the
    // first question. Start 8 with limit 5 returns questions 9 and 10; a start past the end
    // returns an empty list.
    size_t from = count(ctx.request.value("1352")), most = count(ctx.request.value("1353"));
    std::vector<Record> out;
    for (size_t i = from; i < questions().size() && (most == 0 || out.size() < most); ++i) {
        const Question& q = questions()[i];
        Record r = {{"1360", std::to_string(i + 1) + "." + q.text}, {"1381", std::to_string(q.answers.size())}};
        // Answer k uses tag 1361 + k for its text and 1371 + k for its points, so answer C travels
        // in 1363 and 1373. More than ten answers would run the texts into the tags of the points.
        for (size_t k = 0; k < q.answers.size(); ++k) {
            r.push_back({std::to_string(1361 + k), std::string(1, char('A' + k)) + "." + q.answers[k]});
            r.push_back({std::to_string(1371 + k), std::to_string(points(k))});
        }
        out.push_back(r);
    }
    return numberedReply(12077, out);
}

// 12078 -> 12079: the risk levels with their score bands.
std::string levels(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& l : kLevels)
        out.push_back({{"1322", l.code}, {"1336", l.name}, {"1354", std::to_string(l.low)}, {"1355", std::to_string(l.high)}});
    return numberedReply(12079, out);
}

// 12068 -> 12069: commits a result. The level must be the one the answers score.
std::string commit(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::string level = ctx.request.value("1322");
    auto score = questionnaireScore(ctx.request.value("1333"));
    if (!score) return errorReply(12068, kRefusedBadValue, "答题结果不正确");
    // The bands do not overlap, so at most one matches. Ten answers B score 40, which lies in 21
    // to 40, so only level "2" is accepted with them.
    const Level* band = nullptr;
    for (const auto& l : kLevels)
        if (*score >= l.low && *score <= l.high) band = &l;
    if (!band || band->code != level) return errorReply(12068, kRefusedBadValue, "风险等级与答题结果不符");
    Customer& c = TradeService::customer(ctx);
    // Reached only after both checks, so a refused commit leaves the earlier assessment as it was.
    c.riskAssessed = true;
    c.riskLevel = level;
    c.riskScore = std::to_string(*score);
    return resultReply(12069, "1208", "风险评测结果已提交:" + band->name);
}

}  // namespace

std::optional<int> questionnaireScore(const std::string& answers) {
    size_t comma = answers.find(',');
    if (comma == std::string::npos) return std::nullopt;
    std::string head = answers.substr(0, comma);
    size_t n = count(head);
    // count() gives 0 for garbage too, so a zero is accepted only when the text really is "0". The
    // upper limit keeps questions()[i] within the table.
    if (n > questions().size() || (n == 0 && head != "0")) return std::nullopt;
    int score = 0;
    size_t at = comma + 1;
    // Traces "2,B(4);D(10);" as follows: n is 2, B scores 4, the search skips to after the
    // semicolon, D scores 10, and the result is 14. Each counted answer needs its closing
    // semicolon, the last one included; whatever follows that is not read.
    for (size_t i = 0; i < n; ++i) {
        if (at >= answers.size()) return std::nullopt;
        size_t k = size_t(answers[at] - 'A');
        // A character below 'A' would wrap round in the unsigned subtraction, so it is tested by
        // itself; the second test refuses letters beyond the question's answers.
        if (answers[at] < 'A' || k >= questions()[i].answers.size()) return std::nullopt;
        score += points(k);
        at = answers.find(';', at);
        if (at == std::string::npos) return std::nullopt;
        ++at;
    }
    return score;
}

void addAccountFunctions(TradeService& service) {
    service.handle(11106, tradePassword);
    service.handle(11108, fundPassword);
    service.handle(12076, quiz);
    service.handle(12078, levels);
    service.handle(12068, commit);
}

}  // namespace sim::trade
