// Writes the fuzzers' seed corpora at build time, one folder per fuzzer under the folder given: the quote
// and trade test servers' replies as their own writers make them, the files the application stores as its
// own writers make them, the HTTP proxy's answers, and the addresses in the news pages. Each seed is laid
// out as its fuzzer reads its input (a leading byte that picks a parser, and so on).
//
//     write_seeds <folder> <source tree>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "sim/common/connect_proxy.h"
#include "sim/common/wire.h"
#include "sim/quote/markets.h"
#include "sim/quote/news_pages.h"
#include "sim/quote/quote_service.h"
#include "sim/quote/quote_sim.h"
#include "sim/trade/account_book.h"
#include "sim/trade/book_reader.h"
#include "sim/trade/trade_packets.h"
#include "sim/trade/trade_sim.h"
#include "trade/TradeDataEngine.h"
#include "trade/WTAccountManager.h"

namespace fs = std::filesystem;

namespace {

fs::path root;

ns::Data bytes(const std::string& s) { return ns::Data(s.begin(), s.end()); }

// One seed: the leading bytes, then the rest.
void put(const std::string& fuzzer, const std::string& name, const ns::Data& head, const ns::Data& rest) {
    fs::create_directories(root / fuzzer);
    std::ofstream out(root / fuzzer / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    out.write(reinterpret_cast<const char*>(rest.data()), std::streamsize(rest.size()));
}
void put(const std::string& fuzzer, const std::string& name, const ns::Data& whole) { put(fuzzer, name, {}, whole); }

ns::Data cat(std::initializer_list<ns::Data> parts) {
    ns::Data out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

ns::Data body(const ns::Data& frame) { return ns::Data(frame.begin() + 7, frame.end()); }

// ---- the quote server

constexpr int64_t kMorning = 1765503000;  // a trading day's morning: prices move, news exists

sim::QuoteSimOptions quoteOptions() {
    sim::QuoteSimOptions o;
    o.marketSize = 12;  // small tables keep the seeds small
    o.clock = [] { return kMorning; };
    o.openSince = kMorning - 3600;
    return o;
}

// A request to the quote server's pool, as the client writes it.
ns::Data ask(const sim::QuoteService& service, uint16_t type, const ns::Data& requestBody, uint16_t attr = 0) {
    return service.answer(sim::QuoteRole::Pool, sim::RequestFrame{sim::kDefaultTag, type, attr, requestBody});
}

void quoteSeeds() {
    const sim::QuoteSimOptions o = quoteOptions();
    const sim::QuoteService service(o, 9001);
    using W = sim::BodyWriter;
    auto code = [](const char* c) { return W().str(c).take(); };
    struct Asked {
        uint16_t type;
        ns::Data body;
        uint16_t attr = 0;
    };
    const std::vector<Asked> asked = {
        {2939, code("SH600000")}, {2940, code("SH600000")}, {2206, code("SH000001")}, {2310, code("OF000001")},
        {2311, code("OF000001")}, {2966, code("SH600000")},
        {2955, W().u16(1).u16(0xFFFF).u8(0).u8(0).u16(0).u16(8).take()},
        {2955, W().u16(106).u16(0xFFFF).u16(2).str("SH600000").str("SZ000001").take()},
        {2938, W().u16(1).u8(0).u8(0).u16(0).u16(8).take()}, {2300, W().u8(0).u8(0).u16(0).u16(8).take()},
        {2301, W().u8(0).u8(0).u16(0).u16(8).take()}, {2207, {}}, {2600, {}},
        {2942, W().str("SH600000").u16(0).take()}, {2942, W().str("SH600000").u16(0).take(), sim::kAttrCoded},
        {2944, W().str("SH600000").u8(7).u32(0).u16(20).take()},
        {2944, W().str("SH600000").u8(7).u32(0).u16(20).take(), sim::kAttrCoded},
        {2929, W().u8('S').u8('H').u8(0).u16(0).u16(8).take()}, {2931, W().str("SH600000").u16(0).u16(8).take()},
        {2932, W().str("SH").u16(0).u16(8).take()}, {2970, W().str("SH600000").u32(0).u16(8).take()},
        {2936, W().u32(0).str("").str("8888").str("123456").take()}, {2908, W().str("").u16(0).str("13800000000").take()},
        {2912, W().u8(0).str("123456").str("8888").take()},
        {1902, W().str("13800000000").str("123456").u8(2).take()}, {1904, code("13800000000")}, {1003, {}},
    };
    const auto messages = QuoteMessages();
    // The leading byte that makes fuzz_quote_messages pick a message, plain or coded.
    auto pickOf = [&](uint16_t type, bool coded) -> int {
        for (size_t i = 0; i < messages.size(); ++i) {
            if (messages[i].type != type) continue;
            for (int p = coded ? 0x80 : 0; p < (coded ? 0xFF : 0x80); ++p)
                if (size_t(p) % messages.size() == i) return p;
        }
        return -1;
    };
    int n = 0;
    for (const auto& a : asked) {
        const ns::Data reply = ask(service, a.type, a.body, a.attr);
        const std::string name = std::to_string(a.type) + "_" + std::to_string(n++);
        const bool coded = a.attr & sim::kAttrCoded;
        if (int pick = pickOf(a.type, coded); pick >= 0 && reply.size() > 7)
            put("fuzz_quote_messages", name, {uint8_t(pick), 0}, body(reply));
        // The wire readers walk the same frames, each under a few of their programs.
        if (n % 3 == 0) put("fuzz_toolkit_codec", name, {uint8_t(n % 8)}, reply);
        if (coded && (a.type == 2942 || a.type == 2944)) {
            const uint8_t minute = a.type == 2942 ? 1 : 0;
            put("fuzz_quote_bitstream", name + "_frame", {uint8_t(minute | 2)}, reply);
            put("fuzz_quote_bitstream", name + "_body", {minute}, body(reply));
        }
    }
    // The server list, the menu and the code tables arrive through the reply reader, cut into chunks.
    const auto markets = sim::makeMarkets(sim::MarketOptions{.seed = o.seed, .marketSize = o.marketSize});
    put("fuzz_quote_readhq", "1000", {0, 63}, sim::serverListReply(o, 9001));
    put("fuzz_quote_readhq", "2937", {1, 5}, sim::merchandiseMenuReply(o.menuTitle, markets));
    ns::Data tables;
    const char* titles[] = {"SH", "SZ", "SC"};
    for (uint8_t k = 1; k <= 3; ++k) {
        ns::Data request = bytes(titles[k - 1]);
        request.insert(request.end(), 4, 0);  // no cached table
        const ns::Data f = sim::codeTableFrame(k, request, markets, k != 2);
        tables.insert(tables.end(), f.begin(), f.end());
    }
    put("fuzz_quote_readhq", "2956", {2 | (2 << 3), 63}, tables);

    // Code tables as the client stores them in Documents/code, by the client's own writer.
    const fs::path documents = root / "documents";
    ns::setDocumentsPath(documents.string());
    ns::setBundlePath((documents / "none").string());
    {
        auto pool = DataPool::create();
        for (const char* t : titles) {
            auto m = std::make_shared<MarketCodeEntry>();
            m->title = t;
            m->value = t;
            pool->IO_NetDataCenter->IO_MktStockCodeLib.push_back(m);
        }
        for (size_t at = 0; at + 9 <= tables.size();) {
            const size_t len = size_t(tables[at + 5]) | size_t(tables[at + 6]) << 8 | size_t(tables[at + 7]) << 16 |
                               size_t(tables[at + 8]) << 24;
            pool->IO_NetDataCenter->ParseMarketStockList(ns::Data(tables.begin() + long(at), tables.begin() + long(at + 9 + len)));
            at += 9 + len;
        }
    }
    for (const auto& f : fs::directory_iterator(documents / "code"))
        put("fuzz_quote_cache", f.path().filename().string(), *ns::readFile(f.path().string()));
    fs::remove_all(documents);
    ns::setDocumentsPath("");
    ns::setBundlePath("");

    // Addresses the news pages link to, as the web screen asks the main frame before loading them.
    const char* pages[] = {"/staticize/index.html", "/wap/news/news/ipad/gncj/1.html",
                           "/wap/news/news/ipad/gncj/2.html", "/wap/news/ssgc/ipad/ipad2_ssgc.html"};
    std::map<std::string, bool> links;
    for (const char* p : pages) {
        auto page = sim::newsPage(service.model(), p);
        if (!page) continue;
        for (size_t at = page->body.find("href=\""); at != std::string::npos; at = page->body.find("href=\"", at + 1)) {
            std::string href = page->body.substr(at + 6, page->body.find('"', at + 6) - at - 6);
            if (href.rfind("http", 0) != 0) {
                const std::string base = p;
                href = href[0] == '/' ? href : base.substr(0, base.rfind('/') + 1) + href;
                href = "http://127.0.0.1:9200" + href;
            }
            links[href] = true;
        }
    }
    // The commands of the provider's pages (the quote service's own pages have none) and a blank page.
    for (const char* c : {"http://localCall/GetSize", "http://localCall/HQLIST?SH000001%26SZ399001",
                          "http://advisor.qel.local/", "http://advisor.qel.local/topic/7", "about:blank"})
        links[c] = true;
    n = 0;
    for (const auto& [url, _] : links) put("fuzz_app_web_commands", "url_" + std::to_string(n++), bytes(url));
}

// ---- the trade server and the stored trade data

ns::Ref<WTAccount> account(const std::string& id, const std::string& type) {
    auto a = std::make_shared<WTAccount>();
    a->accountID = id;
    a->accountType = type;
    a->accountTypeCode = "0";
    a->phoneNumber = sim::trade::kDemoCell;
    a->verifyCode = "4711";
    a->traderName = "示范证券";
    a->departmentName = "营业部";
    a->departmentCode = sim::trade::kDemoBranch;
    return a;
}

void tradeSeeds() {
    sim::TradeSim server;
    const uint16_t port = server.start(sim::TradeSimOptions{});
    // The login reply, with its session head, shareholder accounts and column layouts.
    tradetest::Client login(port);
    login.handshake(sim::trade::kDemoCell, sim::trade::kDemoPhonePassword);
    std::map<int, std::string> replies;
    replies[11101] = login.ask(tradetest::loginText(sim::trade::kDemoAccount, sim::trade::kDemoTradePassword));

    // A reply to each request the client decodes; a few with the arguments that make a full answer.
    tradetest::Trader t(server, port);
    const std::map<int, std::vector<std::pair<std::string, std::string>>> args = {
        {11102, {{"1003", "0"}, {"1036", "600000"}}},
        {11104, {{"1028", ""}, {"1234", "1"}}},
        {11116, {{"1026", "0"}, {"1021", ""}, {"1019", "A100000001"}, {"1003", ""}, {"1036", "600000"},
                 {"1041", "10.00"}, {"1029", "1"}, {"1040", "100"}}},
        {11146, {{"1019", ""}, {"1036", ""}, {"1206", "0"}, {"1277", "25"}}},
    };
    const std::vector<int> decoded = [] {
        std::vector<int> out;
        for (int n : TradeDataEngine::decodedReplies())
            if (TradeDataEngine::decoderOf(n)) out.push_back(n);
        return out;
    }();
    for (int n : TradeDataEngine::decodedReplies()) {
        if (replies.count(n)) continue;
        auto a = args.find(n - 1);
        replies[n] = t.reply(n - 1, a == args.end() ? std::vector<std::pair<std::string, std::string>>{} : a->second);
    }
    const sim::trade::Block16 key = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};  // fuzz_trade_receive's
    const ns::Data handshake = sim::trade::handshakeAccept({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, key, 7);
    ns::Data stream = sim::trade::outerPacket(sim::trade::kTypeHandshake, 5, handshake);
    int seq = 7;
    for (const auto& [n, reply] : replies) {
        if (reply.empty()) continue;
        const std::string name = std::to_string(n);
        for (size_t i = 0; i < decoded.size() && i < 64; ++i)
            if (decoded[i] == n) put("fuzz_trade_decoders", name, {uint8_t(i)}, bytes(reply));
        put("fuzz_trade_dispatch", name, {1}, bytes(reply));
        const std::string prefix = "8=QEL1.0\x01" "21004=";
        if (reply.rfind(prefix, 0) == 0) put("fuzz_trade_dispatch", name + "_tail", {0}, bytes(reply.substr(prefix.size())));
        if (n == 11101 || n == 11103 || n == 11105 || n == 11147) {
            const bool compress = n == 11147;
            put("fuzz_trade_receive", name,
                {0}, sim::trade::outerPacket(sim::trade::kTypeCipher, 5, sim::trade::innerPacket(key, seq++, reply, compress), compress));
            const ns::Data p = sim::trade::outerPacket(sim::trade::kTypeCipher, 5, sim::trade::innerPacket(key, seq++, reply));
            stream.insert(stream.end(), p.begin(), p.end());
        }
    }
    put("fuzz_trade_dispatch", "handshake", {2, 0}, handshake);
    put("fuzz_trade_dispatch", "plain", {2, 1}, bytes(replies[11101]));
    put("fuzz_trade_receive", "stream", {0}, stream);

    // Stored accounts: an account group and an account as the user defaults keep them.
    WTAccountGroup group("示范证券");
    group.phoneNumber = sim::trade::kDemoCell;
    group.verifyCode = "4711";
    group.addAccount(account(sim::trade::kDemoAccount, "深圳A股"));
    group.addAccount(account("A100000001", "上海A股"));
    const ns::Data archivedGroup = ns::archivedData(group).value_or(ns::Data{});
    const ns::Data archivedAccount = ns::archivedData(*account("A100000001", "上海A股")).value_or(ns::Data{});
    put("fuzz_trade_stores", "group", archivedGroup);
    put("fuzz_trade_stores", "account", archivedAccount);
    put("fuzz_foundation_archive", "group", bytes(std::string("WTAccountGroup") + '\0'), archivedGroup);
    put("fuzz_foundation_archive", "account", bytes(std::string("WTAccount") + '\0'), archivedAccount);
    put("fuzz_foundation_archive", "bare", archivedAccount);
    server.stop();
}

// ---- proxies

// The HTTP proxy's answer head to one CONNECT.
std::string proxyAnswer(uint16_t proxyPort, const std::string& request) {
    simtest::Peer p(proxyPort);
    p.send(request);
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ns::Data b = p.read(1);
        if (b.empty()) break;
        head += char(b[0]);
    }
    return head;
}

void proxySeeds() {
    sim::TradeSim target;
    const uint16_t targetPort = target.start(sim::TradeSimOptions{});
    sim::ConnectProxy proxy;
    const uint16_t port = proxy.start({.user = "u", .password = "p:w"});
    const std::string to = "CONNECT 127.0.0.1:" + std::to_string(targetPort);
    const std::vector<std::pair<std::string, std::string>> http = {
        {"ok", proxyAnswer(port, to + " HTTP/1.0\r\nProxy-Authorization: Basic dTpwOnc=\r\n\r\n")},
        {"auth", proxyAnswer(port, to + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")},
        {"bad", proxyAnswer(port, "GET / HTTP/1.1\r\n\r\n")},
    };
    for (const auto& [name, answer] : http) {
        put("fuzz_trade_proxy", "http_" + name, {0}, bytes(answer));
        put("fuzz_quote_proxy", "http_" + name, bytes(answer));
    }
    proxy.stop();
    target.stop();
    // SOCKS answers as the protocols lay them out (no test server speaks SOCKS): granted and refused, by
    // address of each kind, with and without the user name and password step.
    put("fuzz_trade_proxy", "socks4_granted", {1}, {0, 0x5A, 0x1B, 0x59, 127, 0, 0, 1});
    put("fuzz_trade_proxy", "socks4_refused", {1}, {0, 0x5B, 0, 0, 0, 0, 0, 0});
    put("fuzz_trade_proxy", "socks5_ipv4", {2}, {5, 0, 5, 0, 0, 1, 127, 0, 0, 1, 0x1B, 0x59});
    put("fuzz_trade_proxy", "socks5_name", {2 | 4}, cat({{5, 2, 1, 0, 5, 0, 0, 3, 9}, bytes("localhost"), {0x1B, 0x59}}));
    put("fuzz_trade_proxy", "socks5_ipv6", {2}, cat({{5, 0, 5, 0, 0, 4}, ns::Data(16, 0), {0x1B, 0x59}}));
    put("fuzz_trade_proxy", "socks5_refused", {2}, {5, 0xFF});
}

// ---- property lists: the trade configuration as shipped (XML) and as a binary property list, which is how
// the user defaults are stored.
void plistSeeds(const fs::path& source) {
    const std::string config = (source / "resources/res_FuturesHalvora/EntrustTrade/WTConfig.plist").string();
    const auto xml = ns::readFile(config);
    if (!xml) return;
    const auto binary = ns::dataFromPropertyList(ns::propertyListFromData(*xml), ns::PlistFormat::Binary);
    if (!binary) return;
    put("fuzz_foundation_plist", "WTConfig_binary", *binary);
    put("fuzz_trade_stores", "WTConfig_binary", *binary);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: write_seeds <folder> <source tree>\n");
        return 2;
    }
    root = argv[1];
    fs::remove_all(root);
    fs::create_directories(root);
    quoteSeeds();
    tradeSeeds();
    proxySeeds();
    plistSeeds(argv[2]);
    return 0;
}
