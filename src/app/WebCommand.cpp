/*
 * Sorts an address into a page to load or a command to carry out. The address is taken apart with
 * libcurl's URL API, then tested in turn by host, by an "/@" marker in the path and by a number as
 * the last path segment. The first test that matches decides, and an address that cannot be parsed
 * simply loads.
 */
#include "app/WebCommand.h"

#include <curl/curl.h>

#include <optional>
#include <vector>

#include "foundation/number.h"

namespace {

struct UrlParts {
    std::string host, path, query;
};

std::optional<UrlParts> splitUrl(const std::string& url) {
    CURLU* h = curl_url();
    if (!h) return std::nullopt;
    std::optional<UrlParts> out;
    // The flag accepts schemes libcurl cannot transfer; without it such an address would fail here
    // and count as a plain page.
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

// Hands the input back unchanged when libcurl cannot decode it; the explicit length keeps a
// decoded zero byte from cutting the result short.
std::string unescape(const std::string& s) {
    int n = 0;
    char* u = curl_easy_unescape(nullptr, s.c_str(), static_cast<int>(s.size()), &n);
    std::string r = u ? std::string(u, static_cast<size_t>(n)) : s;
    curl_free(u);
    return r;
}

// Yields one piece more than there are separators, empty ones included, so the first element
// exists even for an empty input.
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

WebCommand webCommandOf(const std::string& url) {
    using K = WebCommand::Kind;
    if (url == "about:blank") return {K::Load, {}};
    auto parts = splitUrl(url);
    if (!parts) return {K::Load, {}};
    if (parts->host.rfind("localCall", 0) == 0 || parts->host.rfind("localcall", 0) == 0) {
        std::string cmd;
        for (char c : parts->path)
            if (c != '/') cmd += c;
        std::vector<std::string> args;
        if (!parts->query.empty()) args = split(unescape(parts->query), '&');
        if (cmd == "GetSize") return {K::GetSize, {}};
        if (cmd == "HQLIST" && !args.empty()) return {K::QuoteList, args[0]};
        return {K::None, {}};
    }
    if (parts->host == kWebAdvisorHost) return {K::Advisor, parts->path};
    const std::string& path = parts->path;
    if (path.find("/@") != std::string::npos && path.find('=') != std::string::npos) {
        auto pieces = split(path, '=');
        if (pieces[0].find("/@min") != std::string::npos) return {K::Detail, pieces.size() > 1 ? pieces[1] : ""};
        return {K::Load, {}};
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {K::Load, {}};
    std::string last = path.substr(slash + 1);
    int n = ns::intValue(last);
    // Only plain decimal passes: "05" or "5a" never equals the printed number, so such a page
    // loads.
    if (std::to_string(n) != last) return {K::Load, {}};
    switch (n) {
    case 1: return {K::Ranking, "105"};
    case 5: return {K::Ranking, "0"};
    case 6: return {K::Ranking, "102"};
    case 11: return {K::Ranking, "104"};
    case 12: return {K::Ranking, "30"};
    case 2: return {K::StageStatistics, {}};
    case 30: return {K::DecisionList, {}};
    case 18: return {K::RecommendFriend, {}};
    case 26: return {K::ServiceLogin, {}};
    default: return {K::Load, {}};
    }
}
