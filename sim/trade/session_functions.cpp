#include "sim/trade/session_functions.h"

#include <algorithm>
#include <cstdio>

#include "sim/trade/layouts.h"
#include "sim/trade/trade_service.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

std::string heartbeat(Context&) { return ReplyText(kHeartbeatFunction + 1, true).text(); }

bool isCellNumber(const std::string& s) {
    return s.size() == 11 && s[0] == '1' && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 13028: a verification code for a cell number, sent in clear before any handshake. The code
// keys the handshake of a phone the book does not know; a phone the book knows gets its own
// communication password, which keys its handshakes. The message shows the code, there being no
// real text message.
std::string verificationCode(Context& ctx) {
    std::string cell = ctx.request.value("2002");
    if (!isCellNumber(cell)) return errorReply(13028, kBadCellNumber, "手机号码格式不正确");
    char code[8];
    if (const Phone* p = ctx.book.phone(cell)) {
        std::snprintf(code, sizeof code, "%s", p->password.c_str());
    } else {
        std::snprintf(code, sizeof code, "%06u", ctx.rng.below(1000000));
        ctx.codes[cell] = code;
    }
    std::string masked = cell.substr(0, 3) + "****" + cell.substr(7);
    return ReplyText(13029).field("2007", "验证码已发送至" + masked + ",测试验证码:" + code).text();
}

std::string hex(Rng& rng, int bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        uint32_t b = rng.below(256);
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Third block of the login reply and the whole of 12065: one layout field per record.
void layoutBlock(ReplyText& r, const std::vector<int>& tables) {
    std::vector<const TableLayout*> found;
    for (int fn : tables)
        if (const TableLayout* l = findLayout(fn)) found.push_back(l);
    r.beginBlock(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        r.beginRecord(i);
        r.field("1325", layoutText(*found[i]));
        r.endRecord(i);
    }
    r.endBlock(found.size());
}

// 11100 -> 11101: the session head values, the shareholder accounts, the layouts asked for.
std::string login(Context& ctx) {
    const RequestText& q = ctx.request;
    // A trading password never travels in clear.
    if (!ctx.session || !ctx.encrypted) return errorReply(11100, -100, "请先完成通讯握手");
    std::string account = q.value("1016"), type = q.value("1021");
    const Customer* c = ctx.book.byLogin(account, type);
    if (!c) return errorReply(11100, kLoginUnknownAccount, "账号不存在");
    std::string branch = q.value("1005");
    if (!branch.empty() && branch != c->branch) return errorReply(11100, kLoginWrongBranch, "营业部不正确");
    if (q.value("1030") != c->tradePassword) return errorReply(11100, kLoginWrongPassword, "交易密码错误");
    if (!c->mobileEntrust) return errorReply(11100, kLoginNotEnabled, "该账号尚未开通手机委托,是否立即开通?");
    Session& s = *ctx.session;
    s.loggedIn = true;
    s.customer = size_t(c - ctx.book.customers.data());
    s.ticket = hex(ctx.rng, 16);

    ReplyText r(11101);
    r.beginBlock(1).beginRecord(0);
    r.field("21010", s.ticket)
        .field("1207", std::to_string(uint32_t(s.cookie)))
        .field("1005", c->branch)
        .field("1016", account)
        .field("1017", c->capitalAccount)
        .field("1403", "1")
        .field("1563", c->fundPasswordForTransfers ? "1" : "0")
        .field("1580", c->riskAssessed ? "1" : "0");
    if (c->riskAssessed) r.field("1322", c->riskLevel).field("1393", c->riskScore);
    r.endRecord(0).endBlock(1);

    r.beginBlock(c->shareholders.size());
    for (size_t i = 0; i < c->shareholders.size(); ++i)
        r.beginRecord(i).field("1019", c->shareholders[i].account).field("1021", c->shareholders[i].type).endRecord(i);
    r.endBlock(c->shareholders.size());

    layoutBlock(r, requestedTables(q.value("1325")));
    return r.text();
}

// 12064 -> 12065: the layouts of the tables named in 1325.
std::string layouts(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    ReplyText r(12065);
    layoutBlock(r, requestedTables(ctx.request.value("1325")));
    return r.text();
}

}  // namespace

void addSessionFunctions(TradeService& service) {
    service.handle(kHeartbeatFunction, heartbeat);
    service.handle(13028, verificationCode);
    service.handle(11100, login);
    service.handle(12064, layouts);
}

}  // namespace sim::trade
