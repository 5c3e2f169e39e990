// Service login (2936), recommending the client (2908), favourites synchronisation (2912 with the quote
// account, 1902 with a verified mobile number), the broker directory (1003) and the communication password
// (1904).
#include "foundation/log.h"
#include "quote/DataPool.h"
#include "quote/MessageReader.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/WTTrader.h"

namespace {

// Limits the dates kept in the login record, not the dates read: of 70 in a reply, 64 are stored
// and 6 are only consumed.
constexpr int32_t kMaxPowerDates = 64;
// Bounds the whole local list, not one download: merging into a list of 90 adds at most 10 new
// codes.
constexpr size_t kMaxFavourites = 100;

// Builds a new dictionary on each call, because the reply's parser writes into it. "82" is a
// preset that stays until a parser has an outcome to put in its place.
ns::Ref<ns::Dictionary> statusParams() { return ns::Dictionary::create({{"sendStatu", "82"}}); }

}  // namespace

// Sends nothing and tells the caller nothing unless GetNetUser() is 2. The name and password
// travel twice: in the body for the service, and in the parameters for ParseUserInf to store.
void NetDataCenter::RequestUserInf(const ns::Weak<DataPoolProtocol>& delegate, const std::string& username,
                                   const std::string& password) {
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteInt(body, 0);
    Util::WriteString(body, "");
    Util::WriteString(body, username);
    Util::WriteString(body, password);
    // The name and password reach the login record only with an accepting reply.
    auto params = statusParams();
    params->setObject("loginName", username);
    params->setObject("passWord", password);
    SendMessage(QuoteMsg::UserInf, body, delegate, std::nullopt, params);
}

// Reads the whole reply before changing anything. An accepting status stores the record, another
// status turns the stored login into a guest, and each early return leaves "sendStatu" at "82".
void NetDataCenter::ParseUserInf(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    // Without a status byte there is no outcome: neither a login nor a refusal is recorded ("82" stays).
    if (IsEmptyPack(frame)) return;
    MessageReader r(frame);
    int32_t status = r.u8();
    auto pool = theDelegate.lock();
    auto inf = pool ? pool->GetUserConfigByKey("UserLoginInf").dictionary() : nullptr;
    // These four statuses are followed by session, rights, dates and notes, which must be read in
    // that order. Any other value counts as a refusal and nothing after it is read.
    if (status == 0 || status == 6 || status == 7 || status == 9) {
        int64_t session = r.i64();
        int64_t power = r.i64();
        int32_t n = r.u16();
        auto dates = ns::Array::create();
        // Every date is read, so that the notes after them are found however many the service sends.
        for (int32_t i = 0; i < n && r.ok(); ++i) {
            // Passing through uint32_t keeps a value with its top bit set positive in the 64-bit
            // record: -1 on the wire is stored as 4294967295, not as -1.
            uint32_t d = uint32_t(r.i32());
            if (r.ok() && i < kMaxPowerDates) dates->addObject(int64_t(d));
        }
        int32_t m = r.u16();
        for (int32_t i = 0; i < m && r.ok(); ++i) {
            // The notes are only logged, but reading them lets the r.ok() test below cover the
            // reply to its end.
            int32_t right = r.u8();
            std::string note = r.str();
            if (r.ok()) ns::DebugLog("%d:power:%d:tip:%s", i, right, note.c_str());
        }
        // The login counts (its status reaches the requester) only once the whole reply was read and the record
        // stored: a reply cut anywhere, or a record that could not be saved, leaves the stored login as it was
        // and "sendStatu" at "82".
        if (!r.ok() || !inf) {
            ns::Log("NDC:用户登陆应答不完整,登陆未记录");
            return;
        }
        const bool saved = pool->changeUserRecord(*inf, [&](ns::Dictionary& record) {
            // Without a name in the parameters, the record keeps the name and password it already
            // had.
            if (reqParams && reqParams->contains("loginName")) {
                record.setObject("loginName", reqParams->stringForKey("loginName"));
                record.setObject("passWord", reqParams->stringForKey("passWord"));
            }
            // Stored as text here, whereas "sendStatu" receives the same status as a number.
            record.setObject("loginStatu", std::to_string(status));
            record.setObject("powerPool", power);
            record.setObject("sessionID", session);
            record.setObject("powerDateArr", dates);
        });
        if (!saved) {
            // The service accepted it: the requester learns that only the record was not kept.
            ns::Log("NDC:用户登陆信息无法保存,登陆未记录");
            // "sendStatu" is still "82" on this path, so this key is what tells an accepted but
            // unsaved login from an incomplete reply.
            if (reqParams) reqParams->setObject(kLoginNotSavedKey, true);
            return;
        }
    } else if (inf) {
        // A refused login leaves the guest, as a logout does.
        DataPool::MakeGuest(*inf);
        pool->saveUserConfig();
    }
    // Reached by a saved login and by a refusal. A refusal is reported even when there was no pool
    // or record to reset.
    if (reqParams) reqParams->setObject("sendStatu", status);
    ns::DebugLog("NDC:用户登陆解析完毕[sendStatu:%d]", status);
}

void NetDataCenter::RequestRecommUser(const ns::Weak<DataPoolProtocol>& delegate, const std::string& user,
                                      const std::string& phone) {
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteString(body, user);
    Util::WriteShort(body, 1);
    Util::WriteString(body, phone);
    SendMessage(QuoteMsg::RecommUser, body, delegate, std::nullopt, statusParams());
}

// An empty reply leaves the preset "82" in place. Otherwise the first byte alone is the outcome,
// and it replaces that text with a number.
void NetDataCenter::ParseRecommUser(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (IsEmptyPack(frame)) return;
    MessageReader r(frame);
    int32_t status = r.u8();
    if (reqParams) reqParams->setObject("sendStatu", status);
    ns::DebugLog("NDC:推荐好友解析完毕,sendStatu:%d.", status);
}

namespace {

// Writes the count first, then one string per code. A null list still writes a count of 0, so the
// body has the same form as for an empty list.
void writeFavourites(ns::Data& body, const ns::Ref<ns::Array>& list) {
    Util::WriteShort(body, list ? int32_t(list->count()) : 0);
    if (list)
        for (const auto& v : *list) Util::WriteString(body, v.stringValue());
}

}  // namespace

// Mode 1 uploads the local favourites and mode 0 asks for the stored ones. The body carries the
// password before the name.
void NetDataCenter::RequestSYNSelfStock(const ns::Weak<DataPoolProtocol>& delegate, const std::string& username,
                                        const std::string& password, int8_t mode) {
    if (GetNetUser() != 2) return;
    auto list = localList(107);
    // Only the wire value is clamped; the parameters keep the caller's mode. A mode of -1 goes out
    // as 0, and ParseSelfStockReply then merges the download instead of clearing the list first.
    int32_t wire = std::clamp<int32_t>(mode, 0, 1);
    ns::Data body;
    Util::WriteByte(body, wire);
    Util::WriteString(body, password);
    Util::WriteString(body, username);
    if (wire == 1) writeFavourites(body, list);
    // "AllRecord" starts as the local count at sending. An upload leaves it so; a download
    // overwrites it when the reply is parsed.
    auto params = ns::Dictionary::create(
        {{"mode", int32_t(mode)}, {"sendStatu", "82"}, {"AllRecord", list ? int64_t(list->count()) : 0}});
    SendMessage(QuoteMsg::SYNSelfStock, body, delegate, std::nullopt, params);
}

// The same exchange for a mobile number, with other numbering: 1 uploads, 2 downloads. Here the
// mode byte follows the two strings.
void NetDataCenter::RequestCrmSellStock(const ns::Weak<DataPoolProtocol>& delegate, const std::string& mobile,
                                        const std::string& psw, int32_t mode) {
    auto list = localList(107);
    // A mode of 3 is sent as 2 but stays 3 in the parameters, which makes the reply merge into the
    // local list rather than replace it.
    int32_t wire = std::clamp<int32_t>(mode, 1, 2);
    ns::Data body;
    Util::WriteString(body, mobile);
    Util::WriteString(body, psw);
    Util::WriteByte(body, wire);
    if (wire == 1) writeFavourites(body, list);
    auto params = ns::Dictionary::create(
        {{"mode", mode}, {"sendStatu", "82"}, {"AllRecord", list ? int64_t(list->count()) : 0}});
    SendMessage(QuoteMsg::CrmSellStock, body, delegate, std::nullopt, params);
}

void NetDataCenter::ParseSYNSelfStock(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    ParseSelfStockReply(frame, reqParams, false);
}

void NetDataCenter::ParseCrmSellStock(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    ParseSelfStockReply(frame, reqParams, true);
}

// Serves both synchronisation replies; `crm` selects the mode numbering and the code filter. An
// upload's reply yields only its status, while a download's also changes the local list and saves
// it.
void NetDataCenter::ParseSelfStockReply(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams, bool crm) {
    MessageReader r(frame);
    int32_t status = r.u8();
    if (reqParams) reqParams->setObject("sendStatu", status);
    int32_t mode = reqParams ? reqParams->intForKey("mode") : 0;
    int32_t k = 0;
    // The ranges mirror the clamping in the two requests: 2 and above for 1902, 0 and below for
    // 2912. Changing one side without the other would make an upload's reply be read as a
    // download.
    bool download = crm ? mode >= 2 : mode <= 0;
    if (download && reqParams) {
        // Nothing after the status means there is no list to apply: the local favourites stay as
        // they are, even in a replacing mode.
        if (r.atEnd()) {
            reqParams->setObject("AllRecord", "0");
        } else {
            k = r.u16();
            auto list = localList(107);
            if (list) {
                // Only the exact mode 2 (1902) or 0 (2912) empties the list; the modes beyond them
                // keep it and add to it.
                if (mode == (crm ? 2 : 0)) list->removeAllObjects();
                // Stops once the list is full. The remaining codes can stay unread because nothing
                // is read after them.
                for (int32_t i = 0; i < k && list->count() < kMaxFavourites && r.ok(); ++i) {
                    std::string code = r.str();
                    if (!r.ok()) break;
                    if (crm) {
                        std::string prefix = code.substr(0, 2);
                        // Keeps only codes with a market prefix and something after it: "SH600000"
                        // passes, "600000" is skipped for its prefix "60", and a bare "SH" is too
                        // short.
                        bool market = prefix == "SH" || prefix == "sh" || prefix == "SZ" || prefix == "sz";
                        if (code.size() <= 2 || !market) continue;
                    }
                    // A duplicate takes no room, since the loop's limit looks at the size of the
                    // list and not at the codes read.
                    if (list->containsObject(code)) {
                        ns::DebugLog("存在：%s", code.c_str());
                    } else {
                        list->addObject(code);
                        ns::DebugLog("合并：%s", code.c_str());
                    }
                }
                // The list holds the download for this run; one the settings file did not take is gone at the
                // next start, which the requester tells ("unsaved").
                auto pool = theDelegate.lock();
                if (!pool || !pool->saveUserList("SelfSelectStock")) {
                    reqParams->setObject("unsaved", true);
                    ns::Log("NDC:下载的自选股无法保存");
                }
                // Counts the whole list after merging, not the codes received: 5 codes of which 2
                // were already in a list of 10 give "13".
                reqParams->setObject("AllRecord", std::to_string(list->count()));
            }
        }
    }
    ns::DebugLog("NDC:存取自选股解析完毕,result:%d mode:%d arrcount:%d.", status, mode, k);
}

// Passes no parameters, since the directory's parser works from the frame alone and keeps its
// result in IO_CRC and IO_SecuritiesTraderList.
void NetDataCenter::RequestDelegateAddressInfo(const ns::Weak<DataPoolProtocol>& delegate, uint16_t crc) {
    if (GetNetUser() != 2) return;
    ns::Data body;
    Util::WriteShort(body, 4);
    Util::WriteShort(body, crc);
    SendMessage(QuoteMsg::DelegateAddressInfo, body, delegate, std::nullopt, nullptr);
}

// Refills the existing array in place, so holders of that array see the new directory. Each broker
// is a name, an initial, counted attributes and counted addresses, and must be read in full to
// reach the next.
void NetDataCenter::ParseDelegateAddressInfo(const ns::Data& frame) {
    MessageReader r(frame);
    IO_CRC = uint16_t(r.u16());
    if (!IO_SecuritiesTraderList) IO_SecuritiesTraderList = ns::Array::create();
    IO_SecuritiesTraderList->removeAllObjects();
    int32_t n = r.u16();
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        std::string name = r.str();
        ns::DebugLog("Trade Name: %s", name.c_str());
        char initial = char(r.u8());
        auto trader = WTTrader::initWithName(name, std::string(1, initial));
        auto attrs = ns::Dictionary::create();
        int32_t a = r.u16();
        for (int32_t j = 0; j < a && r.ok(); ++j) {
            int32_t key = r.i8();
            int32_t value = r.i8();
            std::string text = std::to_string(key);
            ns::DebugLog("Attribute key : %s", text.c_str());
            attrs->setObject(text, value);
        }
        trader->attributeList = attrs;
        int32_t k = r.u16();
        for (int32_t j = 0; j < k && r.ok(); ++j) {
            auto addr = std::make_shared<WTTraderAddress>();
            addr->address = r.str();
            addr->port = r.u16();
            addr->tradeType = r.u8();
            addr->addressType = r.u8();
            // An address cut short is not added to its broker.
            if (r.ok()) trader->addressList.push_back(addr);
        }
        if (!r.ok()) break;  // a broker cut short is not listed
        IO_SecuritiesTraderList->addObject(trader);
    }
}

// Needs role 3, unlike the other role checks here, which ask for 2. The empty dictionary is
// required: ParseComPasword puts its answer there and does nothing without one.
void NetDataCenter::RequestComPassword(const ns::Weak<DataPoolProtocol>& delegate, const std::string& phoneNum) {
    if (GetNetUser() != 3) return;
    ns::Data body;
    Util::WriteString(body, phoneNum);
    SendMessage(QuoteMsg::ComPassword, body, delegate, std::nullopt, ns::Dictionary::create());
}

void NetDataCenter::ParseComPasword(const ns::Data& frame, const ns::Ref<ns::Dictionary>& reqParams) {
    if (!reqParams) return;
    MessageReader r(frame);
    reqParams->setObject("result", r.i8());
    reqParams->setObject("message", r.str());
}
