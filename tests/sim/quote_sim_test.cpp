/*
 * Runs the simulated quote server over real loopback sockets and compares its replies byte by byte
 * with what a client should receive. The fixture starts the server with a fixed seed. A test then
 * sends request frames through a Peer, decodes the replies with Fields, readCodeTable or
 * entriesOf, and compares them with the server's own markets and its logs of requests and writes.
 * Those logs grow while the server runs, so the fault tests note the log size before a request and
 * look at what was added after it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <map>
#include <thread>

#include "sim/quote/quote_sim.h"
#include "test_peer.h"

namespace {

using namespace simtest;
using sim::Fault;
using sim::FaultKind;

// One decoded code-table reply. When bodyLength is zero the frame ends after its header, and the
// fields from plainLength on keep their defaults.
struct CodeTableReply {
    uint8_t tag = 0;
    uint16_t type = 0, attr = 0;
    uint32_t bodyLength = 0, plainLength = 0, crc = 0;
    uint16_t count = 0;
    ns::Data entries;  // as sent (compressed or not)
    bool bad = false;
};

// Splits a frame into a 9-byte header (tag 1, type 2, attribute 2, length 4) and a body that opens
// with 10 fixed bytes (plain length 4, CRC 4, count 2). The entries therefore begin at offset 19.
CodeTableReply readCodeTable(const ns::Data& frame) {
    CodeTableReply r;
    Fields f{frame};
    r.tag = f.u8();
    r.type = f.u16();
    r.attr = f.u16();
    r.bodyLength = f.u32();
    if (r.bodyLength == 0) {
        // A bare header is well formed, but bytes after a declared length of zero are not.
        r.bad = f.bad || !f.atEnd();
        return r;
    }
    r.plainLength = f.u32();
    r.crc = f.u32();
    r.count = f.u16();
    // The min keeps the start iterator inside a frame shorter than 19 bytes; such a frame gives
    // empty entries and is marked bad below.
    r.entries.assign(frame.begin() + long(std::min(frame.size(), size_t(19))), frame.end());
    // The length counts the 10 fixed bytes as well as the entries, so a table without entries has
    // bodyLength 10 and a frame of 19 bytes.
    r.bad = f.bad || frame.size() != 9 + size_t(r.bodyLength);
    return r;
}

struct Entry {
    std::string code, name, pinyin;
};

// Unpacks the entries if needed, checks them against the header's sizes and CRC, and splits them
// into records of three length-prefixed strings. The checks are EXPECTs, so a mismatch is recorded
// and the caller still gets what could be read.
std::vector<Entry> entriesOf(const CodeTableReply& r) {
    ns::Data plain = r.entries;
    if (r.attr & 0x04) {
        plain.assign(r.plainLength, 0);
        // uncompress takes len as the room available and returns the size produced in it, so a
        // table shorter than promised shows up in the comparison below.
        uLongf len = r.plainLength;
        EXPECT_EQ(uncompress(plain.data(), &len, r.entries.data(), uLong(r.entries.size())), Z_OK);
        EXPECT_EQ(len, r.plainLength);
    }
    // The CRC covers the plain bytes, so one check serves compressed and uncompressed tables
    // alike.
    EXPECT_EQ(uint32_t(crc32(0, plain.data(), uInt(plain.size()))), r.crc);
    Fields f{plain};
    std::vector<Entry> out;
    for (int i = 0; i < r.count; ++i) {
        Entry e;
        e.code = f.str();
        e.name = f.str();
        e.pinyin = f.str();
        out.push_back(e);
    }
    // These two checks test count itself: too high a count reads past the end and sets bad, too
    // low a count leaves bytes over.
    EXPECT_FALSE(f.bad);
    EXPECT_TRUE(f.atEnd());
    return out;
}

class QuoteSimTest : public ::testing::Test {
protected:
    sim::QuoteSimPorts start(sim::QuoteSimOptions o = {}) {
        // Overrides a seed set by the caller, so the tests in this fixture all run on the same
        // one.
        o.seed = 11;
        // The ports are kept as well as returned, because a restart must replace the ones the
        // tests connect to.
        return ports = server.start(o);
    }
    const sim::Market& market(const std::string& title) {
        for (const auto& m : server.markets())
            if (m.title == title) return m;
        // An unknown title ends the test with the title as the message.
        throw std::runtime_error(title);
    }
    // The code-table request for these markets, as one write.
    ns::Data codeTables(const std::vector<std::pair<std::string, uint32_t>>& markets) {
        ns::Data out;
        // Tags count up from 1 in request order, which lets a test match replies to markets by
        // tag.
        uint8_t k = 1;
        for (const auto& [title, crc] : markets) {
            ns::Data f = codeTableRequest(k++, title, crc);
            out.insert(out.end(), f.begin(), f.end());
        }
        return out;
    }
    sim::QuoteSim server;
    sim::QuoteSimPorts ports;
};

TEST_F(QuoteSimTest, NavigationAnswersServerListWithPoolAndTradeServers) {
    sim::QuoteSimOptions o;
    o.tradeServers = {"127.0.0.1:9100", "127.0.0.1:9101"};
    o.updateFlag = 1;
    start(o);
    EXPECT_NE(ports.nav, ports.pool);
    Peer nav(ports.nav);
    ns::Data body;
    for (auto s : {"1.00", "0123456789abcdefghi", "ipad"}) {
        std::string t = s;
        body.push_back(uint8_t(t.size()));
        // The high byte of the u16 length is fixed at zero, which holds for strings shorter than
        // 256 bytes.
        body.push_back(0);
        body.insert(body.end(), t.begin(), t.end());
    }
    body.push_back(0);
    nav.send(request(1000, body));
    ns::Data reply = nav.frame();
    Fields f{reply};
    EXPECT_EQ(f.u8(), 0x7B);
    EXPECT_EQ(f.u16(), 1000);
    EXPECT_EQ(f.u16(), 0);
    // The length field leaves out the 7 header bytes.
    EXPECT_EQ(f.u16(), reply.size() - 7);
    ASSERT_EQ(f.u16(), 1);
    EXPECT_EQ(f.str(), "127.0.0.1:" + std::to_string(ports.pool));
    ASSERT_EQ(f.u16(), 2);
    EXPECT_EQ(f.str(), "127.0.0.1:9100");
    EXPECT_EQ(f.str(), "127.0.0.1:9101");
    EXPECT_FALSE(f.str().empty());  // notice
    EXPECT_EQ(f.str(), "1.00");
    EXPECT_EQ(f.str(), "http://127.0.0.1/download");
    EXPECT_EQ(f.u8(), 1);
    EXPECT_EQ(f.u8(), 0);
    EXPECT_TRUE(f.atEnd());
    EXPECT_FALSE(f.bad);

    // The navigation role serves the server list only: other types get an empty body.
    nav.send(request(2937));
    EXPECT_EQ(nav.frame(), (ns::Data{0x7B, 0x79, 0x0B, 0, 0, 0, 0}));
    // An unserved type must not end the connection: the server list is asked for again on the same
    // socket, and the connection count below stays at 1.
    nav.send(request(1000, body));
    EXPECT_EQ(nav.frame()[1], 1000 & 0xFF);
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].type, 2937);
    EXPECT_EQ(seen[1].role, sim::QuoteRole::Navigation);
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(server.connections(sim::QuoteRole::Navigation), 1);
}

// The documented sample reply: one pool server, one trade server, empty notice and address.
TEST(QuoteSimReplies, ServerListSampleBytes) {
    sim::QuoteSimOptions o;
    o.loginNotice = "";
    o.downloadAddress = "";
    std::string pool = "127.0.0.1:9001", trade = "127.0.0.1:9100";
    ns::Data want{0x01, 0x00, 0x0E, 0x00};
    want.insert(want.end(), pool.begin(), pool.end());
    want.insert(want.end(), {0x01, 0x00, 0x0E, 0x00});
    want.insert(want.end(), trade.begin(), trade.end());
    want.insert(want.end(), {0x00, 0x00, 0x04, 0x00, '1', '.', '0', '0', 0x00, 0x00, 0x00, 0x00});
    // The header goes in last because it needs the finished body's size, here 4 + 14 + 4 + 14 + 12
    // = 48, which fits the low length byte.
    want.insert(want.begin(), {0x7B, 0xE8, 0x03, 0x00, 0x00, uint8_t(want.size()), 0x00});
    EXPECT_EQ(sim::serverListReply(o, 9001), want);
}

TEST_F(QuoteSimTest, MerchandiseMenuExtendsTheTitledItemDepthFirst) {
    start();
    Peer pool(ports.pool);
    pool.send(request(2937));
    ns::Data reply = pool.frame();
    Fields f{reply};
    f.pos = 1;
    EXPECT_EQ(f.u16(), 2937);
    // Jumps over the attribute and length to the body, which starts after the 7-byte header.
    f.pos = 7;
    f.u16();
    EXPECT_EQ(f.str(), "期货市场");
    f.u16();
    EXPECT_EQ(f.u8(), 1);
    uint16_t top = f.u16();
    std::vector<std::string> titles;
    std::map<std::string, int> children;
    std::set<int> leafValues;
    // Reads n sibling items, going down into an item's children before its next sibling. The last
    // field has two meanings: with flag 1 it is the number of children that follow, otherwise it
    // is the leaf's own value, which must be unique in the whole menu. Stopping on bad keeps a
    // wrong count from looping over zeros.
    std::function<void(int, const std::string&)> level = [&](int n, const std::string& parent) {
        for (int i = 0; i < n && !f.bad; ++i) {
            std::string t = f.str();
            f.u16();
            uint8_t has = f.u8();
            uint16_t value = f.u16();
            titles.push_back(t);
            if (!parent.empty()) ++children[parent];
            if (has == 1) level(value, t);
            else EXPECT_TRUE(leafValues.insert(value).second) << t;
        }
    };
    level(top, "");
    EXPECT_FALSE(f.bad);
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(top, 5);
    EXPECT_EQ(titles.front(), "中金所");
    EXPECT_EQ(children["中金所"], 7);
    EXPECT_EQ(children["上期所"], 16);
    // This top item is itself a leaf, so it never became a parent key. count is used because
    // operator[] would insert the key.
    EXPECT_EQ(children.count("上海黄金"), 0u);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "螺纹钢"), 1);
    // Leaves under the four top items that have children, plus the one top item that is a leaf: 59
    // in total.
    EXPECT_EQ(leafValues.size(), 7u + 16 + 18 + 17 + 1);
}

TEST_F(QuoteSimTest, CodeTablesOneFramePerMarketInOneWrite) {
    start();
    Peer pool(ports.pool);
    const auto& sh = market("SH");
    // Cached CRC current for SZ; no cache for SH and SC; a market this server lacks.
    pool.send(codeTables({{"SH", 0}, {"SZ", market("SZ").crc}, {"XX", 0}, {"SC", 12345}}));
    std::vector<CodeTableReply> replies;
    // Replies are read in arrival order, and the tag check below proves that this is also request
    // order.
    for (int i = 0; i < 4; ++i) replies.push_back(readCodeTable(pool.frame()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(replies[size_t(i)].tag, i + 1);
        EXPECT_EQ(replies[size_t(i)].type, 2956);
        EXPECT_FALSE(replies[size_t(i)].bad) << i;
    }
    // SH: compressed, the whole table.
    EXPECT_EQ(replies[0].attr, 0x04);
    EXPECT_EQ(replies[0].crc, sh.crc);
    EXPECT_EQ(replies[0].plainLength, sh.table.size());
    auto entries = entriesOf(replies[0]);
    ASSERT_EQ(entries.size(), sh.instruments.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].code, sh.instruments[i].code);
        EXPECT_EQ(entries[i].name, sh.instruments[i].name);
        EXPECT_EQ(entries[i].pinyin, sh.instruments[i].pinyin);
    }
    // SZ: the client's cache is current, so no entries.
    EXPECT_EQ(replies[1].crc, market("SZ").crc);
    EXPECT_EQ(replies[1].count, 0);
    EXPECT_EQ(replies[1].attr, 0);
    // Just the 10 fixed bytes: plain length, CRC and count.
    EXPECT_EQ(replies[1].bodyLength, 10u);
    // XX: an empty table.
    EXPECT_EQ(replies[2].count, 0);
    EXPECT_EQ(replies[2].crc, 0u);
    EXPECT_EQ(replies[2].bodyLength, 10u);
    // SC: a stale cache gets the table.
    EXPECT_EQ(entriesOf(replies[3]).size(), market("SC").instruments.size());

    auto writes = server.writes();
    // Four requests sent together must be answered by a single write, not one write a frame.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].delayMs, 0);
}

TEST_F(QuoteSimTest, UncompressedTablesWhenAsked) {
    sim::QuoteSimOptions o;
    o.compressTables = false;
    start(o);
    Peer pool(ports.pool);
    pool.send(codeTables({{"SF", 0}}));
    auto r = readCodeTable(pool.frame());
    EXPECT_EQ(r.attr, 0);
    // Without compression the entries are the market's table byte for byte, while entriesOf still
    // checks its CRC.
    EXPECT_EQ(r.entries, market("SF").table);
    EXPECT_EQ(entriesOf(r).size(), market("SF").instruments.size());
}

// Fault modes: how a reply of three code-table frames, or a menu, is spoilt.
TEST_F(QuoteSimTest, FaultsCutPaceAndSpoilReplies) {
    start();
    auto tables = codeTables({{"SF", 0}, {"SG", 0}, {"ZC", 0}});
    // The unspoilt reply, fetched before a fault is set, is the baseline for the cases below.
    auto clean = [&] {
        Peer p(ports.pool);
        p.send(tables);
        ns::Data all;
        for (int i = 0; i < 3; ++i) {
            ns::Data f = p.frame();
            all.insert(all.end(), f.begin(), f.end());
        }
        return all;
    }();
    std::vector<size_t> frameSizes;
    for (size_t pos = 0; pos < clean.size();) {
        // Frame size is the 9-byte header plus the little-endian length at offset 5. Three of its
        // four bytes are read, enough for bodies under 16 MiB.
        size_t n = 9 + (size_t(clean[pos + 5]) | size_t(clean[pos + 6]) << 8 | size_t(clean[pos + 7]) << 16);
        frameSizes.push_back(n);
        pos += n;
    }
    ASSERT_EQ(frameSizes.size(), 3u);

    // Sets one fault in place of the earlier ones, sends the request on a new connection, and
    // returns the bytes read with the write steps added since. The byte count must be what the
    // fault yields: asking for more would wait until the peer's deadline.
    auto readsUntil = [&](Fault fault, size_t bytes, const ns::Data& req = {}) {
        server.setFaults({fault});
        size_t before = server.writes().size();
        Peer p(ports.pool);
        p.send(req.empty() ? tables : req);
        ns::Data got = p.read(bytes);
        auto all = server.writes();
        return std::make_pair(got, std::vector<sim::WriteStep>(all.begin() + long(before), all.end()));
    };

    {  // each frame in its own write, paced
        auto [got, steps] = readsUntil({.kind = FaultKind::FramePerWrite, .pauseMs = 30}, clean.size());
        EXPECT_EQ(got, clean);
        ASSERT_EQ(steps.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(steps[i].bytes, frameSizes[i]);
            // The pause lies between frames, so the first has none.
            EXPECT_EQ(steps[i].delayMs, i ? 30 : 0);
        }
    }
    {  // each frame cut inside its header and inside its body
        auto [got, steps] = readsUntil({.kind = FaultKind::SplitFrames, .pauseMs = 5}, clean.size());
        EXPECT_EQ(got, clean);
        // Three frames in three pieces each; frame i owns steps 3i to 3i + 2.
        ASSERT_EQ(steps.size(), 9u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(steps[3 * i].bytes, 4u);  // inside the 9-byte header
            EXPECT_LT(steps[3 * i].bytes + steps[3 * i + 1].bytes, frameSizes[i]);
            EXPECT_GT(steps[3 * i].bytes + steps[3 * i + 1].bytes, 9u);  // inside the body
            EXPECT_EQ(steps[3 * i].bytes + steps[3 * i + 1].bytes + steps[3 * i + 2].bytes, frameSizes[i]);
        }
    }
    {  // delayed
        auto [got, steps] = readsUntil({.kind = FaultKind::Delay, .delayMs = 50}, clean.size());
        EXPECT_EQ(got, clean);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].delayMs, 50);
        EXPECT_EQ(Fault{}.delayMs, 11000);  // by default past the client's 10 s time-out
    }
    {  // empty bodies: three bare 9-byte headers
        // A code-table reply keeps its 9-byte header even when emptied, hence 3 × 9 = 27 bytes.
        auto [got, steps] = readsUntil({.kind = FaultKind::EmptyBody}, 27);
        ASSERT_EQ(got.size(), 27u);
        for (int i = 0; i < 3; ++i) {
            auto r = readCodeTable(ns::Data(got.begin() + 9 * i, got.begin() + 9 * i + 9));
            EXPECT_EQ(r.tag, i + 1);
            EXPECT_EQ(r.bodyLength, 0u);
            EXPECT_FALSE(r.bad);
        }
    }
    {  // a 7-byte header of length 0 for other types
        auto [got, steps] = readsUntil({.kind = FaultKind::EmptyBody, .types = {2937}}, 7, request(2937));
        EXPECT_EQ(got, (ns::Data{0x7B, 0x79, 0x0B, 0, 0, 0, 0}));
    }
    {  // dropped mid-reply: half of the bytes, then the end of the stream
        server.setFaults({{.kind = FaultKind::DropMidReply}});
        Peer p(ports.pool);
        p.send(tables);
        // The stream ends early here, so the test reads up to the close instead of a set number of
        // bytes.
        ns::Data got = p.readToEnd();
        EXPECT_TRUE(p.closed());
        EXPECT_EQ(got, ns::Data(clean.begin(), clean.begin() + long(clean.size() / 2)));
    }
    {  // a first frame whose tag names no market, then the real ones
        auto [got, steps] = readsUntil({.kind = FaultKind::UnknownTag}, clean.size() + frameSizes[0]);
        // The requests used tags 1 to 3, so 4 is the first that matches none of them. Apart from
        // its tag, the extra frame copies the first real one.
        EXPECT_EQ(got[0], 4);
        EXPECT_EQ(ns::Data(got.begin() + 1, got.begin() + long(frameSizes[0])),
                  ns::Data(clean.begin() + 1, clean.begin() + long(frameSizes[0])));
        EXPECT_EQ(ns::Data(got.begin() + long(frameSizes[0]), got.end()), clean);
    }
    {  // damaged zlib streams, headers intact
        auto [got, steps] = readsUntil({.kind = FaultKind::CorruptTable}, clean.size());
        ASSERT_EQ(got.size(), clean.size());
        // The damage keeps sizes unchanged, so the baseline's frame sizes still cut the reply. The
        // step adds frame i's size to pos before i moves on.
        for (size_t pos = 0, i = 0; i < 3; pos += frameSizes[i++]) {
            auto r = readCodeTable(ns::Data(got.begin() + long(pos), got.begin() + long(pos + frameSizes[i])));
            auto want = readCodeTable(ns::Data(clean.begin() + long(pos), clean.begin() + long(pos + frameSizes[i])));
            EXPECT_EQ(r.crc, want.crc);
            EXPECT_EQ(r.count, want.count);
            EXPECT_NE(r.entries, want.entries);
            ns::Data out(r.plainLength);
            uLongf len = r.plainLength;
            EXPECT_NE(uncompress(out.data(), &len, r.entries.data(), uLong(r.entries.size())), Z_OK);
        }
    }
    {  // a chosen tag
        auto [got, steps] = readsUntil({.kind = FaultKind::UnknownTag, .tag = 0x90}, clean.size() + frameSizes[0]);
        EXPECT_EQ(got[0], 0x90);
    }
    {  // the first frame's type, attribute and length bytes flipped, the rest as sent
        auto [got, steps] = readsUntil({.kind = FaultKind::GarbledHeader}, clean.size());
        ASSERT_EQ(got.size(), clean.size());
        ns::Data want = clean;
        // Covers type, attribute and the two low length bytes; for example, type byte 0x8C becomes
        // 0x29. The tag and the two high length bytes stay as they were.
        for (size_t i = 1; i < 7; ++i) want[i] ^= 0xA5;
        EXPECT_EQ(got, want);
    }
    {  // held until the test lets it go, the next reply on the connection behind it
        // The fault matches one code-table reply. The menu is not held itself, but has to wait its
        // turn behind that reply.
        server.setFaults({{.kind = FaultKind::Hold, .types = {2956}, .times = 1}});
        const size_t before = server.writes().size();
        // Both replies queued (bounded by real time, for a failure only).
        auto queued = [&](size_t n) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (server.writes().size() < before + n && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return server.writes().size() == before + n;
        };
        Peer p(ports.pool);
        p.send(tables);
        // Waiting for the first reply to be logged before sending the second request fixes their
        // places in the log at before and before + 1.
        ASSERT_TRUE(queued(1));
        p.send(request(2937));
        ASSERT_TRUE(queued(2));
        const auto steps = server.writes();
        EXPECT_TRUE(steps[before].held);
        EXPECT_EQ(steps[before].bytes, clean.size());
        EXPECT_FALSE(steps[before + 1].held);
        EXPECT_EQ(server.held(), 1u);
        // A short deadline, since silence is the expected result: the menu must not overtake the
        // held tables.
        EXPECT_TRUE(p.read(1, std::chrono::milliseconds(50)).empty());
        server.releaseHeld();
        EXPECT_EQ(p.read(clean.size()), clean);
        EXPECT_EQ(p.frame()[1], 2937 & 0xFF);
        EXPECT_EQ(server.held(), 0u);
    }
    {  // let go before its request came (the server had not read it yet): written at once, never held
        server.setFaults({{.kind = FaultKind::Hold, .types = {2937}, .times = 1}});
        // A release with nothing held yet still counts for the matching reply that comes next.
        server.releaseHeld();
        Peer p(ports.pool);
        p.send(request(2937));
        const ns::Data reply = p.frame();
        // frame returns a short result at its deadline, so the size is asserted before indexing.
        ASSERT_GE(reply.size(), 7u) << "the reply is held";
        EXPECT_EQ(reply[1], 2937 & 0xFF);
        EXPECT_FALSE(server.writes().back().held);
        EXPECT_EQ(server.held(), 0u);
    }
}

TEST_F(QuoteSimTest, FaultsLimitedByTypeAndCount) {
    sim::QuoteSimOptions o;
    // The single use must be spent by the first code-table reply, and not by the menu request that
    // comes before it.
    o.faults = {{.kind = FaultKind::DropMidReply, .types = {2956}, .times = 1}};
    start(o);
    {  // the menu is not a type of the fault
        Peer p(ports.pool);
        p.send(request(2937));
        EXPECT_EQ(p.frame()[1], 2937 & 0xFF);
    }
    {
        Peer p(ports.pool);
        p.send(codeTables({{"SH", 0}}));
        p.readToEnd();
        EXPECT_TRUE(p.closed());
    }
    {  // the next connection gets a whole reply
        Peer p(ports.pool);
        p.send(codeTables({{"SH", 0}}));
        auto r = readCodeTable(p.frame());
        EXPECT_FALSE(r.bad);
        EXPECT_EQ(r.crc, market("SH").crc);
    }
    EXPECT_EQ(server.connections(sim::QuoteRole::Pool), 3);
}

TEST_F(QuoteSimTest, RequestSplitAcrossWritesIsAnsweredOnceWhole) {
    start();
    Peer pool(ports.pool);
    auto req = codeTables({{"DC", 0}, {"SG", 0}});
    // Four bytes end inside the 7-byte request header, so the server does not yet have the body
    // length.
    pool.send(ns::Data(req.begin(), req.begin() + 4));
    // Nothing can be answered before the rest of the first frame: the next reply must be the pair.
    pool.send(ns::Data(req.begin() + 4, req.end()));
    EXPECT_EQ(readCodeTable(pool.frame()).tag, 1);
    EXPECT_EQ(readCodeTable(pool.frame()).tag, 2);
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].tag, 2);
    EXPECT_EQ(seen[1].attr, 4);
    // Two bytes of title and four of cached CRC.
    EXPECT_EQ(seen[1].body.size(), 6u);
}

TEST_F(QuoteSimTest, TypesNotServedGetAnEmptyBody) {
    start();
    Peer pool(ports.pool);
    pool.send(request(2999));
    // The empty reply repeats the requested type: 0xB7, 0x0B is 2999 in little-endian order.
    EXPECT_EQ(pool.frame(), (ns::Data{0x7B, 0xB7, 0x0B, 0, 0, 0, 0}));
    Peer nav(ports.nav);
    nav.send(codeTableRequest(3, "SH", 0));
    // An unserved code-table request still gets the 9-byte header of its type. The request's tag 3
    // comes back, but its attribute 4 does not.
    EXPECT_EQ(nav.frame(), (ns::Data{3, 0x8C, 0x0B, 0, 0, 0, 0, 0, 0}));
}

TEST_F(QuoteSimTest, StopClosesAndKeepsWhatWasSeen) {
    start();
    {
        Peer pool(ports.pool);
        pool.send(request(2937));
        // Reading the reply makes sure the request has been handled before the server stops, so
        // the count below is certain.
        pool.frame();
    }
    server.stop();
    EXPECT_EQ(server.requests().size(), 1u);
    // Nothing listens on the old port any more, so connect fails and the constructor throws.
    EXPECT_THROW(Peer{ports.pool}, std::runtime_error);
    // And it starts again.
    start();
    // Uses the port stored by the second start, which need not equal the first.
    Peer pool(ports.pool);
    pool.send(request(2937));
    EXPECT_EQ(pool.frame()[1], 2937 & 0xFF);
}

}  // namespace
