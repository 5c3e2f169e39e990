// The web-page command hook: addresses a web screen is about to load become application commands.
#include <curl/curl.h>

#include <cmath>
#include <cstdio>

#include "app/FuturesHalvoraMainCtrl.h"
#include "foundation/clock.h"
#include "foundation/number.h"
#include "foundation/run_loop.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/base64_codec.h"
#include "toolkit/md5.h"
#include "toolkit/util.h"

const char* const FuturesHalvoraMainCtrl::kAdvisorHost = "advisor.qel.local";
const char* const FuturesHalvoraMainCtrl::kAdvisorSalt = "q7Ld2xP9mZ4cV1nB8";

namespace {

struct UrlParts {
    std::string host, path, query;
};

std::optional<UrlParts> splitUrl(const std::string& url) {
    CURLU* h = curl_url();
    if (!h) return std::nullopt;
    std::optional<UrlParts> out;
    if (curl_url_set(h, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        UrlParts p;
        auto part = [&](CURLUPart which, std::string& into) {
            char* s = nullptr;
            if (curl_url_get(h, which, &s, 0) == CURLUE_OK && s) into = s;
            curl_free(s);
        };
        part(CURLUPART_HOST, p.host);
        part(CURLUPART_PATH, p.path);
        part(CURLUPART_QUERY, p.query);
        out = p;
    }
    curl_url_cleanup(h);
    return out;
}

std::string unescape(const std::string& s) {
    int n = 0;
    char* u = curl_easy_unescape(nullptr, s.c_str(), static_cast<int>(s.size()), &n);
    std::string r = u ? std::string(u, static_cast<size_t>(n)) : s;
    curl_free(u);
    return r;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

}  // namespace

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
    if (plain.size() > 299) plain.resize(299);
    ns::Data cipher(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) cipher[i] = static_cast<uint8_t>(plain[i] ^ key[i % 32]);
    std::string b = Base64Codec::stringByEncodingData(cipher).value_or("");
    std::string t;
    for (char c : b) {
        if (c == '+') t += '!';
        else if (c == '/') t += '*';
        else if (c != '=') t += c;
    }
    return std::string(1, d[0]) + t + std::string(1, d[1]);
}

bool FuturesHalvoraMainCtrl::parseWebCmd(const std::string& url, VCtrlB* obj) {
    if (url == "about:blank") return true;
    auto parts = splitUrl(url);
    if (!parts) return true;
    if (parts->host.rfind("localCall", 0) == 0 || parts->host.rfind("localcall", 0) == 0) {
        std::string cmd;
        for (char c : parts->path)
            if (c != '/') cmd += c;
        std::vector<std::string> args;
        if (!parts->query.empty()) args = split(unescape(parts->query), '&');
        if (cmd == "GetSize") {
            if (auto web = dynamic_cast<WebViewCtrl*>(obj)) web->GetSize();
        } else if (cmd == "HQLIST" && !args.empty()) {
            CreateHQList(std::nullopt, std::nullopt, std::nullopt, args[0]);
        }
        return false;
    }
    if (parts->host == kAdvisorHost) {
        auto pool = AppDataPool();
        auto name = pool ? pool->CheckUserPower(14) : std::nullopt;
        if (!name) {
            PopWinCreate(kServiceLoginPopup, std::nullopt);
            return false;
        }
        if (parts->path == "/") {
            std::string token = AdvisorToken(*name, Util::getRandomNum(), std::floor(ns::clock().wallTime() * 1000));
            if (auto web = dynamic_cast<WebViewCtrl*>(obj)) {
                web->weburl = std::string("http://") + kAdvisorHost + "/login/" + token + "/?client=pad";
                ns::Weak<ns::Object> weak = ns::self(static_cast<ns::Object*>(web));
                ns::RunLoop::Main().performAfter(0.5, web, "LoadWebUrl", [weak] {
                    if (auto w = std::dynamic_pointer_cast<WebViewCtrl>(weak.lock())) w->LoadWebUrl();
                });
            }
            return false;
        }
        return true;
    }
    const std::string& path = parts->path;
    if (path.find("/@") != std::string::npos && path.find('=') != std::string::npos) {
        auto pieces = split(path, '=');
        if (pieces[0].find("/@min") != std::string::npos) {
            CreateDetailView(std::string("SelfCreate"), std::nullopt, std::string("股票详情"),
                                   pieces.size() > 1 ? pieces[1] : std::string(), -1);
            return false;
        }
        return true;
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    std::string last = path.substr(slash + 1);
    int n = ns::intValue(last);
    if (std::to_string(n) != last) return true;
    auto hq = [&](const char* code) {
        CreateHQList(std::string("WebCreate"), std::string("QHLT"), std::string("涨跌排行"), std::string(code));
    };
    switch (n) {
    case 1: hq("105"); return false;
    case 5: hq("0"); return false;
    case 6: hq("102"); return false;
    case 11: hq("104"); return false;
    case 12: hq("30"); return false;
    case 2:
        CreateJCList(std::string("WebCreate"), std::string("JCLT"), std::string("阶段统计"), std::string("CMDG-0"));
        return false;
    case 30:
        CreateJCList(std::string("WebCreate"), std::string("JCLT"), std::string("DDE决策"), std::string("CMDF-0"));
        return false;
    case 18: PopWinCreate(kRecommendFriendPopup, std::nullopt); return false;
    case 26: PopWinCreate(kServiceLoginPopup, std::nullopt); return false;
    default: return true;
    }
}
