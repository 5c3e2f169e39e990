// Reassembly of reply frames, fed bytes directly: every place a frame can be cut, which frames answer the
// request in flight, and when a reply is complete.
#include <gtest/gtest.h>

#include "quote/QuoteFrameReader.h"
#include "sim/common/wire.h"

using Result = QuoteFrameReader::Result;

namespace {

ns::Data cat(std::initializer_list<ns::Data> parts) {
    ns::Data out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What a read handed out: the frame bytes and whether they answered the request.
struct Seen {
    ns::Data bytes;
    bool answers;
    bool operator==(const Seen&) const = default;
};

struct Feeder {
    QuoteFrameReader reader;
    std::vector<Seen> seen;
    Result read(const ns::Data& bytes) {
        return reader.read(bytes, [&](const QuoteFrameReader::Frame& f) {
            EXPECT_EQ(f.bytes.size(), (f.type == 2956 ? 9u : 7u) + f.bodyLen);
            seen.push_back({f.bytes, f.answers});
        });
    }
};

ns::Data codeTableRequest(int markets) {
    ns::Data out;
    for (int k = 1; k <= markets; ++k)
        out = cat({out, sim::frame(2956, sim::BodyWriter().u8('S').u8('H').u32(0).take(), 4, uint8_t(k))});
    return out;
}

ns::Data codeTableReply(uint8_t tag, size_t entries) {
    sim::BodyWriter w;
    w.u32(0).u32(7).u16(uint32_t(entries));
    for (size_t i = 0; i < entries; ++i) w.str("60000" + std::to_string(i)).str("名称").str("MC");
    return sim::frame9(2956, w.data(), 0, tag);
}

}  // namespace

TEST(QuoteFrameReader, EveryCutOfAReplyGivesEachFrameOnceWholeAndCompletesAtItsEnd) {
    // Three code-table frames (9-byte headers) answering one request, read in pieces of every size.
    const ns::Data f1 = codeTableReply(1, 2), f2 = codeTableReply(2, 0), f3 = codeTableReply(3, 1);
    const ns::Data reply = cat({f1, f2, f3});
    const std::vector<Seen> whole = {{f1, true}, {f2, true}, {f3, true}};
    for (size_t piece = 1; piece <= reply.size(); ++piece) {
        Feeder f;
        f.reader.expect(codeTableRequest(3));
        for (size_t off = 0; off < reply.size(); off += piece) {
            const size_t n = std::min(piece, reply.size() - off);
            const Result r = f.read(ns::Data(reply.begin() + long(off), reply.begin() + long(off + n)));
            ASSERT_EQ(off + n == reply.size() ? Result::Complete : Result::Incomplete, r) << piece << "@" << off;
        }
        ASSERT_EQ(whole, f.seen) << piece;
        EXPECT_EQ(0u, f.reader.buffered());
    }
    // The same for a plain frame (7-byte header): less than a header is kept and nothing is handed out.
    Feeder f;
    f.reader.expect(sim::frame(2207, {}));
    const ns::Data index = sim::frame(2207, sim::BodyWriter().u16(0).take());
    EXPECT_EQ(Result::Incomplete, f.read(ns::Data(index.begin(), index.begin() + 6)));
    EXPECT_EQ(6u, f.reader.buffered());
    EXPECT_TRUE(f.seen.empty());
    EXPECT_EQ(Result::Complete, f.read(ns::Data(index.begin() + 6, index.end())));
    EXPECT_EQ((std::vector<Seen>{{index, true}}), f.seen);
}

TEST(QuoteFrameReader, OnlyFramesTheRequestStillAwaitsAnswerIt) {
    Feeder f;
    f.reader.expect(codeTableRequest(3));
    EXPECT_EQ(3u, f.reader.awaited());
    const ns::Data stray = sim::frame(2207, {}, 0, 1);  // another message, even with a market's tag
    const ns::Data asked[] = {codeTableReply(1, 0), codeTableReply(2, 0), codeTableReply(3, 0)};
    // Tag 3, a market not asked for, tag 1, tag 1 again, the stray frame: only the first of each market counts.
    EXPECT_EQ(Result::Incomplete,
              f.read(cat({asked[2], codeTableReply(9, 0), asked[0], asked[0], stray})));
    EXPECT_EQ((std::vector<Seen>{{asked[2], true}, {codeTableReply(9, 0), false}, {asked[0], true}, {asked[0], false},
                                 {stray, false}}),
              f.seen);
    EXPECT_EQ(1u, f.reader.awaited());  // the whole read ended on a frame boundary, but market 2 is missing
    EXPECT_EQ(Result::Complete, f.read(asked[1]));

    // With nothing in flight nothing answers, and a read ending on a frame boundary ends the wait.
    f.seen.clear();
    f.reader.expectNothing();
    EXPECT_EQ(Result::Complete, f.read(asked[1]));
    EXPECT_EQ((std::vector<Seen>{{asked[1], false}}), f.seen);
    // A plain request is answered by its message whatever the tag byte; a new request forgets the old one.
    f.seen.clear();
    f.reader.expect(codeTableRequest(2));
    f.reader.expect(sim::frame(2207, {}));
    EXPECT_EQ(Result::Complete, f.read(sim::frame(2207, {}, 0, 0)));
    EXPECT_TRUE(f.seen.at(0).answers);
}

TEST(QuoteFrameReader, AnAbsurdCodeTableLengthIsCorrupt) {
    Feeder f;
    f.reader.expect(codeTableRequest(1));
    EXPECT_EQ(Result::Corrupt, f.read(ns::Data{1, 0x8C, 0x0B, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    EXPECT_TRUE(f.seen.empty());
    // The largest length allowed only waits for its body.
    Feeder g;
    sim::BodyWriter w;
    w.u32(0).u32(0).u16(0);
    ns::Data head = sim::frame9(2956, w.data(), 0, 1);
    const uint32_t max = uint32_t(QuoteFrameReader::kMaxCodeTableBody);
    for (int i = 0; i < 4; ++i) head[5 + i] = uint8_t(max >> (8 * i));
    EXPECT_EQ(Result::Incomplete, g.read(head));
}

// Headers written out byte by byte: tag "{", u16 type, u16 attribute, u16 body length, little-endian (the
// code table: a u32 length and a 9-byte header). A header no frame can have is corrupt as soon as it is in,
// whatever length it announces: waiting for that body would hold every later reply until the read time-out. A
// message type the client does not know is no such header: its body is awaited and the frame ignored.
TEST(QuoteFrameReader, AHeaderNoFrameCanHaveIsCorruptAtOnce) {
    struct Case {
        const char* what;
        ns::Data header;
        Result result;
    } cases[] = {
        // 2940 garbled by a line fault (each byte XOR 0xA5): type 0xAED9, attribute 0xA5A5, length 0xA5A3
        {"garbled dynamic quote", {0x7B, 0xD9, 0xAE, 0xA5, 0xA5, 0xA3, 0xA5}, Result::Corrupt},
        {"attribute bit 0x01", {0x7B, 0x7C, 0x0B, 0x01, 0, 0x10, 0}, Result::Corrupt},
        {"attribute bit 0x100", {0x7B, 0x7C, 0x0B, 0, 0x01, 0x10, 0}, Result::Corrupt},
        {"code table longer than any", {0x01, 0x8C, 0x0B, 0x04, 0, 0xFF, 0xFF, 0xFF, 0xFF}, Result::Corrupt},
        // a header a frame can have: the body is awaited
        {"dynamic quote, coded bit", {0x7B, 0x7C, 0x0B, 0x02, 0, 0x10, 0}, Result::Incomplete},
        {"stray index ticker", {0x7B, 0x9F, 0x08, 0, 0, 0x10, 0}, Result::Incomplete},
        {"the message asked for, no parser", {0x7B, 0xD2, 0x04, 0, 0, 0x10, 0}, Result::Incomplete},  // 1234
        {"a type no parser reads, not asked for", {0x7B, 0x39, 0x30, 0, 0, 0x10, 0}, Result::Incomplete},  // 12345
        {"the same, compressed, longest body", {0x7B, 0x39, 0x30, 0x04, 0, 0xFF, 0xFF}, Result::Incomplete},
    };
    for (const auto& c : cases) {
        Feeder f;
        f.reader.expect(sim::frame(2940, {}));
        f.reader.expect(sim::frame(1234, {}));  // the request in flight
        EXPECT_EQ(c.result, f.read(c.header)) << c.what;
        EXPECT_TRUE(f.seen.empty()) << c.what;
    }
    // A garbled header after a good frame of the same read: the good one is handed out first.
    Feeder f;
    f.reader.expect(sim::frame(2207, {}));
    const ns::Data good = sim::frame(2207, sim::BodyWriter().u16(0).take(), 0, 0x7B);
    EXPECT_EQ(Result::Corrupt, f.read(cat({good, ns::Data{0x7B, 0xDA, 0xAD, 0xA5, 0xA5, 0xA7, 0xA5}})));
    EXPECT_EQ((std::vector<Seen>{{good, true}}), f.seen);
}

// A server that adds a message type: its frames are consumed whole, answer nothing and leave the reply of the
// request in flight to complete as it would without them, wherever they come and however they are cut.
TEST(QuoteFrameReader, AFrameOfATypeTheClientDoesNotKnowIsConsumedAndIgnored) {
    // type 12345 (0x3039), attribute 0, a body of 4 bytes
    const ns::Data unknown = {0x7B, 0x39, 0x30, 0, 0, 0x04, 0, 0xDE, 0xAD, 0xBE, 0xEF};
    const ns::Data index = sim::frame(2207, sim::BodyWriter().u16(0).take());
    {
        Feeder f;
        f.reader.expect(sim::frame(2207, {}));
        EXPECT_EQ(Result::Complete, f.read(cat({unknown, index, unknown})));
        EXPECT_EQ((std::vector<Seen>{{unknown, false}, {index, true}, {unknown, false}}), f.seen);
        EXPECT_EQ(0u, f.reader.buffered());
    }
    {  // cut inside its body: the reply waits for the rest, then completes
        Feeder f;
        f.reader.expect(sim::frame(2207, {}));
        EXPECT_EQ(Result::Incomplete, f.read(ns::Data(unknown.begin(), unknown.begin() + 9)));
        EXPECT_EQ(Result::Incomplete, f.read(ns::Data(unknown.begin() + 9, unknown.end())));
        EXPECT_EQ(Result::Complete, f.read(index));
        EXPECT_EQ((std::vector<Seen>{{unknown, false}, {index, true}}), f.seen);
    }
    {  // with nothing in flight
        Feeder f;
        EXPECT_EQ(Result::Complete, f.read(unknown));
        EXPECT_EQ((std::vector<Seen>{{unknown, false}}), f.seen);
    }
}

TEST(QuoteFrameReader, ClearingDropsFromTheFrontAndStopsAReadInProgress) {
    Feeder f;
    const ns::Data a = sim::frame(2207, {1, 2, 3});
    f.read(ns::Data(a.begin(), a.begin() + 5));
    f.reader.clear(10);  // more than is held: nothing
    EXPECT_EQ(5u, f.reader.buffered());
    f.reader.clear(2);
    EXPECT_EQ(3u, f.reader.buffered());
    f.reader.clear(0);
    EXPECT_EQ(0u, f.reader.buffered());

    // A receiver that empties the buffer while frames are handed out ends the read there.
    QuoteFrameReader r;
    r.expect(cat({sim::frame(2937, {}), sim::frame(2937, {})}));
    int frames = 0;
    r.read(cat({sim::frame(2937, {}), sim::frame(2937, {}), sim::frame(2937, {})}), [&](const auto&) {
        ++frames;
        r.clear(0);
    });
    EXPECT_EQ(1, frames);
    EXPECT_EQ(0u, r.buffered());
}
