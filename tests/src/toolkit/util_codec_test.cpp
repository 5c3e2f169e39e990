#include <gtest/gtest.h>

#include "test_helpers.h"
#include "toolkit/util.h"

using namespace toolkit_test;

TEST(WireCodec, FrameHeaders) {
    ns::Data out;
    const uint8_t body[] = {1, 2, 3};
    Util::MakeNTDataPage(out, 2944, body);
    EXPECT_EQ(out, hex("7B 800B 0000 0300 010203"));

    out.clear();
    Util::MakeCompressNTDataPage(out, 2944, body);
    EXPECT_EQ(out, hex("7B 800B 0200 0300 010203"));

    // Several frames back to back, each with its market position as tag.
    out.clear();
    Util::MakeCompressNTDataPage(out, 2956, {}, 1);
    Util::MakeCompressNTDataPage(out, 2956, body, 2);
    EXPECT_EQ(out, hex("01 8C0B 0400 0000" "02 8C0B 0400 0300 010203"));

    // The length field keeps the low 16 bits of the body size.
    out.clear();
    Util::MakeNTDataPage(out, 1000, ns::Data(65536 + 5, 0));
    EXPECT_EQ(out[5], 5);
    EXPECT_EQ(out[6], 0);
}

TEST(WireCodec, FixedWidthReadersAndSignedness) {
    struct Row {
        const char* bytes;
        int width;  // 1, 2, 3, 4 or 8
        int64_t expected;
    };
    const Row rows[] = {
        {"FF", 1, -1},
        {"7F", 1, 127},
        {"FFFF", 2, -1},
        {"3412", 2, 0x1234},
        {"000080", 3, -8388608},
        {"FFFF7F", 3, 8388607},
        {"FFFFFF", 3, -1},
        {"78563412", 4, 0x12345678},
        {"FFFFFFFF", 4, -1},
        {"0100000000000080", 8, INT64_MIN + 1},
        {"EFCDAB8967452301", 8, 0x0123456789ABCDEF},
    };
    for (const auto& row : rows) {
        auto data = hex(row.bytes);
        int32_t pos = 0;
        int64_t got = row.width == 1   ? Util::ReadByte(data, pos)
                      : row.width == 2 ? Util::ReadShort(data, pos)
                      : row.width == 3 ? Util::ReadInt24(data, pos)
                      : row.width == 4 ? Util::ReadInt(data, pos)
                                       : Util::ReadLongLong(data, pos);
        EXPECT_EQ(got, row.expected) << row.bytes;
        EXPECT_EQ(pos, row.width) << row.bytes;
    }
}

TEST(WireCodec, BoundedNumberIsZeroExtendedAndStopsAtTheEnd) {
    auto data = hex("FFFFFF");
    int32_t pos = 0;
    EXPECT_EQ(Util::ReadNum(data, pos, 1), 255u);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(Util::ReadNum(data, pos, 2), 65535u);
    EXPECT_EQ(pos, 3);

    pos = 0;
    EXPECT_EQ(Util::ReadNum(data, pos, 4), 0u);  // 4 asked, 3 left
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(Util::ReadNum(data, pos, 3), 0xFFFFFFu);
    pos = -1;
    EXPECT_EQ(Util::ReadNum(data, pos, 1), 0u);
    EXPECT_EQ(pos, -1);
}

TEST(WireCodec, WireStrings) {
    struct Row {
        const char* bytes;
        std::optional<std::string> expected;
        int32_t consumed;
    };
    const Row rows[] = {
        {"0000", "", 2},
        {"0080", "", 2},                     // negative length: empty, only the length consumed
        {"FFFF 41", "", 2},
        {"0300 610062", "a", 5},             // ends at the zero byte
        {"0600 E4B8ADE69687", "中文", 8},
        {"0200 C328", std::nullopt, 4},      // not UTF-8: no text at all
        {"0300 EDA080", std::nullopt, 5},    // an encoded surrogate is not UTF-8 either
        {"0300 61 00 FF", "a", 5},           // bytes after the zero do not matter
    };
    for (const auto& row : rows) {
        auto data = hex(row.bytes);
        int32_t pos = 0;
        EXPECT_EQ(Util::ReadString(data, pos), row.expected) << row.bytes;
        EXPECT_EQ(pos, row.consumed) << row.bytes;
    }
}

TEST(WireCodec, WritersRoundTripThroughReaders) {
    ns::Data out;
    Util::WriteByte(out, -2);
    Util::WriteShort(out, 0x12345);  // low 16 bits
    Util::WriteInt(out, -100000);
    Util::WriteString(out, "行情");
    Util::WriteString(out, std::nullopt);
    Util::WriteString(out, "");
    EXPECT_EQ(out, hex("FE 4523 6079FEFF 0600 E8A18CE68385 0000 0000"));

    int32_t pos = 0;
    EXPECT_EQ(Util::ReadByte(out, pos), -2);
    EXPECT_EQ(Util::ReadShort(out, pos), 0x2345);
    EXPECT_EQ(Util::ReadInt(out, pos), -100000);
    EXPECT_EQ(Util::ReadString(out, pos), "行情");
    EXPECT_EQ(Util::ReadString(out, pos), "");
    EXPECT_EQ(Util::ReadString(out, pos), "");
    EXPECT_EQ(pos, int32_t(out.size()));
    EXPECT_FALSE(Util::Overran(out, pos));
}

// Reading past the end must neither touch bytes outside the data nor loop forever: the reader answers 0,
// the position moves past the end and stays there.
TEST(WireCodec, ReadsPastTheEndFailAndStayFailed) {
    auto data = hex("0102 0500 4142");  // a string that claims 5 bytes but has 2
    int32_t pos = 0;
    EXPECT_EQ(Util::ReadShort(data, pos), 0x0201);
    EXPECT_EQ(Util::ReadString(data, pos), std::nullopt);
    EXPECT_TRUE(Util::Overran(data, pos));
    EXPECT_EQ(Util::ReadByte(data, pos), 0);
    EXPECT_EQ(Util::ReadInt(data, pos), 0);
    EXPECT_TRUE(Util::Overran(data, pos));

    for (int width : {1, 2, 3, 4, 8}) {
        auto shortData = hex("0102");
        int32_t p = 1;
        switch (width) {
            case 1: Util::ReadByte(shortData, p); break;
            case 2: Util::ReadShort(shortData, p); break;
            case 3: Util::ReadInt24(shortData, p); break;
            case 4: Util::ReadInt(shortData, p); break;
            default: Util::ReadLongLong(shortData, p); break;
        }
        EXPECT_EQ(Util::Overran(shortData, p), width > 1) << width;
    }

    ns::Data out;
    pos = 0;
    EXPECT_FALSE(Util::ReadBytes(data, out, pos, 7));
    EXPECT_TRUE(out.empty());
    pos = 2;
    EXPECT_TRUE(Util::ReadBytes(data, out, pos, 4));
    EXPECT_EQ(out, hex("05004142"));
    pos = 0;
    EXPECT_FALSE(Util::ReadBytes(data, out, pos, -1));

    pos = -3;  // a negative position is never inside the data
    EXPECT_EQ(Util::ReadByte(data, pos), 0);
    EXPECT_TRUE(Util::Overran(data, pos));
}
