#include "sim/trade/verification_functions.h"

#include <cstdio>

#include "sim/trade/reply_blocks.h"
#include "sim/trade/session_functions.h"
#include "sim/trade/trade_service.h"

namespace sim::trade {

namespace {

using Context = TradeService::Context;

struct Area {
    std::string code, name;
};
const std::vector<Area> kAreas = {{"01", "北京"}, {"02", "上海"}, {"03", "深圳"}};

// Branch codes "0001" and "0010" to "0089", spread over the areas by number.
std::vector<std::pair<std::string, std::string>> branches(const std::string& area) {
    std::vector<std::pair<std::string, std::string>> out;
    if (area == kAreas[0].code) out.push_back({"0001", "总部营业部"});  // headquarters sit in the first area
    for (int n = 10; n < 90; ++n) {
        if (kAreas[size_t(n) % kAreas.size()].code != area) continue;
        char code[8];
        std::snprintf(code, sizeof code, "00%02d", n);
        out.push_back({code, kAreas[size_t(n) % kAreas.size()].name + "第" + std::to_string(n) + "营业部"});
    }
    return out;
}

bool isCell(const std::string& s) {
    if (s.size() != 11 || s[0] != '1') return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A reply whose fields the client finds by tag; the closing field keeps the last data field
// out of the text's final bytes, which a client does not read.
std::string fieldsReply(int function, std::initializer_list<std::pair<std::string, std::string>> fs) {
    ReplyText r(function);
    for (const auto& [tag, value] : fs) r.field(tag, value);
    return r.endBlock(0).text();
}

// The password a phone's handshake takes: its own, or the one handed out for it.
std::string phonePassword(Context& ctx, const std::string& cell) {
    if (const Phone* p = ctx.book.phone(cell)) return p->password;
    auto it = ctx.codes.find(cell);
    return it == ctx.codes.end() ? "" : it->second;
}

std::string newPassword(Context& ctx) {
    char out[8];
    std::snprintf(out, sizeof out, "%06u", ctx.rng.below(1000000));
    return out;
}

// 13056 -> 13057: the code to send by SMS and the numbers to send it to, by made-up carriers (no real
// carrier's name).
std::string registration(Context&) {
    return fieldsReply(13057, {{"1208", "KT"}, {"2007", "翎汀移动,10658888,澜岸通信,10655555,昕屿电信,10659999"}});
}

// 13054 -> 13055: the verification data of a phone. A phone the book does not know gets a new
// password, as if its SMS had come in.
std::string checkPhone(Context& ctx) {
    std::string cell = ctx.request.value("2002");
    if (!isCell(cell)) return errorReply(13054, kBadCellNumber, "手机号码格式不正确");
    std::string password = phonePassword(ctx, cell);
    if (password.empty()) password = ctx.codes[cell] = newPassword(ctx);
    return fieldsReply(13055, {{"2007", verificationData(cell, password)}});
}

// 13064 -> 13065: automatic verification names the phone the request came from; with no
// carrier to ask, that is the demo phone.
std::string automatic(Context& ctx) {
    if (ctx.request.value("1205").empty()) return errorReply(13064, kRefusedBadValue, "客户端类型不正确");
    return fieldsReply(13065, {{"2002", kDemoCell}, {"2007", verificationData(kDemoCell, kDemoPhonePassword)}});
}

// 13068 -> 13069: the check-code type of the login form.
std::string checkCodeSetting(Context& ctx) {
    std::string type = ctx.request.value("1324");
    if (type.empty() || type.size() > 2) return errorReply(13068, kRefusedBadValue, "校验码类型不正确");
    return fieldsReply(13069, {{"1208", "设置成功"}});
}

// 13008 -> 13009: the accounts of a verified phone, then whether a branch must be chosen
// (32003 "0", for a phone without customer) and the branch (32002).
std::string accountCheck(Context& ctx) {
    if (!ctx.session || !ctx.encrypted) return errorReply(13008, -100, "请先完成通讯握手");
    std::string cell = ctx.request.value("2002");
    std::string password = phonePassword(ctx, cell);
    if (password.empty() || ctx.request.value("2007") != password)
        return errorReply(13008, kRefusedPassword, "手机号码未经验证");
    const Phone* p = ctx.book.phone(cell);
    ReplyText r(13009);
    if (!p) {
        r.beginBlock(0).endBlock(0);
        return r.field("32003", "0").field("32002", "").endBlock(0).text();
    }
    const Customer& c = ctx.book.customers[p->customer];
    r.beginBlock(1).beginRecord(0);
    r.field("1005", c.branch).field("1016", c.capitalAccount).field("1021", kCapitalAccountType);
    r.endRecord(0).endBlock(1);
    return r.field("32003", "1").field("32002", c.branch).endBlock(0).text();
}

// 13006 / 13010 -> 13007 / 13011: a verified phone confirms one of its customer's accounts.
std::string phoneAccount(Context& ctx, int fn) {
    if (!ctx.session || !ctx.encrypted) return errorReply(fn, -100, "请先完成通讯握手");
    const RequestText& q = ctx.request;
    std::string cell = q.value("2002"), password = phonePassword(ctx, cell);
    if (password.empty() || q.value("2007") != password) return errorReply(fn, kRefusedPassword, "手机号码未经验证");
    const Phone* p = ctx.book.phone(cell);
    const Customer* c = ctx.book.byLogin(q.value("1016"), q.value("1021"));
    if (!p || !c || c != &ctx.book.customers[p->customer]) return errorReply(fn, kRefusedBadValue, "账号与手机号码不符");
    std::string branch = q.value("1005");
    if (!branch.empty() && branch != c->branch) return errorReply(fn, kRefusedBadValue, "营业部不正确");
    return resultReply(fn + 1, "1208", "1");
}

// 12010 -> 12011: the account types a new account may log in with; the head may be empty.
std::string accountTypes(Context&) {
    return numberedReply(12011, {{{"1021", kCapitalAccountType}}, {{"1021", kShanghaiAType}}, {{"1021", kShenzhenAType}}});
}

// 12058 -> 12059: the areas.
std::string areas(Context& ctx) {
    std::vector<Record> out;
    for (const auto& a : kAreas) out.push_back({{"1295", a.code}, {"1296", a.name}});
    return pagedReply(12059, out, ctx.request);
}

// 12056 -> 12057: the branches of an area.
std::string branchList(Context& ctx) {
    std::string area = ctx.request.value("1295");
    bool known = false;
    for (const auto& a : kAreas) known |= a.code == area;
    if (!known) return errorReply(12056, kRefusedUnknownCode, "地区不存在");
    std::vector<Record> out;
    for (const auto& [code, name] : branches(area)) out.push_back({{"1005", code}, {"1006", name}});
    return pagedReply(12057, out, ctx.request);
}

// 11154 -> 11155: the shareholder accounts.
std::string shareholderAccounts(Context& ctx) {
    if (auto refused = TradeService::requireLogin(ctx)) return *refused;
    std::vector<Record> out;
    for (const auto& s : TradeService::customer(ctx).shareholders) out.push_back({{"1019", s.account}, {"1021", s.type}});
    return pagedReply(11155, out, ctx.request);
}

std::optional<std::string> selfListOwner(Context& ctx, int fn) {
    if (!ctx.session || !ctx.encrypted) return errorReply(fn, -100, "请先完成通讯握手");
    if (!isCell(ctx.request.value("2002"))) return errorReply(fn, kBadCellNumber, "手机号码格式不正确");
    return std::nullopt;
}

// 13074 -> 13075: the self-selected list kept under a phone and account.
std::string selfListDownload(Context& ctx) {
    if (auto refused = selfListOwner(ctx, 13074)) return *refused;
    std::vector<Record> out;
    for (const auto& [market, code] : ctx.book.selfLists[ctx.request.value("2002") + "/" + ctx.request.value("1016")])
        out.push_back({{"1003", market}, {"1036", code}});
    return numberedReply(13075, out);
}

// 13080 -> 13081: replaces the list with the block of the request, in its order.
std::string selfListUpload(Context& ctx) {
    if (auto refused = selfListOwner(ctx, 13080)) return *refused;
    std::vector<std::pair<std::string, std::string>> list;
    bool open = false;
    for (const auto& [tag, value] : ctx.request.fields) {
        if (tag == "21002") {
            list.emplace_back();
            open = true;
        } else if (tag == "21003") {
            open = false;
        } else if (open && tag == "1003") {
            list.back().first = value;
        } else if (open && tag == "1036") {
            list.back().second = value;
        }
    }
    for (const auto& [market, code] : list)
        if ((market != "0" && market != "1") || code.empty())
            return errorReply(13080, kRefusedBadValue, "自选股代码不正确");
    ctx.book.selfLists[ctx.request.value("2002") + "/" + ctx.request.value("1016")] = list;
    return fieldsReply(13081, {{"1208", "1"}});
}

}  // namespace

std::string verificationData(const std::string& cell, const std::string& password) {
    if (password.size() > cell.size()) return "";
    std::string out;
    for (size_t i = 0; i < password.size(); ++i) {
        if (password[i] < '0' || password[i] > '9') return "";
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", unsigned((password[i] - '0') ^ (cell[i] - '0')));
        out += pair;
    }
    return out;
}

void addVerificationFunctions(TradeService& service) {
    service.handle(13056, registration);
    service.handle(13054, checkPhone);
    service.handle(13064, automatic);
    service.handle(13068, checkCodeSetting);
    service.handle(13008, accountCheck);
    for (int fn : {13006, 13010}) service.handle(fn, [fn](Context& ctx) { return phoneAccount(ctx, fn); });
    service.handle(12010, accountTypes);
    service.handle(12058, areas);
    service.handle(12056, branchList);
    service.handle(11154, shareholderAccounts);
    service.handle(13074, selfListDownload);
    service.handle(13080, selfListUpload);
}

}  // namespace sim::trade
