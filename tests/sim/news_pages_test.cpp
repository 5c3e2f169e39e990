// The news web pages of quote-sim, fetched with libcurl as a browser would.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "sim/quote/market_model.h"
#include "sim/quote/quote_sim.h"

namespace {

struct Fetched {
    long status = 0;
    std::string contentType, body;
};

// When the transfer itself fails, status stays 0, which no HTTP answer uses, so a check for 200 or
// 404 fails too. Without a method the request is a GET.
Fetched fetch(const std::string& url, const char* method = nullptr) {
    Fetched f;
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Turns off proxies for each host, so a proxy set in the environment cannot catch the loopback
    // requests.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    if (method) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    // The plus turns the lambda into a plain function pointer, which is needed because
    // curl_easy_setopt is variadic and would otherwise be passed the closure object. The callback
    // returns the full byte count; a smaller one makes curl abort the transfer.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t size, size_t n, void* into) {
        static_cast<std::string*>(into)->append(p, size * n);
        return size * n;
    });
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &f.body);
    if (curl_easy_perform(c) == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &f.status);
        char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        // The string belongs to the curl handle, so it is copied before the cleanup below.
        if (type) f.contentType = type;
    }
    curl_easy_cleanup(c);
    return f;
}

std::vector<std::string> links(const std::string& html) {
    std::vector<std::string> out;
    // Group 1 is the text between the double quotes. Links come out in page order with repeats
    // kept, and the tests rely on that order for the first and last link.
    std::regex href("href=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

int64_t beijing(int y, int mo, int d, int h, int mi) {
    // Beijing is 8 hours ahead of UTC. 10:30 there gives (10 - 8) * 3600 + 30 * 60 = 9000 seconds
    // after midnight UTC; an hour below 8 goes negative and lands on the previous UTC day, as it
    // should.
    return int64_t(sim::daysFromCivil(y, mo, d)) * 86400 + (h - 8) * 3600 + mi * 60;
}

// Starts the server's news pages at a fixed morning; their address, or empty when they did not start.
std::string startNews(sim::QuoteSim& server) {
    sim::QuoteSimOptions o;
    // Setting the port to 0 asks for the pages on a port chosen at the start, and the real one is
    // read from the result. Leaving the option unset gives no news pages, as the last test shows.
    o.newsPort = 0;
    // A fixed time makes item numbers and the newest headline the same in each run.
    o.clock = [] { return beijing(2026, 12, 9, 10, 30); };
    const auto ports = server.start(o);
    return ports.news == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(ports.news);
}

}  // namespace

TEST(NewsPages, IndexListAndItemsLinkUp) {
    sim::QuoteSim server;
    const std::string base = startNews(server);
    ASSERT_FALSE(base.empty());

    Fetched index = fetch(base + "/staticize/index.html");
    ASSERT_EQ(index.status, 200);
    EXPECT_EQ(index.contentType, "text/html; charset=utf-8");
    EXPECT_NE(index.body.find("财经要闻"), std::string::npos);
    EXPECT_NE(index.body.find("上证指数"), std::string::npos);
    // The index names and the ranking are the client's commands (detail pages, the ranking list); the other
    // links are pages.
    auto items = links(index.body);
    // Asserted first because the next lines take and erase four elements.
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 4),
              (std::vector<std::string>{"/@min=SH000001", "/@min=SZ399001", "/@min=SZ399006", "/menu/1"}));
    EXPECT_NE(index.body.find("<a href=\"/@min=SH000001\">上证指数</a>"), std::string::npos);
    items.erase(items.begin(), items.begin() + 4);
    ASSERT_GE(items.size(), 12u);
    // Items are numbered by half hours of Beijing wall time. The clock stands at 10:30, which is
    // half hour 21 of its day; beijing() subtracts 8 hours, so 18:30 is passed to get 10:30 after
    // midnight UTC, again half hour 21.
    EXPECT_EQ(items.front(), "/staticize/news/" + std::to_string(beijing(2026, 12, 9, 18, 30) / 60 / 30) + ".html");
    // Every link of the index leads to a page; an item repeats the headline the index showed.
    for (const auto& link : items) EXPECT_EQ(fetch(base + link).status, 200) << link;
    Fetched item = fetch(base + items.front());
    const size_t title = index.body.find(items.front());
    ASSERT_NE(title, std::string::npos);
    // The headline is the text between the end of the opening tag and the next closing tag,
    // searched from the place of the link.
    const std::string headline =
        index.body.substr(index.body.find('>', title) + 1, index.body.find("</a>", title) - index.body.find('>', title) - 1);
    EXPECT_NE(item.body.find("<h1>" + headline + "</h1>"), std::string::npos) << headline;

    Fetched first = fetch(base + "/wap/news/news/ipad/gncj/1.html");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(std::count(first.body.begin(), first.body.end(), '\n'), 0);  // one line, no stray text
    auto onFirst = links(first.body);
    ASSERT_EQ(onFirst.size(), 11u);  // ten items and the next page
    // A relative address, so a browser looks for the next page in the same folder.
    EXPECT_EQ(onFirst.back(), "2.html");
    // Page 5 is the last one; the table below expects 404 for page 6 and for page 0.
    EXPECT_EQ(fetch(base + "/wap/news/news/ipad/gncj/5.html").status, 200);

    struct Refused {
        const char* path;
        const char* method;
        long status;
    };
    // A wrong path gives 404, while a known path with the wrong method gives 405.
    const Refused refused[] = {
        {"/wap/news/news/ipad/gncj/6.html", nullptr, 404},
        {"/wap/news/news/ipad/gncj/0.html", nullptr, 404},
        {"/staticize/news/99999999999.html", nullptr, 404},  // not written yet
        {"/staticize/news/x.html", nullptr, 404},
        {"/nothing", nullptr, 404},
        {"/staticize/index.html", "POST", 405},
    };
    for (const auto& r : refused) EXPECT_EQ(fetch(base + r.path, r.method).status, r.status) << r.path;
    // The query of an address is not part of its path.
    EXPECT_EQ(fetch(base + "/staticize/index.html?from=app").status, 200);
}

TEST(NewsPages, EachInstrumentHasItsTopicsAndProfile) {
    sim::QuoteSim server;
    const std::string base = startNews(server);
    ASSERT_FALSE(base.empty());
    std::string stock, futures;
    for (const auto& m : server.markets())
        for (const auto& i : m.instruments) {
            // Keeps the first match of each kind. The stock is stored as a bare code because its
            // topic address has the market as a separate folder; the contract gets its market
            // title in front, as the profile address wants it.
            if (stock.empty() && m.title == "SH" && i.type == sim::InstrumentType::Stock) stock = i.code;
            if (futures.empty() && i.type == sim::InstrumentType::Future) futures = m.title + i.code;
        }
    ASSERT_FALSE(stock.empty());
    ASSERT_FALSE(futures.empty());

    // The addresses the detail screen's news panel and profile button form for a stock and a contract.
    const std::string topicBase = base + "/wap/news/stock/SH/" + stock + "/ipad2_";
    const char* topics[] = {"gg", "news", "dl", "kxcwsj", "kxgsgk", "kxgntc", "kxkpqk", "kxcjhb", "kxylyc"};
    for (const char* t : topics) {
        Fetched page = fetch(topicBase + t + ".html");
        EXPECT_EQ(page.status, 200) << t;
        EXPECT_NE(page.body.find("<h1>"), std::string::npos) << t;
    }
    // The page must name this very instrument, so a general page with a heading would not pass.
    EXPECT_NE(fetch(topicBase + "kxgsgk.html").body.find("SH" + stock), std::string::npos);
    // A list topic leads to news items, each one a page.
    auto items = links(fetch(topicBase + "gg.html").body);
    ASSERT_FALSE(items.empty());
    for (const auto& link : items) EXPECT_EQ(fetch(base + link).status, 200) << link;
    EXPECT_EQ(fetch(base + "/wap/news/ssgc/ipad/ipad2_ssgc.html").status, 200);
    Fetched profile = fetch(base + "/market/ipadf10/stkcd/SH" + stock + "/pf/3");
    EXPECT_EQ(profile.status, 200);
    EXPECT_NE(profile.body.find("SH" + stock), std::string::npos);
    EXPECT_EQ(fetch(base + "/market/ipadf10/stkcd/" + futures + "/ed/001/pf/3").status, 200);

    // Each path has one part wrong: an unlisted code, an unknown topic, no topic at all, another
    // number after pf, another number after ed, and an instrument that does not exist.
    for (const std::string& path : std::vector<std::string>
         {std::string("/wap/news/stock/SH/999999/ipad2_gg.html"), "/wap/news/stock/SH/" + stock + "/ipad2_x.html",
          "/wap/news/stock/SH/" + stock, "/market/ipadf10/stkcd/SH" + stock + "/pf/4",
          "/market/ipadf10/stkcd/SH" + stock + "/ed/002/pf/3", "/market/ipadf10/stkcd/XX1/pf/3"})
        EXPECT_EQ(fetch(base + path).status, 404) << path;
}

TEST(NewsPages, NoneUnlessAsked) {
    sim::QuoteSim server;
    // A port of 0 in the result means that no news pages were started, the same sign that
    // startNews turns into an empty address.
    EXPECT_EQ(server.start({}).news, 0);
}
