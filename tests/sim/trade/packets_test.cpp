// The server's framing checked against published vectors and an OpenSSL/zlib client of the tests.
#include <gtest/gtest.h>

#include "sim/trade/layouts.h"
#include "sim/trade/trade_packets.h"
#include "sim/trade/trade_text.h"
#include "book_reader.h"
#include "common/gb18030.h"

namespace {

using namespace tradetest;
namespace st = sim::trade;

// Most of these tests call the server's packet and text functions directly and set them against
// the helpers of tradetest: what the server seals the helpers open, and what the helpers seal the
// server opens. The checks follow a message inward to its meaning, from handshake key to encrypted
// inner packet, outer packet and stream, then to the fields of a request and the order they must
// come in. Fixed hex strings pin the key, the accept reply and one inner packet, so an error
// shared by both sides would still show. One test sends its requests to a running server instead.
std::string hexOf(const uint8_t* p, size_t n) {
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

// Sixteen different, rising bytes, so a shifted or reordered copy is visible at once in the hex of
// the accept reply.
const st::Block16 kChallenge = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(TradePackets, HandshakeKeyVector) {
    st::Block16 key = st::sessionKey(kChallenge, "123456", st::Block16{});
    EXPECT_EQ(hexOf(key.data(), 16), "c322043f6def759d498c112057ac8693");
    // The test client's own derivation agrees, so it can serve as the oracle below.
    Block mine = sessionKey(kChallenge, "123456", Block{});
    EXPECT_EQ(hexOf(mine.data(), 16), "c322043f6def759d498c112057ac8693");

    // The 38 bytes are 1 status byte, the 16 bytes of the challenge, another block of 16, the
    // number 77 as four little-endian bytes at 33, and a text that is empty here but for its
    // terminator: 1 + 16 + 16 + 4 + 1.
    ns::Data reply = st::handshakeAccept(kChallenge, key, 77);
    ASSERT_EQ(reply.size(), 38u);
    EXPECT_EQ(reply[0], 1);
    EXPECT_EQ(hexOf(reply.data() + 1, 16), "000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(hexOf(reply.data() + 17, 16), "27e7171b3e9b4075c0baacc31a0b074a");
    EXPECT_EQ(le32(reply, 33), 77u);
    EXPECT_EQ(reply[37], 0);  // empty, terminated text
}

// The first check alone would also pass if the cut came earlier; the second, 99 bytes against 98,
// shows that the 99th byte still counts.
TEST(TradePackets, PasswordIsCutAt99Bytes) {
    std::string p99(99, 'x');
    EXPECT_EQ(st::sessionKey(kChallenge, p99 + "yyy", {}), st::sessionKey(kChallenge, p99, {}));
    EXPECT_NE(st::sessionKey(kChallenge, p99, {}), st::sessionKey(kChallenge, std::string(98, 'x'), {}));
}

using testsupport::iconvGB18030;

TEST(TradePackets, PasswordIsHashedInGB18030) {
    const std::string password = "通讯密码12";
    // If the conversion left the bytes as they were, the two comparisons below could not tell a
    // converted password from a raw one.
    ASSERT_NE(iconvGB18030(password), password);
    Block client{};
    // A client block other than zero, so both derivations must also take that block in alike.
    client[0] = 7;
    st::Block16 key = st::sessionKey(kChallenge, password, st::Block16(client));
    EXPECT_EQ(Block(key), sessionKey(kChallenge, iconvGB18030(password), client));
    EXPECT_NE(Block(key), sessionKey(kChallenge, password, client));
    // 98 bytes and a two-byte character: the character does not fit whole and is left out.
    const std::string x98(98, 'x');
    // 98 + 2 = 100 bytes is one past the limit of 99, so the key must equal that of the 98 letters
    // alone; half a character must not be hashed.
    EXPECT_EQ(Block(st::sessionKey(kChallenge, x98 + "码", {})), sessionKey(kChallenge, x98, Block{}));
}

TEST(TradePackets, InnerPacketVector) {
    // The literals are split after each \x01 because a hex escape takes in every hex digit that
    // follows, and the 2 of 21004 would become part of it.
    const std::string heartbeat = "8=CTRL1.0\x01" "21004=10\x01";
    st::Block16 key = st::sessionKey(kChallenge, "123456", {});
    ns::Data cipher = st::innerPacket(key, 1, heartbeat);
    // The head takes 29 bytes: digest 16, sequence number 4, flags 1, plain length 4, stored
    // length 4. The heartbeat has 19 (13 in hex), and 29 + 19 = 48 is exactly three cipher blocks,
    // so no padding shows in the vector.
    ASSERT_EQ(cipher.size(), 48u);
    ns::Data clear = aes(key, cipher, false);
    EXPECT_EQ(hexOf(clear.data(), clear.size()),
              "4ec8eb9a5fbdabbd81261b450ac70669" "01000000" "00" "13000000" "13000000"
              "383d4354524c312e300132313030343d313001");
    EXPECT_EQ(clear, clearInner(1, heartbeat));

    // The other direction: the tests' client seals with sequence number 9 and the server's code
    // opens it.
    auto opened = st::openInnerPacket(key, aes(key, clearInner(9, heartbeat), true));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->seq, 9);
    EXPECT_EQ(opened->text, heartbeat);
}

TEST(TradePackets, InnerLengthsPadToWholeBlocks) {
    st::Block16 key{};
    // Sizes around the block edges: 3, 19 and 35 fill 32, 48 and 64 bytes exactly with the 29 of
    // the head, 2 needs one byte of padding, and 1000 grows from 1029 to 1040.
    for (size_t n : {0u, 2u, 3u, 19u, 35u, 1000u}) {
        ns::Data p = st::innerPacket(key, 0, std::string(n, 'a'));
        EXPECT_EQ(p.size() % 16, 0u) << n;
        EXPECT_GE(p.size(), 29 + n);
        // Strictly less than one block of padding: a packet that already ends on a block edge must
        // not get a further block.
        EXPECT_LT(p.size(), 29 + n + 16);
    }
}

TEST(TradePackets, CompressedInnerTextInflatesWithZlib) {
    st::Block16 key = st::sessionKey(kChallenge, "pw", {});
    // The long run of one letter gives zlib something to shrink; flag 1 then marks the text as
    // compressed.
    std::string text = "8=QEL1.0\x01" "21004=11101\x01" + std::string(400, 'q');
    Inner in = openInner(key, st::innerPacket(key, 5, text, true));
    EXPECT_TRUE(in.digestOk);
    EXPECT_EQ(in.flags, 1);
    EXPECT_EQ(in.text, text);
    // The same packet through the server's own reader, which has to inflate it as the client's
    // does.
    auto back = st::openInnerPacket(key, st::innerPacket(key, 5, text, true));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, text);
}

TEST(TradePackets, InnerPacketsThatDoNotOpenAreRefused) {
    st::Block16 key = st::sessionKey(kChallenge, "pw", {}), other = st::sessionKey(kChallenge, "px", {});
    std::string text = "8=QEL1.0\x01" "21004=11100\x01";
    // One damaged body and the exact reason it must be refused for, so that a packet refused by
    // the wrong check still fails the test.
    struct Case {
        const char* name;
        ns::Data body;
        st::InnerError error;
    };
    ns::Data good = aes(key, clearInner(1, text), true);
    // The digest covers everything from byte 16 on, so it is computed anew after the length is
    // changed. Otherwise the packet would be refused as BadDigest and the length check would never
    // be reached.
    ns::Data longStored = clearInner(1, text);
    put32(longStored, 25, 1000);  // stored length past the packet
    Block d = md5Of(longStored.data() + 16, longStored.size() - 16);
    std::copy(d.begin(), d.end(), longStored.begin());
    std::vector<Case> cases = {
        {"wrong key", st::innerPacket(other, 1, text), st::InnerError::BadDigest},
        {"not whole blocks", ns::Data(good.begin(), good.end() - 1), st::InnerError::BadLength},
        {"too short", ns::Data(16, 0), st::InnerError::BadLength},
        {"stored length past the end", aes(key, longStored, true), st::InnerError::BadTextLength},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a refusal that sets no reason is not hidden by the reason of the
        // case before.
        st::InnerError e = st::InnerError::None;
        EXPECT_FALSE(st::openInnerPacket(key, c.body, &e)) << c.name;
        EXPECT_EQ(e, c.error) << c.name;
    }
}

TEST(TradePackets, OuterPacketCrcAndCompressionAgainstZlib) {
    ns::Data body = bytes(std::string(300, 'z') + "tail");
    for (bool compress : {false, true}) {
        // The four bytes of the cookie differ, so a wrong byte order in writing it would show.
        ns::Data p = st::outerPacket(15, 0x01020304, body, compress);
        Outer o = parseOuter(p);
        ASSERT_TRUE(o.complete);
        EXPECT_TRUE(o.crcOk);
        EXPECT_EQ(o.compressed, compress ? 1 : 0);
        EXPECT_EQ(o.type, 15);
        EXPECT_EQ(o.cookie, 0x01020304);
        EXPECT_EQ(o.plainLength, body.size());
        EXPECT_EQ(o.body, body);
        EXPECT_EQ(le32(p, 10), 0u);  // sync id
        if (compress) {
            // The head is 22 bytes and the body 304; the run of z must bring the whole below 326.
            EXPECT_LT(p.size(), 22 + body.size());
        }
    }
}

TEST(TradePackets, TakingPacketsOffAStream) {
    // Two whole packets and 10 bytes of a third, fewer than the 22 of a head, lie in one buffer,
    // as a read from a socket may deliver them.
    ns::Data a = outer(15, 7, bytes("first")), b = outer(12, 7, ns::Data(32, 1));
    ns::Data stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), a.begin(), a.begin() + 10);  // an incomplete third

    st::OuterPacket p;
    ASSERT_EQ(st::takeOuterPacket(stream, p), st::TakeResult::Packet);
    EXPECT_TRUE(p.crcOk);
    EXPECT_EQ(p.body, bytes("first"));
    ASSERT_EQ(st::takeOuterPacket(stream, p), st::TakeResult::Packet);
    EXPECT_EQ(p.type, 12);
    // takeOuterPacket removes a packet from the front of the buffer only when it is whole; the 10
    // bytes stay for the next read to complete.
    EXPECT_EQ(st::takeOuterPacket(stream, p), st::TakeResult::NeedMore);
    EXPECT_EQ(stream.size(), 10u);

    ns::Data bad = outer(15, 7, bytes("x"));
    // Byte 22 is the first of the body. A wrong checksum does not stop the framing: the packet is
    // still taken off the buffer, and crcOk leaves the verdict to the caller.
    bad[22] ^= 1;
    ASSERT_EQ(st::takeOuterPacket(bad, p), st::TakeResult::Packet);
    EXPECT_FALSE(p.crcOk);
    EXPECT_TRUE(bad.empty());

    // Only a head, whose length field at 18 claims almost 2 GiB. The answer must be Absurd and not
    // NeedMore, or a reader would go on collecting bytes for a body of that size.
    ns::Data absurd(22, 0);
    put32(absurd, 18, 0x7FFFFFFF);
    EXPECT_EQ(st::takeOuterPacket(absurd, p), st::TakeResult::Absurd);
}

TEST(TradePackets, HandshakeRecordAndRefusal) {
    ns::Data rec = handshakeRecord("券商名称正好二十字节!!", "13800000000");  // cut to its 20 bytes
    // The version lies at 20, right behind the 20 bytes of the broker's name, and the client's
    // block begins at 44. A name that fills its field has no terminator, so its size has to come
    // from the field.
    put32(rec, 20, 5);
    rec[44] = 0xAB;
    auto r = st::parseHandshake(rec);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->broker.size(), 20u);
    EXPECT_EQ(r->version, 5);
    EXPECT_EQ(r->cell, "13800000000");
    EXPECT_EQ(r->clientBlock[0], 0xAB);
    EXPECT_FALSE(st::parseHandshake(ns::Data(63, 0)));

    // The low bit of the first byte tells refusal from acceptance, whose first byte is 1. The text
    // begins at 37 in both replies and ends with a zero byte.
    ns::Data refusal = st::handshakeRefusal("暂停服务");
    EXPECT_EQ(refusal[0] & 1, 0);
    std::string text(reinterpret_cast<const char*>(refusal.data() + 37));
    EXPECT_EQ(text, "21009=暂停服务");
    EXPECT_EQ(refusal.back(), 0);
}

TEST(TradeText, RequestFieldsAndReplies) {
    // The doubled \x01 after the function number is an empty field; the parser must step over it
    // and still find the fields behind it.
    auto q = st::parseRequest("8=QEL1.0\x01" "21004=11146\x01\x01" "21010=T\x01" "1019=A1\x01" "1036=600000\x01");
    EXPECT_TRUE(q.wellFormed);
    EXPECT_FALSE(q.control);
    EXPECT_EQ(q.function, 11146);
    EXPECT_EQ(q.value("21010"), "T");
    EXPECT_EQ(q.value("1036"), "600000");
    EXPECT_EQ(q.find("1037"), nullptr);

    // The value of field 8 marks a control message. Each of the three lines after it breaks one
    // rule: the first tag must be 8, the second 21004, and the function a number to its last
    // character.
    EXPECT_TRUE(st::parseRequest("8=CTRL1.0\x01" "21004=10\x01").control);
    EXPECT_FALSE(st::parseRequest("9=QEL1.0\x01" "21004=1\x01").wellFormed);
    EXPECT_FALSE(st::parseRequest("8=QEL1.0\x01" "21005=1\x01").wellFormed);
    EXPECT_FALSE(st::parseRequest("8=QEL1.0\x01" "21004=1x\x01").wellFormed);

    // The client reads 21004 at offset 9, 21008 right after it and 21009 right after that.
    EXPECT_EQ(st::errorReply(11104, 7, "错误"),
              fields({"8=QEL1.0", "21004=11104", "21008=7", "21009=错误", "1459=7"}));
}

TEST(TradeText, HeadFormsAreToldApart) {
    // The seven fields of the full head. Form A puts an empty field between the function and this
    // head, form B puts the head directly after the function, and form C has no head.
    const std::string head = "21010=T\x01" "1205=15\x01" "1207=\x01" "1203=138\x01" "1005=1\x01" "1016=88\x01" "1030=9\x01";
    const std::string v = "8=QEL1.0\x01" "21004=";
    // plain says that the request came in clear, which can change the rule for the same function:
    // 11916 appears below both ways. follows is the expected verdict.
    struct Case {
        std::string text;
        bool plain;
        bool follows;
    };
    const Case cases[] = {
        {v + "11146\x01\x01" + head + "1019=A\x01" "1036=\x01", false, true},  // A
        {v + "11146\x01" + head + "1019=A\x01", false, false},                 // B for an A function
        {v + "11146\x01\x01\x01" + head, false, false},                         // two empty fields
        {v + "11146\x01\x01" + head + "1552=1\x01" "1036=\x01", false, true},  // the margin head
        {v + "11150\x01" + head + "1022=\x01", false, true},                    // B
        {v + "11150\x01\x01" + head + "1022=\x01", false, false},              // A for a B function
        {v + "11130\x01\x01" + head + "\x01", false, true},                    // A, then an empty field
        {v + "11130\x01\x01" + head, false, false},                            // ... missing
        {v + "12078\x01" + head + "\x01", false, true},                         // B, then an empty field
        {v + "12076\x01" + head + "1352=0\x01", false, false},
        {v + "11146\x01\x01" + head + "\x01" "1019=A\x01", false, false},      // an empty field too many
        {v + "12058\x01" "1206=0\x01" "1277=50\x01", false, true},             // C
        {v + "12058\x01\x01" "1206=0\x01", false, false},
        {v + "12058\x01" + head + "1206=0\x01", false, false},
        {v + "13056\x01", true, true},                                        // C without fields
        {v + "11916\x01" "1090=1\x01" "1115=\x01" "21010=T\x01", true, true},   // the long form, in clear
        {v + "11916\x01\x01" + head + "1090=1\x01", false, true},
        {v + "11146\x01\x01" "21010=T\x01" "1205=15\x01", false, false},       // a head cut short
    };
    for (const auto& c : cases) {
        auto request = st::parseRequest(c.text);
        auto rule = st::headRule(request.function, c.plain);
        ASSERT_TRUE(rule) << c.text;
        EXPECT_EQ(st::followsHeadRule(request, *rule), c.follows) << c.text;
    }
    // A function without a rule gives an empty result, which is not the same as a rule that was
    // broken.
    EXPECT_FALSE(st::headRule(19998, false));
}

TEST(TradeText, AWrongHeadFormIsRefusedLikeABrokersServer) {
    sim::TradeSim server;
    uint16_t port = server.start(sim::TradeSimOptions{});
    Trader t{server, port};
    // The same function and fields are sent twice, so the head form alone decides. A granted
    // request is answered with its number plus one, a refused one with its own number and an
    // error.
    Answer right = t.ask(11104, Head::A, {{"1028", ""}, {"1234", "1"}});
    EXPECT_EQ(right.function, 11105);
    Answer wrong = t.ask(11104, Head::B, {{"1028", ""}, {"1234", "1"}});
    EXPECT_EQ(wrong.function, 11104);
    EXPECT_EQ(wrong.error, "-2");
    EXPECT_FALSE(wrong.message.empty());
    // 11130 needs one more empty field behind the head; without it even form A is refused.
    EXPECT_EQ(t.ask(11130, Head::A, {}).function, 11130);
    EXPECT_EQ(t.ask(11130, Head::AThenEmpty, {}).function, 11131);
}

TEST(TradeText, LayoutsAndRequestedTables) {
    // The first number is a count and not a table. It limits the list, as the third line shows (2
    // of 3 taken), but may also exceed it, as in the second. Numbers without a layout, such as
    // 99999, are kept.
    EXPECT_EQ(st::requestedTables("3,11147,11105,99999"), (std::vector<int>{11147, 11105, 99999}));
    EXPECT_EQ(st::requestedTables("5,11147"), (std::vector<int>{11147}));
    EXPECT_EQ(st::requestedTables("2,11147,11105,11133"), (std::vector<int>{11147, 11105}));
    EXPECT_TRUE(st::requestedTables("").empty());

    const st::TableLayout* l = st::findLayout(11149);
    ASSERT_NE(l, nullptr);
    // The text is the function, the number of columns, then tag=title:; for each column.
    EXPECT_EQ(st::layoutText(*l), "11149,5,1058=配号日期:;1036=证券代码:;1037=证券名称:;1056=起始配号:;1057=配号数量:;");
    // Every table the login asks for has a layout, and every layout tag has four digits.
    for (int fn : st::requestedTables("22,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,"
                                      "11149,11917,11909,11913,11907,11927,12097,12099,12093,13083")) {
        const st::TableLayout* t = st::findLayout(fn);
        ASSERT_NE(t, nullptr) << fn;
        for (const auto& [tag, title] : t->columns) {
            EXPECT_EQ(tag.size(), 4u) << fn;
            // Both characters separate tag and title in the layout text, so a title containing one
            // could not be read back.
            EXPECT_EQ(title.find_first_of(":="), std::string::npos) << fn;
        }
    }
}

}  // namespace
