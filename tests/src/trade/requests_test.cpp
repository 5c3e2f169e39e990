// Request texts of the trade functions, compared byte for byte: head forms, the special values some
// functions derive from their arguments, caller tags, plain packets and over-long texts.
#include "common/debug_trace.h"
#include "common/engine_wire.h"
#include "trade_fixture.h"

namespace {

using tt::EngineTest;

// Runs the engine's request makers and checks the bytes that end up in the tapped blocks. SetUp
// loads fixed values into the global g_head and H spells the same values out as text, so the two
// must be changed together. A test wraps a maker in a lambda, sendIt passes the result through the
// engine's call, and sent() or sentPlain() recovers the text from the newest tapped block. The
// expected text is pre() plus a head form plus the fields. Because the readers look only at the
// newest block, a test asserts that the send succeeded before it reads; otherwise it would compare
// an earlier request.
class Requests : public EngineTest {
protected:
    std::string H;  // the session head every form A and B request carries
    void SetUp() override {
        EngineTest::SetUp();
        TradeEngineTiming fast;  // no server is registered: give up starting the socket thread at once
        fast.startAttempts = 1;
        fast.restartPauseMs = 1;
        engine->setTiming(fast);
        // g_head is filled field by field after the base SetUp. The tests that compare whole texts
        // expect these values back through H.
        wtCopyField(g_head.f21010, sizeof g_head.f21010, "TK");
        wtCopyField(g_head.f1205, sizeof g_head.f1205, "15");
        wtCopyField(g_head.f1207, sizeof g_head.f1207, "S7");
        wtCopyField(g_head.f1203, sizeof g_head.f1203, "138");
        wtCopyField(g_head.f1005, sizeof g_head.f1005, "001");
        wtCopyField(g_head.f1016, sizeof g_head.f1016, "ACC");
        wtCopyField(g_head.f1030, sizeof g_head.f1030, "pw");
        // Each field ends with the separator and none stands in front, so a form that needs a
        // leading separator adds it itself. The literals are split after each \x01 because a hex
        // escape takes in as many hex digits as follow it: written in one piece, the digits of
        // 21010 would become part of the escape.
        H = "\x01" "21010=TK\x01" "1205=15\x01" "1207=S7\x01" "1203=138\x01" "1005=001\x01" "1016=ACC\x01" "1030=pw\x01";
    }
    void TearDown() override {
        // g_head is global and outlives the fixture, so it is zeroed here; otherwise this session
        // head would carry over into whichever test runs next in the same process.
        std::memset(&g_head, 0, sizeof g_head);
        EngineTest::TearDown();
    }
    // The text of the last encrypted request.
    std::string sent() {
        // Calling back() on an empty vector is undefined, so a marker text is returned instead. It
        // makes a comparison fail with a readable message.
        if (tapped.empty()) return "<nothing sent>";
        auto& block = tapped.back();
        // The request text starts after the first 22 bytes of a block. Here that remainder is
        // still encrypted and is opened with the engine's own session key, while sentPlain() takes
        // the same range as the text itself.
        tt::Bytes body(block.data.begin() + 22, block.data.end());
        auto opened = tt::openInner(WTEngineWireForTests::sessionKey(*engine), body);
        return opened ? opened->second : "<unreadable>";
    }
    std::string sentPlain() {
        if (tapped.empty()) return "<nothing sent>";
        auto& p = tapped.back().data;
        // A plain block has to carry 15 at index 5. The check is non-fatal, so on a mismatch the
        // text is still returned and compared too, and a failure shows both.
        EXPECT_EQ(p[5], 15);
        return std::string(p.begin() + 22, p.end());
    }
    // No separator follows the function number; what comes next is up to the head form. Form A
    // adds a separator and then H, form B adds H directly, and form C adds a separator alone.
    static std::string pre(int fn) { return "8=QEL1.0\x01" "21004=" + std::to_string(fn); }
    // Sends what the operation made through the engine's door, as a confirmed request where its function is a
    // change the customer confirms: the bytes written are then what this file reads.
    uint64_t sendIt(const WTMakeRequest& make) {
        // The maker runs once, up front, because its text is needed to find the function number
        // before the call. The lambda given to the engine returns a copy of this result, so the
        // maker's side effects, such as storing a caller tag, are not repeated.
        const WTRequestText made = make();
        const size_t at = made.text().find("21004=");
        // A text without "21004=", such as one that was refused, gives function 0 instead of
        // reading from a bad offset. The 6 is the length of "21004=".
        const int function = at == std::string::npos ? 0 : std::atoi(made.text().c_str() + at + 6);
        const WTConfirmedFunctions key = WTConfirmedFunctionsForTests::of({function});
        // The key is built for each request but handed over only when wtConfirmedOnly says the
        // function needs it; otherwise the engine gets a null pointer. The key is a local, so it
        // lives just until the call returns.
        return engine->call(nullptr, [&] { return made; }, wtConfirmedOnly(function) ? &key : nullptr);
    }
};

// The function number of each operation is the one its reply table pairs it with, written out here
// rather than taken from the text sent.
TEST_F(Requests, HeadFormsAndFieldOrder) {
    // One request with its expected text. The function number is kept apart from the expected
    // string because pre() puts it in front of the head.
    struct Case {
        int fn;
        std::function<WTRequestText(TradeDataEngine&)> call;
        std::string expected;  // the form, "|", then what follows the head
    };
    // Trailing int arguments, such as the 7 of 11102, are caller tags and do not appear in the
    // text; neither does the "2" of 12078. Requests without fields still differ in how they end:
    // 12092 stops right after the head, while 11130, 12052 and 12078 add one more separator.
    std::vector<Case> cases = {
        {11146, [](auto& e) { return e.request11146("SH1", "600000", "0", "10", 2); },
         "A|1019=SH1\x01" "1036=600000\x01" "1206=0\x01" "1277=10\x01"},
        {11150, [](auto& e) { return e.request11150("20240101", "20240131", "0", "0", "20"); },
         "B|1022=20240101\x01" "1023=20240131\x01" "1028=0\x01" "1206=0\x01" "1277=20\x01"},
        {12058, [](auto& e) { return e.request12058("0", "20", "138"); }, "C|1206=0\x01" "1277=20\x01" "1203=138\x01"},
        {11102, [](auto& e) { return e.request11102("1", "600000", 7); }, "A|1003=1\x01" "1036=600000\x01"},
        {11114, [](auto& e) { return e.request11114("1", "600000", "n", "1", "E9", "SH1", "1"); },
         "B|1212=1\x01" "1036=600000\x01" "1037=n\x01" "1026=1\x01" "1042=E9\x01" "1019=SH1\x01" "1003=1\x01"},
        {11130, [](auto& e) { return e.request11130(3); }, "A|\x01"},
        {12052, [](auto& e) { return e.request12052(); }, "A|\x01"},
        {12092, [](auto& e) { return e.request12092(); }, "B|"},
        {12078, [](auto& e) { return e.request12078("2"); }, "B|\x01"},
        {12076, [](auto& e) { return e.request12076("a", "b"); }, "B|\x01" "1352=a\x01" "1353=b\x01"},
        {11108, [](auto& e) { return e.request11108("0", "old", "new"); }, "B|1349=0\x01" "1031=old\x01" "1033=new\x01"},
        {12122, [](auto& e) { return e.request12122("0"); }, "A|1028=0\x01"},
        {12120, [](auto& e) { return e.request12120("15", "S", "138", "001", "ACC", "pw"); },
         "C|1205=15\x01" "1207=S\x01" "1203=138\x01" "1005=001\x01" "1016=ACC\x01" "1030=pw\x01"},
        {13074, [](auto& e) { return e.request13074("138", "C7"); }, "C|2002=138\x01" "1016=C7\x01"},
        {13008, [](auto& e) { return e.request13008("15", "138", "D", "0", 4); },
         "C|1205=15\x01" "2002=138\x01" "2007=D\x01" "32003=0\x01"},
        {11916, [](auto& e) { return e.request11916("F1", "0", "10", "x", "y", 1); },
         "A|1090=F1\x01" "1206=0\x01" "1277=10\x01" "1321=x\x01" "1395=y\x01"},
        {12064, [](auto& e) { return e.request12064(); },
         "A|1325=18,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,11149,11917,11909,11913,"
         "11907,11927\x01"},
    };
    for (auto& c : cases) {
        // ASSERT ends the test at the first failed send, so sent() is not asked for a block this
        // case did not produce.
        ASSERT_TRUE(sendIt([&] { return c.call(*engine); })) << c.fn;
        size_t bar = c.expected.find('|');
        char form = c.expected[0];
        // For 11102, form A, this gives a separator and H, and the full text is pre(11102),
        // separator, H, then "1003=1" and "1036=600000" each with its separator. For 12058, form
        // C, the head is a lone separator and 1206 follows it at once.
        std::string head = form == 'A' ? "\x01" + H : form == 'B' ? H : std::string("\x01");
        EXPECT_EQ(sent(), pre(c.fn) + head + c.expected.substr(bar + 1)) << c.fn;
    }
}

// Every operation's tags in order, each carrying its argument: arguments are "a", "b", "c"... in
// argument order, so a tag written from the wrong argument or in the wrong place shows.
TEST_F(Requests, TagsFollowTheirArguments) {
    using E = TradeDataEngine;
    // The lambdas below capture these strings by reference, so they have to outlive the loop that
    // runs the cases.
    const std::string a = "a", b = "b", c = "c", d = "d", e = "e", f = "f", g = "g", h = "h", i = "i", j = "j",
                      k = "k", l = "l";
    // The nth tag is expected to hold the nth letter, so a case needs as many tags as string
    // arguments, listed in argument order. A function that drops, reorders or derives a value does
    // not fit this table and is checked in ArgumentDerivedValues.
    struct Case {
        int fn;
        char form;
        std::function<WTRequestText(E&)> call;
        std::vector<std::string> tags;
    };
    // A function number may appear twice where the maker is overloaded: 11110 with seven strings
    // starts at 1021, and with eight it puts 1026 in front, which shifts each later letter by one.
    // Trailing ints are caller tags and get no entry.
    std::vector<Case> cases = {
        {11104, 'A', [&](E& x) { return x.request11104(a, b, 1); }, {"1028", "1234"}},
        {11106, 'B', [&](E& x) { return x.request11106(a); }, {"1032"}},
        {11110, 'A', [&](E& x) { return x.request11110(a, b, c, d, e, f, g, 1); },
         {"1021", "1019", "1003", "1036", "1041", "1078", "1247"}},
        {11110, 'A', [&](E& x) { return x.request11110(a, b, c, d, e, f, g, h, 1); },
         {"1026", "1021", "1019", "1003", "1036", "1041", "1078", "1247"}},
        {11116, 'A', [&](E& x) { return x.request11116(a, b, c, d, e, f, g, h, 1); },
         {"1026", "1021", "1019", "1003", "1036", "1041", "1029", "1040"}},
        {11122, 'A', [&](E& x) { return x.request11122(a, b, c, d, e, f, 1); },
         {"1193", "1186", "1031", "1189", "1192", "1028"}},
        {11124, 'A', [&](E& x) { return x.request11124(a, b, c, d, e, f); },
         {"1186", "1022", "1023", "1206", "1277", "1028"}},
        {11126, 'B', [&](E& x) { return x.request11126(a, b, c, d); }, {"1186", "1031", "1189", "1028"}},
        {11132, 'A', [&](E& x) { return x.request11132(a, b, c, d); }, {"1206", "1277", "1036", "1026"}},
        {11134, 'A', [&](E& x) { return x.request11134(a, b, c, d); }, {"1206", "1277", "1036", "1026"}},
        {11136, 'B', [&](E& x) { return x.request11136(a, b, c, d); }, {"1022", "1023", "1206", "1277"}},
        {11140, 'A', [&](E& x) { return x.request11140(a, b, c, d, e); }, {"1206", "1277", "1217", "1036", "1026"}},
        {11142, 'A', [&](E& x) { return x.request11142(a, b, c, d, e, f, g); },
         {"1022", "1023", "1206", "1277", "1217", "1036", "1026"}},
        {11148, 'A', [&](E& x) { return x.request11148(a, b, c, d); }, {"1022", "1023", "1206", "1277"}},
        {11154, 'B', [&](E& x) { return x.request11154(a, b, 1); }, {"1206", "1277"}},
        {11902, 'B', [&](E& x) { return x.request11902(a, b, c, d); }, {"1090", "1042", "1038", "1092"}},
        {11912, 'A', [&](E& x) { return x.request11912(a, b, c, d); }, {"1022", "1023", "1206", "1277"}},
        {11914, 'B', [&](E& x) { return x.request11914(a, b); }, {"1090", "1096"}},
        {11916, 'A', [&](E& x) { return x.request11916(a, b, c, 1); }, {"1090", "1206", "1277"}},
        {11918, 'B', [&](E& x) { return x.request11918(a, b, c, d, e, f, g, h, i, j, k, l); },
         {"1115", "1031", "1182", "1185", "1290", "2002", "1025", "1293", "1114", "1018", "1184", "1183"}},
        {11924, 'A', [&](E& x) { return x.request11924(a, b, c); }, {"1011", "1206", "1277"}},
        {11926, 'A', [&](E& x) { return x.request11926(a, b); }, {"1206", "1277"}},
        {12010, 'A', [&](E& x) { return x.request12010(a, b, 1); }, {"1208", "1205"}},
        {12014, 'A', [&](E& x) { return x.request12014(a, b, c, d, e, f, g, h, 1); },
         {"1026", "1021", "1019", "1003", "1036", "1213", "1029", "1040"}},
        {12018, 'A', [&](E& x) { return x.request12018(a, b, c, d, e, f, g, 1); },
         {"1026", "1021", "1019", "1003", "1036", "1041", "1040"}},
        {12020, 'B', [&](E& x) { return x.request12020(a, b, c, d, e, f); },
         {"1021", "1019", "1003", "1036", "1041", "1040"}},
        {12056, 'C', [&](E& x) { return x.request12056(a, b, c, d); }, {"1206", "1277", "1203", "1295"}},
        {12072, 'A', [&](E& x) { return x.request12072(a, b, c, d, e, f, g, h); },
         {"1026", "1021", "1019", "1036", "1041", "1040", "1059", "1347"}},
        {12074, 'A', [&](E& x) { return x.request12074(a, b, c, d); }, {"1206", "1277", "1036", "1026"}},
        {13006, 'C', [&](E& x) { return x.request13006(a, b, c, d, e, f); },
         {"2002", "2007", "1021", "1016", "1019", "1005"}},
        {13010, 'C', [&](E& x) { return x.request13010(a, b, c, d, e, f); },
         {"2002", "2007", "1021", "1016", "1019", "1005"}},
        {12068, 'b', [&](E& x) { return x.request12068(a, b, c); }, {"1334", "1333", "1322"}},
        {12096, 'B', [&](E& x) { return x.request12096(a, b, c, d, e); }, {"1028", "1022", "1023", "1206", "1277"}},
        {12098, 'B', [&](E& x) { return x.request12098(a, b, c); }, {"1028", "1206", "1277"}},
        {12094, 'B', [&](E& x) { return x.request12094(a, b, c, d, e); }, {"1405", "1406", "1192", "1028", "1031"}},
        {12100, 'B', [&](E& x) { return x.request12100(a, b, c); }, {"1406", "1028", "1031"}},
        {12026, 'A', [&](E& x) { return x.request12026(a, b, c, d, e, f, g, h, 1); },
         {"1026", "1021", "1019", "1036", "1041", "1040", "1028", "1558"}},
        {12124, 'A', [&](E& x) { return x.request12124(a, b, c, d, e, f); },
         {"1026", "1021", "1019", "1036", "1041", "1028"}},
        {12136, 'A', [&](E& x) { return x.request12136(a, b, c, d, e, f, g); },
         {"1212", "1036", "1037", "1026", "1042", "1019", "1003"}},
        {12140, 'A', [&](E& x) { return x.request12140(a, b, c, d); }, {"1206", "1277", "1036", "1026"}},
        {12132, 'A', [&](E& x) { return x.request12132(a, b); }, {"1028", "1234"}},
        {12130, 'A', [&](E& x) { return x.request12130(a, b, c, d, 1); }, {"1206", "1277", "1036", "1019"}},
        {12138, 'A', [&](E& x) { return x.request12138(a, b, c, d); }, {"1206", "1277", "1036", "1026"}},
        {12142, 'A', [&](E& x) { return x.request12142(a, b, c, d, e); }, {"1206", "1277", "1036", "1026", "1217"}},
        {12126, 'A', [&](E& x) { return x.request12126(a, b, c); }, {"1206", "1277", "1028"}},
        {12028, 'A', [&](E& x) { return x.request12028(a, b, c, d); }, {"1206", "1277", "1036", "1019"}},
        {12050, 'A', [&](E& x) { return x.request12050(a, b, c, d); }, {"1206", "1277", "1036", "1026"}},
        {12024, 'A', [&](E& x) { return x.request12024(a, b, c, d); }, {"1022", "1023", "1206", "1277"}},
        {12154, 'A', [&](E& x) { return x.request12154(a, b); }, {"1206", "1277"}},
        {12152, 'A', [&](E& x) { return x.request12152(a, b); }, {"1206", "1277"}},
        {12144, 'A', [&](E& x) { return x.request12144(a, b, c, d); }, {"1022", "1023", "1206", "1277"}},
        {12150, 'A', [&](E& x) { return x.request12150(a, b, c, d, e, 1); }, {"1026", "1021", "1019", "1036", "1040"}},
        {13082, 'A', [&](E& x) { return x.request13082(a, b); }, {"1206", "1277"}},
        {12146, 'A', [&](E& x) { return x.request12146(a, b, c, d, e, f, g); },
         {"1022", "1023", "1206", "1277", "1217", "1036", "1026"}},
        {12148, 'A', [&](E& x) { return x.request12148(a, b, c, d, e); }, {"1022", "1023", "1206", "1277", "1028"}},
    };
    for (auto& cs : cases) {
        ASSERT_TRUE(sendIt([&] { return cs.call(*engine); })) << cs.fn;
        // form 'b': the head directly, then one empty field.
        std::string head = cs.form == 'A' ? "\x01" + H : cs.form == 'B' ? H : cs.form == 'b' ? H + "\x01" : "\x01";
        std::string expected = pre(cs.fn) + head;
        // The letter is computed from the tag's position: for 11104 the result is "1028=a" then
        // "1234=b", and the twelfth tag of 11918 gets "l". A case whose lambda passes its letters
        // out of order would fail here even if the maker were right.
        for (size_t n = 0; n < cs.tags.size(); ++n) expected += cs.tags[n] + "=" + std::string(1, char('a' + n)) + "\x01";
        EXPECT_EQ(sent(), expected) << cs.fn;
    }
}

TEST_F(Requests, ArgumentDerivedValues) {
    // A fund code of -1 asks for all funds: 1090 is left out.
    ASSERT_TRUE(sendIt([&] { return engine->request11906("-1", "0", "10", 5); }));
    // With "-1" the first field after the head is 1206; with "F1" below, 1090 comes back in front
    // of it.
    EXPECT_EQ(sent(), pre(11906) + "\x01" + H + "1206=0\x01" "1277=10\x01");
    // The last argument, 5, is kept in the engine's member and is absent from the text compared
    // above.
    EXPECT_EQ(engine->TYPE11906, 5);
    ASSERT_TRUE(sendIt([&] { return engine->request11906("F1", "0", "10", 5); }));
    EXPECT_EQ(sent(), pre(11906) + "\x01" + H + "1090=F1\x01" "1206=0\x01" "1277=10\x01");

    // The last argument of 11908 does two things: it is stored in TYPE11908 and it decides 1214.
    // The value 0 gives "1214=1" and the value 2 gives "1214=0".
    ASSERT_TRUE(sendIt([&] { return engine->request11908("a", "b", "0", "10", 0); }));
    // The preceding 1277 field is part of the search, so the place of 1214 is checked as well as
    // its value.
    EXPECT_NE(sent().find("\x01" "1277=10\x01" "1214=1\x01"), std::string::npos);
    ASSERT_TRUE(sendIt([&] { return engine->request11908("a", "b", "0", "10", 2); }));
    EXPECT_NE(sent().find("\x01" "1214=0\x01"), std::string::npos);
    EXPECT_EQ(engine->TYPE11908, 2);

    ASSERT_TRUE(sendIt([&] { return engine->request11900("2", "F1", "100", "0", "1", "R", true); }));
    // The bool becomes a pair of opposite fields: true gives 1396=1 and 1515=0 here, and the false
    // passed to 11904 below gives 1396=0 and 1515=1. The "R" argument comes before the bool in the
    // call, but its field 1583 is written after the pair.
    EXPECT_EQ(sent(), pre(11900) + "\x01" + H +
                          "1088=2\x01" "1090=F1\x01" "1093=100\x01" "1092=0\x01" "1097=1\x01" "1396=1\x01" "1515=0\x01"
                          "1583=R\x01");
    // The first argument, "2", goes out as text in 1088 and is also kept as a number in
    // FundEntrustType.
    EXPECT_EQ(engine->FundEntrustType, 2);
    ASSERT_TRUE(sendIt([&] { return engine->request11904("F1", "F2", "10", "0", false); }));
    EXPECT_NE(sent().find("1396=0\x01" "1515=1\x01"), std::string::npos);

    ASSERT_TRUE(sendIt([&] { return engine->request11116("1", "SH", "A1", "1", "600000", "9.8", "0", "100", 6); }));
    // Two members are set by one call: EntrustType from the first string, "1", and TYPE11116 from
    // the trailing int. The 11122 call below does the same with TransferType and TYPE11122.
    EXPECT_EQ(engine->EntrustType, 1);
    EXPECT_EQ(engine->TYPE11116, 6);
    ASSERT_TRUE(sendIt([&] { return engine->request11122("2", "B1", "fp", "bp", "100", "0", 8); }));
    EXPECT_EQ(engine->TransferType, 2);
    EXPECT_EQ(engine->TYPE11122, 8);

    ASSERT_TRUE(sendIt([&] { return engine->request12078("x"); }));
    // 12078 takes its tag from a string, and one that is not a number is stored as 0. The value
    // "2" is sent afterwards so that a real change of the member is seen too.
    EXPECT_EQ(engine->TYPE12078, 0);
    ASSERT_TRUE(sendIt([&] { return engine->request12078("2"); }));
    EXPECT_EQ(engine->TYPE12078, 2);
    ASSERT_TRUE(sendIt([&] { return engine->request12134("1", "SH", "A1", "1", "600000", "9.8", "100", 3); }));
    EXPECT_EQ(engine->TYPE12134, 3);
    EXPECT_EQ(sent(), pre(12134) + "\x01" + H +
                          "1026=1\x01" "1021=SH\x01" "1019=A1\x01" "1003=1\x01" "1036=600000\x01" "1041=9.8\x01"
                          "1040=100\x01");
}

TEST_F(Requests, SelfListUploadBlock) {
    // The two lists run in parallel: entry n takes its 1003 from the first list and its 1036 from
    // the second. Each entry is enclosed by 21002 and 21003 holding its index from 0, and the
    // block is enclosed by 21000 and 21001 holding the count, which 1289 gives as well.
    ASSERT_TRUE(sendIt([&] { return engine->request13080("138", "C7", {"0", "1"}, {"000001", "600000"}); }));
    EXPECT_EQ(sent(), pre(13080) + "\x01" "2002=138\x01" "1016=C7\x01" "1289=2\x01" "21000=2\x01" "21002=0\x01"
                                   "1003=0\x01" "1036=000001\x01" "21003=0\x01" "21002=1\x01" "1003=1\x01"
                                   "1036=600000\x01" "21003=1\x01" "21001=2\x01");
    ASSERT_TRUE(sendIt([&] { return engine->request13080("138", "C7", {}, {}); }));
    // Empty lists still produce the count and both ends of the block, each with 0, and no entries
    // between them.
    EXPECT_EQ(sent(), pre(13080) + "\x01" "2002=138\x01" "1016=C7\x01" "1289=0\x01" "21000=0\x01" "21001=0\x01");
    // A list too long for one request is refused whole, not cut inside a field.
    WTTextList types(60, "0"), codes(60, "000001");
    // The two sends above left blocks behind, so they are cleared for the emptiness check below to
    // speak for this request alone. Its entries would take 2200 bytes: ten with a one-digit index
    // at 35 bytes and fifty with a two-digit index at 37.
    tapped.clear();
    EXPECT_FALSE(sendIt([&] { return engine->request13080("138", "C7", types, codes); }));
    EXPECT_TRUE(tapped.empty());
}

TEST_F(Requests, VerificationPhaseGoesInClear) {
    ASSERT_TRUE(sendIt([&] { return engine->request13054(""); }));
    // An empty argument does not drop the field: 2002 is still written, with nothing between the
    // equals sign and the separator.
    EXPECT_EQ(sentPlain(), pre(13054) + "\x01" "2002=\x01");
    ASSERT_TRUE(sendIt([&] { return engine->request13056(); }));
    EXPECT_EQ(sentPlain(), pre(13056) + "\x01");
    ASSERT_TRUE(sendIt([&] { return engine->request13064("15"); }));
    EXPECT_EQ(sentPlain(), pre(13064) + "\x01" "1205=15\x01");
    ASSERT_TRUE(sendIt([&] { return engine->requestCheckCodeSetting("2"); }));
    // This maker has no number in its name; its request goes out as function 13068.
    EXPECT_EQ(sentPlain(), pre(13068) + "\x01" "1324=2\x01");
    ASSERT_TRUE(sendIt([&] { return engine->request11924("0", "10", "C", "S7", "15", "138", "001", "ACC", "pw", "TK", 9); }));
    // The overload with ten strings goes out in plain, where the three-string 11924 in the tag
    // table is encrypted with the session head. Here no H is expected: 1207 to 21010 are written
    // from the arguments, in argument order and after the query's own fields.
    EXPECT_EQ(sentPlain(), pre(11924) + "\x01" "1206=0\x01" "1277=10\x01" "1011=C\x01" "1207=S7\x01" "1205=15\x01"
                                        "1203=138\x01" "1005=001\x01" "1016=ACC\x01" "1030=pw\x01" "21010=TK\x01");
    EXPECT_EQ(engine->TYPE11924, 9);
    // The long form of 11916 carries the session fields as its own.
    ASSERT_TRUE(sendIt([&] { return engine->request11916("F1", "C", "0", "10", "S7", "15", "138", "001", "ACC", "pw", "TK", 6); }));
    EXPECT_EQ(sentPlain(), pre(11916) + "\x01" "1090=F1\x01" "1115=C\x01" "1206=0\x01" "1277=10\x01" "1207=S7\x01"
                                        "1205=15\x01" "1203=138\x01" "1005=001\x01" "1016=ACC\x01" "1030=pw\x01"
                                        "21010=TK\x01");
    EXPECT_EQ(engine->SFundCodeType, 6);
    // Six sends have to leave exactly six blocks, so a request that caused an additional packet
    // would fail here.
    EXPECT_EQ(tapped.size(), 6u);
}

// Every value of a tag that carries a password, a check code, verification data or the session ticket
// is masked in the log, in every build: each request that carries one is sent with the secret value
// "S3CR3T" in those places, and the whole log of the call is searched.
TEST_F(Requests, SecretsNeverReachTheLog) {
    using E = TradeDataEngine;
    testsupport::DebugTrace trace;  // the trace is where requests and replies are written out
    const std::string s = "S3CR3T";
    // With the secret in g_head as well, a request that carries the session head has it there even
    // when none of its own arguments is secret. H no longer matches g_head from here on, so this
    // test searches the log and does not compare texts.
    wtCopyField(g_head.f1030, sizeof g_head.f1030, s);
    wtCopyField(g_head.f21010, sizeof g_head.f21010, s);
    // The 11100 variant takes these two by address, so they are named locals that live until the
    // loop is done.
    const std::string version = "1.0", device = "D1";
    // The masked list names the tags that must show up as "=***" in the log of that case. The
    // search for the secret itself covers the whole log, whatever the list holds.
    struct Case {
        const char* what;
        std::function<WTRequestText(E&)> call;
        std::vector<std::string> masked;
    };
    std::vector<Case> cases = {
        {"11100", [&](E& e) { return e.request11100(s, "001", "ACC", "15", "138", "1", "A1", "2", s, "", "1", 0); },
         {"1030", "1324"}},
        {"11100 variant",
         [&](E& e) { return e.request11100(s, "001", "ACC", "15", "138", "1", "A1", "", "1", &version, &device, 0); },
         {"1030"}},
        {"11106", [&](E& e) { return e.request11106(s); }, {"21010", "1030", "1032"}},
        {"11108", [&](E& e) { return e.request11108("0", s, s); }, {"1031", "1033"}},
        {"11122", [&](E& e) { return e.request11122("0", "B1", s, s, "100", "0", 1); }, {"1031", "1189"}},
        {"11126", [&](E& e) { return e.request11126("B1", s, s, "0"); }, {"1031", "1189"}},
        {"11918",
         [&](E& e) { return e.request11918("F", s, "a", "b", "c", "138", "m", "d", "e", "f", "g", "h"); },
         {"1031"}},
        {"12094", [&](E& e) { return e.request12094("A1", "A2", "100", "0", s); }, {"1031"}},
        {"12100", [&](E& e) { return e.request12100("A2", "0", s); }, {"1031"}},
        {"12120", [&](E& e) { return e.request12120("15", "S", "138", "001", "ACC", s); }, {"1030"}},
        {"13006", [&](E& e) { return e.request13006("138", s, "1", "ACC", "A1", "001"); }, {"2007"}},
        {"13008", [&](E& e) { return e.request13008("15", "138", s, "0", 1); }, {"2007"}},
        {"13010", [&](E& e) { return e.request13010("138", s, "1", "ACC", "A1", "001"); }, {"2007"}},
        {"11916 long",
         [&](E& e) { return e.request11916("F", "C", "0", "10", "S7", "15", "138", "001", "ACC", s, s, 1); },
         {"1030", "21010"}},
        {"11924 long",
         [&](E& e) { return e.request11924("0", "10", "C", "S7", "15", "138", "001", "ACC", s, s, 1); },
         {"1030", "21010"}},
        {"13068", [&](E& e) { return e.requestCheckCodeSetting(s); }, {"1324"}},
        {"13065 reply",
         [&](E& e) {
             // A reply is built by hand and given straight to parseC inside the maker, so whatever
             // parsing it logs falls within the captured output. sendIt still needs a request to
             // send, hence the 11104 at the end. The masked list is empty, so this case checks
             // only that the secret is absent.
             std::string t = pre(13065) + "\x01" "2002=138\x01" "2007=" + s + "\x01";
             e.parseC(t.c_str(), t.size(), nullptr);
             return e.request11104("0", "", 0);  // a query with the secret head, masked too
         },
         {}},
    };
    for (auto& c : cases) {
        // Capturing starts before sendIt because the maker runs inside it, and output from making
        // a request counts as much as output from sending it.
        testing::internal::CaptureStderr();
        const bool sentOk = sendIt([&] { return c.call(*engine); }) != 0;
        // The capture is ended before anything is asserted. An ASSERT that left the test with the
        // capture still running would hold back later error output and break the next
        // CaptureStderr.
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(sentOk) << c.what;
        EXPECT_EQ(log.find(s), std::string::npos) << c.what << "\n" << log;
        // Absence of the secret alone would also hold for an empty log, so the masked form has to
        // be found as proof that the tag was written out.
        for (auto& tag : c.masked) EXPECT_NE(log.find(tag + "=***"), std::string::npos) << c.what << " " << tag;
    }
}

TEST_F(Requests, ArgumentsEndAtTheirFirstZeroByte) {
    // The length 8 is given because the constructor from a plain literal would stop at the zero
    // byte itself and the maker would never see the rest. The literal is split so that the digits
    // after \0 are not read as part of an octal escape. Only the "1" reaches 1003, and the
    // embedded "1036=x" does not show up as a field.
    ASSERT_TRUE(sendIt([&] { return engine->request11102(std::string("1\0" "1036=x", 8), "600000", 1); }));
    EXPECT_EQ(sent(), pre(11102) + "\x01" + H + "1003=1\x01" "1036=600000\x01");
}

TEST_F(Requests, OverlongTextsAreRefusedWhole) {
    // A value different from the 2 passed below is stored first, so a tag written before the
    // refusal would be noticed.
    engine->TYPE11146 = 1;
    EXPECT_FALSE(sendIt([&] { return engine->request11146(std::string(1000, '9'), "", "", "", 2); }));
    EXPECT_TRUE(tapped.empty());
    EXPECT_EQ(engine->TYPE11146, 1);  // the caller tag of a refused request is not kept
    // The login-phase texts have 512-byte buffers; 13010 has 1024.
    std::string v(480, '1');
    // The prefix with its separator takes 21 bytes, the 2002 field 486, and the five empty fields
    // 6 each, 537 in total: too long for 512 but within 1024, so the same arguments fail for 13006
    // and pass for 13010.
    EXPECT_FALSE(sendIt([&] { return engine->request13006(v, "", "", "", "", ""); }));
    EXPECT_TRUE(sendIt([&] { return engine->request13010(v, "", "", "", "", ""); }));
    // 13054 has a single field: 21 bytes of prefix and 506 for 2002 make 527, again over 512.
    EXPECT_FALSE(sendIt([&] { return engine->request13054(std::string(500, '1')); }));
}

// A text an operation refuses to make, a value of it or of the session head holding the field separator, reads as
// nothing made, encrypted or plain, so that no caller takes it for a request on its way.
TEST_F(Requests, ATextNotMadeReadsAsNothing) {
    // The makers are called directly, without sendIt, so the checks are on the returned text
    // itself. If the separator were let through, "1016=ACC2" would read as a field of its own.
    // Unlike a zero byte, which cuts the argument short, a separator refuses the whole text.
    EXPECT_FALSE(engine->request11104("0\x01" "1016=ACC2", "", 1));
    EXPECT_FALSE(engine->request13054("138\x01" "1016=ACC2"));
    // The arguments of the next call are harmless, so its refusal can only come from this head
    // value. Changing g_head comes last because requests that carry the head would be refused from
    // here until TearDown clears it.
    wtCopyField(g_head.f1203, sizeof g_head.f1203, "138\x01");
    EXPECT_FALSE(engine->request11104("0", "", 1));
    EXPECT_TRUE(tapped.empty());
}

}  // namespace
