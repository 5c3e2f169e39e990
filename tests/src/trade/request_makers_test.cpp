// Every maker of request texts goes one way: a value it writes that holds the field separator 0x01 (which would write
// fields of its own: another account, another function) makes no text, whichever argument holds it and whichever
// maker it is, and so does a session head with such a value; a text the engine would refuse (no function of the
// table, two of them) is not made either. What is not made reads as nothing, so that no caller takes it for a request
// on its way.
#include <set>

#include "trade/WTTradeFunctions.h"
#include "trade_fixture.h"

namespace {

using E = TradeDataEngine;
using Values = std::vector<std::string>;

struct Maker {
    const char* name;
    size_t arguments;  // the text arguments it takes, in order
    std::function<WTRequestText(E&, const Values&)> make;
    std::set<size_t> unwritten = {};  // arguments it does not write into its text (a caller tag, a kind)
};

// One row for each request operation of the engine (and each form of an overloaded one).
std::vector<Maker> makers() {
    return {
        // login, passwords, shareholder accounts, areas and branches, account checks
        {"11100", 11, [](E& e, const Values& v) { return e.request11100(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], 1); }},
        {"11100 with version and device", 11,
         [](E& e, const Values& v) { return e.request11100(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], &v[9], &v[10], 1); }},
        {"11106", 1, [](E& e, const Values& v) { return e.request11106(v[0]); }},
        {"11108", 3, [](E& e, const Values& v) { return e.request11108(v[0], v[1], v[2]); }},
        {"11154", 2, [](E& e, const Values& v) { return e.request11154(v[0], v[1], 1); }},
        {"12010", 2, [](E& e, const Values& v) { return e.request12010(v[0], v[1], 1); }},
        {"12056", 4, [](E& e, const Values& v) { return e.request12056(v[0], v[1], v[2], v[3]); }},
        {"12058", 3, [](E& e, const Values& v) { return e.request12058(v[0], v[1], v[2]); }},
        {"13006", 6, [](E& e, const Values& v) { return e.request13006(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"13008", 4, [](E& e, const Values& v) { return e.request13008(v[0], v[1], v[2], v[3], 1); }},
        {"13010", 6, [](E& e, const Values& v) { return e.request13010(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"12120", 6, [](E& e, const Values& v) { return e.request12120(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"12064", 0, [](E& e, const Values&) { return e.request12064(); }},
        // the phone verification
        {"13028", 2, [](E& e, const Values& v) { return e.request13028(v[0], v[1]); }, {1}},
        {"13054", 1, [](E& e, const Values& v) { return e.request13054(v[0]); }},
        {"13056", 0, [](E& e, const Values&) { return e.request13056(); }},
        {"13064", 1, [](E& e, const Values& v) { return e.request13064(v[0]); }},
        {"13068", 1, [](E& e, const Values& v) { return e.requestCheckCodeSetting(v[0]); }},
        // the favourites: the phone, the account, and two entries of the list
        {"13074", 2, [](E& e, const Values& v) { return e.request13074(v[0], v[1]); }},
        {"13080", 6, [](E& e, const Values& v) { return e.request13080(v[0], v[1], {v[2], v[4]}, {v[3], v[5]}); }},
        // stocks
        {"11102", 2, [](E& e, const Values& v) { return e.request11102(v[0], v[1], 1); }},
        {"11110", 7, [](E& e, const Values& v) { return e.request11110(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 1); }},
        {"11110 with 1026", 8,
         [](E& e, const Values& v) { return e.request11110(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1); }},
        {"11114", 7, [](E& e, const Values& v) { return e.request11114(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
        {"11116", 8, [](E& e, const Values& v) { return e.request11116(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1); }},
        {"12014", 8, [](E& e, const Values& v) { return e.request12014(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1); }},
        {"12020", 6, [](E& e, const Values& v) { return e.request12020(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"12072", 8, [](E& e, const Values& v) { return e.request12072(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }},
        {"11132", 4, [](E& e, const Values& v) { return e.request11132(v[0], v[1], v[2], v[3]); }},
        {"11134", 4, [](E& e, const Values& v) { return e.request11134(v[0], v[1], v[2], v[3]); }},
        {"11136", 4, [](E& e, const Values& v) { return e.request11136(v[0], v[1], v[2], v[3]); }},
        {"11140", 5, [](E& e, const Values& v) { return e.request11140(v[0], v[1], v[2], v[3], v[4]); }},
        {"11142", 7, [](E& e, const Values& v) { return e.request11142(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
        {"11146", 4, [](E& e, const Values& v) { return e.request11146(v[0], v[1], v[2], v[3], 1); }},
        {"11148", 4, [](E& e, const Values& v) { return e.request11148(v[0], v[1], v[2], v[3]); }},
        {"12074", 4, [](E& e, const Values& v) { return e.request12074(v[0], v[1], v[2], v[3]); }},
        // capital, transfers, fund accounts
        {"11104", 2, [](E& e, const Values& v) { return e.request11104(v[0], v[1], 1); }},
        {"11122", 6, [](E& e, const Values& v) { return e.request11122(v[0], v[1], v[2], v[3], v[4], v[5], 1); }},
        {"11124", 6, [](E& e, const Values& v) { return e.request11124(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"11126", 4, [](E& e, const Values& v) { return e.request11126(v[0], v[1], v[2], v[3]); }},
        {"11130", 0, [](E& e, const Values&) { return e.request11130(1); }},
        {"11150", 5, [](E& e, const Values& v) { return e.request11150(v[0], v[1], v[2], v[3], v[4]); }},
        {"12092", 0, [](E& e, const Values&) { return e.request12092(); }},
        {"12094", 5, [](E& e, const Values& v) { return e.request12094(v[0], v[1], v[2], v[3], v[4]); }},
        {"12096", 5, [](E& e, const Values& v) { return e.request12096(v[0], v[1], v[2], v[3], v[4]); }},
        {"12098", 3, [](E& e, const Values& v) { return e.request12098(v[0], v[1], v[2]); }},
        {"12100", 3, [](E& e, const Values& v) { return e.request12100(v[0], v[1], v[2]); }},
        // funds and the risk questionnaire
        {"11900", 6, [](E& e, const Values& v) { return e.request11900(v[0], v[1], v[2], v[3], v[4], v[5], true); }},
        {"11902", 4, [](E& e, const Values& v) { return e.request11902(v[0], v[1], v[2], v[3]); }},
        {"11904", 4, [](E& e, const Values& v) { return e.request11904(v[0], v[1], v[2], v[3], false); }},
        {"11914", 2, [](E& e, const Values& v) { return e.request11914(v[0], v[1]); }},
        {"12018", 7, [](E& e, const Values& v) { return e.request12018(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 1); }},
        {"11906", 3, [](E& e, const Values& v) { return e.request11906(v[0], v[1], v[2], 1); }},
        {"11908", 4, [](E& e, const Values& v) { return e.request11908(v[0], v[1], v[2], v[3], 1); }},
        {"11912", 4, [](E& e, const Values& v) { return e.request11912(v[0], v[1], v[2], v[3]); }},
        {"11916", 3, [](E& e, const Values& v) { return e.request11916(v[0], v[1], v[2], 1); }},
        {"11916 with 1321 and 1395", 5, [](E& e, const Values& v) { return e.request11916(v[0], v[1], v[2], v[3], v[4], 1); }},
        {"11916 plain", 11,
         [](E& e, const Values& v) {
             return e.request11916(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], 1);
         }},
        {"11924", 3, [](E& e, const Values& v) { return e.request11924(v[0], v[1], v[2]); }},
        {"11924 plain", 10,
         [](E& e, const Values& v) { return e.request11924(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], 1); }},
        {"11926", 2, [](E& e, const Values& v) { return e.request11926(v[0], v[1]); }},
        {"11918", 12,
         [](E& e, const Values& v) {
             return e.request11918(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
         }},
        {"12052", 0, [](E& e, const Values&) { return e.request12052(); }},
        {"12068", 3, [](E& e, const Values& v) { return e.request12068(v[0], v[1], v[2]); }},
        {"12076", 2, [](E& e, const Values& v) { return e.request12076(v[0], v[1]); }},
        {"12078", 1, [](E& e, const Values& v) { return e.request12078(v[0]); }, {0}},
        // margin trading
        {"12134", 7, [](E& e, const Values& v) { return e.request12134(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 1); }},
        {"12026", 8, [](E& e, const Values& v) { return e.request12026(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 1); }},
        {"12124", 6, [](E& e, const Values& v) { return e.request12124(v[0], v[1], v[2], v[3], v[4], v[5]); }},
        {"12136", 7, [](E& e, const Values& v) { return e.request12136(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
        {"12150", 5, [](E& e, const Values& v) { return e.request12150(v[0], v[1], v[2], v[3], v[4], 1); }},
        {"12140", 4, [](E& e, const Values& v) { return e.request12140(v[0], v[1], v[2], v[3]); }},
        {"12132", 2, [](E& e, const Values& v) { return e.request12132(v[0], v[1]); }},
        {"12130", 4, [](E& e, const Values& v) { return e.request12130(v[0], v[1], v[2], v[3], 1); }},
        {"12138", 4, [](E& e, const Values& v) { return e.request12138(v[0], v[1], v[2], v[3]); }},
        {"12142", 5, [](E& e, const Values& v) { return e.request12142(v[0], v[1], v[2], v[3], v[4]); }},
        {"12122", 1, [](E& e, const Values& v) { return e.request12122(v[0]); }},
        {"12126", 3, [](E& e, const Values& v) { return e.request12126(v[0], v[1], v[2]); }},
        {"12028", 4, [](E& e, const Values& v) { return e.request12028(v[0], v[1], v[2], v[3]); }},
        {"12050", 4, [](E& e, const Values& v) { return e.request12050(v[0], v[1], v[2], v[3]); }},
        {"12024", 4, [](E& e, const Values& v) { return e.request12024(v[0], v[1], v[2], v[3]); }},
        {"12154", 2, [](E& e, const Values& v) { return e.request12154(v[0], v[1]); }},
        {"12152", 2, [](E& e, const Values& v) { return e.request12152(v[0], v[1]); }},
        {"12144", 4, [](E& e, const Values& v) { return e.request12144(v[0], v[1], v[2], v[3]); }},
        {"13082", 2, [](E& e, const Values& v) { return e.request13082(v[0], v[1]); }},
        {"12146", 7, [](E& e, const Values& v) { return e.request12146(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
        {"12148", 5, [](E& e, const Values& v) { return e.request12148(v[0], v[1], v[2], v[3], v[4]); }},
    };
}

class RequestMakers : public tt::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        logIn();
    }
    void TearDown() override {
        gSession = {};
        EngineTest::TearDown();
    }
    // A session head as a login leaves it; its ticket is one no argument of the table writes.
    static void logIn() {
        wtCopyField(g_head.f21010, sizeof g_head.f21010, "TICKET7");
        wtCopyField(g_head.f1205, sizeof g_head.f1205, "15");
        wtCopyField(g_head.f1207, sizeof g_head.f1207, "S7");
        wtCopyField(g_head.f1203, sizeof g_head.f1203, "13800138000");
        wtCopyField(g_head.f1005, sizeof g_head.f1005, "001");
        wtCopyField(g_head.f1016, sizeof g_head.f1016, "ACC1");
        wtCopyField(g_head.f1030, sizeof g_head.f1030, "pw");
    }
    // The functions the table's makers write with plain values.
    static std::set<int32_t> written(E& e) {
        std::set<int32_t> out;
        for (const Maker& m : makers()) out.insert(wtFunctionOfText(m.make(e, Values(m.arguments, "1")).text()));
        return out;
    }
};

// What would write another account if it went: a field of its own after the separator.
const std::string kInjected = "1\x01" "1016=ACC2";

TEST_F(RequestMakers, AValueWithTheSeparatorMakesNoTextInAnyMaker) {
    for (const Maker& m : makers()) {
        SCOPED_TRACE(m.name);
        const Values plain(m.arguments, "1");
        const WTRequestText made = m.make(*engine, plain);
        ASSERT_TRUE(made);  // the plain values make a text, so that what follows refuses for the separator alone
        for (size_t i = 0; i < m.arguments; ++i) {
            Values v = plain;
            v[i] = kInjected;
            const WTRequestText withSeparator = m.make(*engine, v);
            if (m.unwritten.contains(i)) {
                EXPECT_EQ(withSeparator.text(), made.text()) << "argument " << i;
                continue;
            }
            EXPECT_FALSE(withSeparator) << "argument " << i;
            EXPECT_EQ(withSeparator.text(), "") << "argument " << i;
        }
        // A maker that writes the session head makes nothing of one whose value held the separator.
        if (made.text().find("21010=TICKET7") == std::string::npos) continue;
        wtCopyField(g_head.f1016, sizeof g_head.f1016, "ACC1\x01" "1016=ACC2");
        const WTRequestText underABadHead = m.make(*engine, plain);
        logIn();
        EXPECT_FALSE(underABadHead);
        EXPECT_EQ(underABadHead.text(), "");
    }
    // The table holds a maker of every function the engine writes.
    std::set<int32_t> all;
    for (const WTTradeFunction& f : wtTradeFunctions()) all.insert(f.number);
    EXPECT_EQ(written(*engine), all);
}

// The favourites' upload is not cut to leave out a value with the separator: the list counts whole, and its request
// is refused whole (an upload of what is left would replace the server's list with less than the customer has).
TEST_F(RequestMakers, AFavouritesListWithTheSeparatorIsNotCutForIt) {
    const WTTextList types{"1", "0", "1"}, codes{"600000", "000001", "600001"};
    EXPECT_EQ(E::fit13080("13800138000", "ACC1", types, codes), 3u);
    EXPECT_EQ(E::fit13080(kInjected, "ACC1", types, codes), 3u);
    EXPECT_EQ(E::fit13080("13800138000", "ACC1", types, {"600000\x01" "1036=1", "000001", "600001"}), 3u);
    EXPECT_EQ(E::text13080(kInjected, "ACC1", types, codes, 0), "");
    EXPECT_FALSE(engine->request13080(kInjected, "ACC1", types, codes));
}

// A text the engine would refuse is not made, whoever built it: it names no function, two, a function without a row,
// or (encrypted, which the engine reads up to its first zero byte) one only after a zero byte.
TEST_F(RequestMakers, ATextTheEngineWouldRefuseIsNotMade) {
    struct Case {
        const char* what;
        std::string text;
        bool made;
    };
    const Case cases[] = {
        {"one function of the table", std::string("8=QEL1.0\x01" "21004=11104\x01" "1028=0\x01"), true},
        {"no function", std::string("8=QEL1.0\x01" "1028=0\x01"), false},
        {"a function without a row", std::string("8=QEL1.0\x01" "21004=99999\x01"), false},
        {"two functions", std::string("8=QEL1.0\x01" "21004=11104\x01" "21004=11116\x01"), false},
        {"an empty function", std::string("8=QEL1.0\x01" "21004=\x01"), false},
        {"the function after a zero byte", std::string("8=QEL1.0\x01") + '\0' + "21004=11104\x01", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(WTRequestText::encrypted(c.text, kWTRequestBuffer)), c.made) << c.what;
        if (c.text.find('\0') == std::string::npos) {
            EXPECT_EQ(bool(WTRequestText::plain(c.text, kWTLoginBuffer)), c.made) << c.what << " (plain)";
        }
    }
}

}  // namespace
