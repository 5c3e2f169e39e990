// The web-page command hook: addresses a web screen is about to load become application commands (read by
// WebCommand.cpp, carried out here).
#include <cmath>
#include <cstdio>

#include "app/FuturesHalvoraMainCtrl.h"
#include "app/WebCommand.h"
#include "foundation/clock.h"
#include "foundation/run_loop.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/base64_codec.h"
#include "toolkit/md5.h"
#include "toolkit/util.h"

// Sorts an address with webCommandOf and carries out the resulting command by opening a list, a
// detail view or a popup, or by sending the web view to a new address. The result is true where
// the address is left to the web screen and false where it was handled here or held no command.
// The advisor branch takes several steps: it needs a user name from the data pool, builds a token
// with AdvisorToken and loads the login address half a second later.
const char* const FuturesHalvoraMainCtrl::kAdvisorHost = kWebAdvisorHost;
const char* const FuturesHalvoraMainCtrl::kAdvisorSalt = "q7Ld2xP9mZ4cV1nB8";

// The two digits made from random salt the key and also become the token's first and last
// characters, so a reader who knows the salt can rebuild the key. For random 0.42 the key is the
// hex MD5 of the salt followed by "42", and the token is "4", the encoded text, then "2".
std::string FuturesHalvoraMainCtrl::AdvisorToken(const std::string& name, double random, double millis) {
    char d[16];
    std::snprintf(d, sizeof d, "%02.0lf", random * 100);
    std::string salted = std::string(kAdvisorSalt) + d;
    uint8_t digest[16];
    md5(reinterpret_cast<const uint8_t*>(salted.data()), static_cast<int32_t>(salted.size()), digest);
    char key[33];
    for (int i = 0; i < 16; ++i) std::snprintf(key + 2 * i, 3, "%02x", digest[i]);
    char when[64];
    std::snprintf(when, sizeof when, "%.0lf", millis);
    // A longer login name is cut so the plain text keeps its 299-byte bound.
    std::string plain = name.substr(0, 277) + "[su],[eu]" + when;
    // 277 name bytes, 9 for the marks and a 13-digit millisecond count make exactly 299, so this
    // cuts only when the number is longer.
    if (plain.size() > 299) plain.resize(299);
    ns::Data cipher(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) cipher[i] = static_cast<uint8_t>(plain[i] ^ key[i % 32]);
    std::string b = Base64Codec::stringByEncodingData(cipher).value_or("");
    std::string t;
    // A '/' would split the token into two path segments of the address. The '=' padding can be
    // dropped because the length tells how much there was.
    for (char c : b) {
        if (c == '+') t += '!';
        else if (c == '/') t += '*';
        else if (c != '=') t += c;
    }
    return std::string(1, d[0]) + t + std::string(1, d[1]);
}

bool FuturesHalvoraMainCtrl::parseWebCmd(const std::string& url, VCtrlB* obj) {
    using K = WebCommand::Kind;
    const WebCommand command = webCommandOf(url);
    auto hq = [&](const std::string& code) {
        CreateHQList(std::string("WebCreate"), std::string("QHLT"), std::string("涨跌排行"), code);
    };
    switch (command.kind) {
    case K::Load: return true;
    case K::None: return false;
    case K::GetSize:
        if (auto web = dynamic_cast<WebViewCtrl*>(obj)) web->GetSize();
        return false;
    case K::QuoteList: CreateHQList(std::nullopt, std::nullopt, std::nullopt, command.arg); return false;
    case K::Advisor: {
        auto pool = AppDataPool();
        auto name = pool ? pool->CheckUserPower(14) : std::nullopt;
        if (!name) {
            PopWinCreate(kServiceLoginPopup, std::nullopt);
            return false;
        }
        // The name is checked before this test, so a path other than "/" also needs a login before
        // it is left to the web screen.
        if (command.arg != "/") return true;
        std::string token = AdvisorToken(*name, Util::getRandomNum(), std::floor(ns::clock().wallTime() * 1000));
        if (auto web = dynamic_cast<WebViewCtrl*>(obj)) {
            web->weburl = std::string("http://") + kAdvisorHost + "/login/" + token + "/?client=pad";
            // The delayed call holds the web view weakly: if the screen goes away within the half
            // second, the lock gives null and nothing is loaded.
            ns::Weak<ns::Object> weak = ns::self(static_cast<ns::Object*>(web));
            ns::RunLoop::Main().performAfter(0.5, web, "LoadWebUrl", [weak] {
                if (auto w = std::dynamic_pointer_cast<WebViewCtrl>(weak.lock())) w->LoadWebUrl();
            });
        }
        return false;
    }
    case K::Detail:
        CreateDetailView(std::string("SelfCreate"), std::nullopt, std::string("股票详情"), command.arg, -1);
        return false;
    case K::Ranking: hq(command.arg); return false;
    case K::StageStatistics:
        CreateJCList(std::string("WebCreate"), std::string("JCLT"), std::string("阶段统计"), std::string("CMDG-0"));
        return false;
    case K::DecisionList:
        CreateJCList(std::string("WebCreate"), std::string("JCLT"), std::string("DDE决策"), std::string("CMDF-0"));
        return false;
    case K::RecommendFriend: PopWinCreate(kRecommendFriendPopup, std::nullopt); return false;
    case K::ServiceLogin: PopWinCreate(kServiceLoginPopup, std::nullopt); return false;
    }
    // Reached only by a kind the switch does not name, which is then treated like Load.
    return true;
}
