// Reply decoders, fed whole reply texts through the dispatcher: paged tables in both branches,
// numbered records, layouts, the security record, login-phase lists, self-list, verification, fund,
// multi-bank and margin replies, with the malformed and truncated forms that matter.
#include "trade_fixture.h"

namespace {

using tt::EngineTest;
using Fields = std::vector<std::string>;

// A reply text: the protocol head, the function number and the fields, each ended by 0x01.
std::string reply(int fn, const Fields& fields) {
    // The literal is split after \x01 because a hex escape takes every hex digit that follows it;
    // joined to "21004=" it would swallow the tag's digits. The same split is needed wherever a
    // raw reply text is written by hand below.
    std::string t = "8=QEL1.0\x01" "21004=" + std::to_string(fn) + "\x01";
    // The last field gets its 0x01 too, so a text built here never ends in mid-field. Cases that
    // need a cut-off text pass a raw string to ExplanFixString instead.
    for (auto& f : fields) t += f + "\x01";
    return t;
}

// Record i of a block: its opening marker, its fields and its closing field.
Fields rec(int i, const Fields& fields) {
    // rec(1, {"1036=b"}) gives "21002=1", "1036=b", "21003=1". The index is whatever the caller
    // passes and is not checked against the record's position, which lets a case start a block at
    // 1 or 7.
    Fields r{"21002=" + std::to_string(i)};
    r.insert(r.end(), fields.begin(), fields.end());
    r.push_back("21003=" + std::to_string(i));
    return r;
}

// Joins the parts in the order given, so a call reads like the reply itself: head fields, records,
// then the 21001 end field. Leaving a part out, or changing a number in it, is how the malformed
// forms are made.
Fields cat(std::initializer_list<Fields> parts) {
    Fields all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Gives each test an engine with a recorder attached to its observer. Replies go in as whole texts
// through feed, so choosing the decoder from field 21004 is exercised along with the decoding, and
// results are read back from the engine's public slots.
class Decoders : public EngineTest {
protected:
    std::shared_ptr<tt::Recorder> heard = std::make_shared<tt::Recorder>();
    // The base set-up comes first because attaching the recorder already goes through
    // engine->observer.
    void SetUp() override {
        EngineTest::SetUp();
        engine->observer->attachObserver(heard);
    }
    void TearDown() override {
        // R11103 is reached directly and not through the engine, so it is wiped by hand; otherwise
        // a security record decoded in one test could still be there in the next.
        std::memset(R11103, 0, sizeof R11103);
        EngineTest::TearDown();
    }
    void feed(int fn, const Fields& f) { engine->ExplanFixString(reply(fn, f)); }
};

// Reads slot k of a block cut into 20-byte slots, so slot 3 starts at byte 60. strnlen stops at 20
// bytes, which keeps a slot without a terminating zero from running on into its neighbour.
std::string field(const uint8_t* block, int k) {
    const char* f = reinterpret_cast<const char*>(block) + 20 * k;
    return std::string(f, strnlen(f, 20));
}

// ---- paged tables ------------------------------------------------------------------------------

TEST_F(Decoders, PagedTableFixedColumns) {
    // With no column layout loaded, the values land in named members. The total, 57, comes from
    // 1289 and counts the whole table, while 21000 counts only the two records on this page, so
    // the count and the list size differ by design.
    feed(11147, cat({{"1289=57", "21000=2"},
                     rec(0, {"1036=600000", "1037=A", "1037=B", "1061=100", "1019=SH1", "1099=skip"}),
                     rec(1, {"1036=000001", "1061=", "1019=SZ2"}),
                     {"21001=2"}}));
    EXPECT_EQ(engine->CGMXCOUNT, 57);
    ASSERT_EQ(engine->CGMX11146.size(), 2u);
    auto& r0 = *engine->CGMX11146[0];
    EXPECT_EQ(r0.str1036, "600000");
    EXPECT_EQ(r0.str1037, "B");  // the last value of a tag wins
    EXPECT_EQ(r0.str1061, "100");
    EXPECT_FALSE(r0.WTHead);
    EXPECT_EQ(engine->CGMX11146[1]->str1061, "");  // an empty value is a text, not a missing one
    EXPECT_FALSE(engine->CGMX11146[1]->str1037);
    // The GFCX slots follow the last record that carries the tag: the empty 1061 of record 1
    // replaces the "100" of record 0.
    EXPECT_EQ(engine->GFCX1061, "");
    EXPECT_EQ(engine->GFCX1019, "SZ2");
    // Observers hear one notification for the reply, not one for each record.
    EXPECT_EQ(heard->c, std::vector<int>{11147});
}

TEST_F(Decoders, PagedTableMalformedAndShortBlocks) {
    // Each case gives the expected total and the expected number of records separately, because
    // the two are decided apart: "total, no block" sets the total to 4 and still yields no
    // records.
    struct Case {
        const char* name;
        Fields fields;
        int32_t count;
        size_t records;
    } cases[] = {
        {"no total", {"21000=1", "21002=0", "1036=1", "21003=0", "21001=1"}, 9, 0},
        {"total, no block", {"1289=4", "9999=x"}, 4, 0},
        {"zero records", {"1289=3", "21000=0", "21001=0"}, 3, 0},
        {"count beyond the text, no end field", cat({{"1289=5", "21000=5"}, rec(0, {"1036=a"}), rec(1, {"1036=b"})}), 5,
         2},
        {"count beyond the records, end field", cat({{"1289=5", "21000=5"}, rec(0, {"1036=a"}), {"21001=1"}}), 5, 1},
        {"record holding the end field is dropped",
         cat({{"1289=2", "21000=2"}, rec(0, {"1036=a"}), {"21002=1", "1036=b", "21001=2"}}), 2, 1},
        {"index out of order is accepted", cat({{"1289=1", "21000=1"}, rec(7, {"1036=a"}), {"21001=1"}}), 1, 1},
        {"huge count", cat({{"1289=1", "21000=2147483647"}, rec(0, {"1036=a"})}), 1, 1},
    };
    for (auto& c : cases) {
        // No case carries a total of 9, so a 9 afterwards means the count was left alone, as
        // happens when 1289 is missing.
        engine->DRWTCOUNT = 9;
        // One old record is planted so that a list which was not emptied shows up: "no total" must
        // end with 0 records, and a decoder that appended would end with one too many in every
        // case.
        engine->DRWT11134 = {std::make_shared<EntrustTableList>()};
        feed(11135, c.fields);
        EXPECT_EQ(engine->DRWTCOUNT, c.count) << c.name;
        EXPECT_EQ(engine->DRWT11134.size(), c.records) << c.name;
    }
}

TEST_F(Decoders, PagedTableColumnLayoutBranch) {
    // A non-empty header list for the reply number switches the decoder to the layout branch,
    // where tags and values go into the parallel lists WTHead and WTField and the named members
    // stay unset. Values are cut at a fixed offset of five characters: "1036=600000" gives
    // "600000", but "21005=x" gives "=x".
    engine->Headers11135 = {"代码", "名称"};
    feed(11135, cat({{"1289=1", "21000=1"}, rec(0, {"1036=600000", "1037=名", "21005=x"}), {"21001=1"}}));
    ASSERT_EQ(engine->DRWT11134.size(), 1u);
    auto& r = *engine->DRWT11134[0];
    EXPECT_FALSE(r.str1036);
    EXPECT_EQ(r.WTHead, (WTTextList{"1036", "1037", "21005"}));
    EXPECT_EQ(r.WTField, (WTTextList{"600000", "名", "=x"}));  // values start after the four-digit tag
}

TEST_F(Decoders, TransferRecordsReadToTheEndField) {
    // The block declares two records but holds three before its end field. 11125 reads on to 21001
    // and keeps all three, while 11133, given the same fields, stops at the declared two.
    Fields three = cat({{"1289=3", "21000=2"}, rec(0, {"1042=a"}), rec(1, {"1042=b"}), rec(2, {"1042=c"}), {"21001=3"}});
    feed(11125, three);
    ASSERT_EQ(engine->ZZCX11124.size(), 3u);
    EXPECT_EQ(engine->ZZCX11124[2]->str1042, "c");
    feed(11133, three);
    EXPECT_EQ(engine->JYCD11132.size(), 2u);
    engine->Headers11125 = {"x"};  // the layout branch keeps to the count
    feed(11125, three);
    EXPECT_EQ(engine->ZZCX11124.size(), 2u);
}

TEST_F(Decoders, FundInformationTextSlots) {
    // The old text is planted to show that it is replaced. Each text slot keeps the last value met
    // anywhere in the reply: 1089 comes from record 0 and 1094 from record 1, and a tag found in
    // neither, such as 1091, reads as empty.
    engine->Str1043 = "old";
    feed(11917, cat({{"1289=2", "21000=2"}, rec(0, {"1090=F1", "1089=C1", "1043=s1"}),
                     rec(1, {"1090=F2", "1094=1.2", "1123=0"}), {"21001=2"}}));
    ASSERT_EQ(engine->JJXX11917.size(), 2u);
    EXPECT_EQ(engine->Str1089, "C1");
    EXPECT_EQ(engine->Str1094, "1.2");
    EXPECT_EQ(engine->Str1043, "s1");
    EXPECT_FALSE(engine->JJXX11917[0]->str1043);  // 1043 goes to the slot only
    EXPECT_EQ(engine->Str1091, "");
}

// Every table reply reaches its own list and count: one record, kept tags in the fixed branch.
TEST_F(Decoders, EveryTableReplyFillsItsOwnSlots) {
    using E = TradeDataEngine;
    struct Case {
        int fn;
        std::function<size_t(E&)> size;
        std::function<int32_t(E&)> count;
    };
// The lists hold different record types, so no single pointer-to-member type could cover them.
// Wrapping each access in a lambda gives all rows the same two signatures.
#define WT_CASE(fn, list, count) {fn, [](E& x) { return x.list.size(); }, [](E& x) { return x.count; }}
    std::vector<Case> cases = {
        WT_CASE(11125, ZZCX11124, ZZCXCOUNT),   WT_CASE(11133, JYCD11132, JYCDCOUNT),
        WT_CASE(11135, DRWT11134, DRWTCOUNT),   WT_CASE(11137, LSWT11136, LSWTCOUNT),
        WT_CASE(11141, DRCJ11140, DRCJCOUNT),   WT_CASE(11143, LSCJ11142, LSCJCOUNT),
        WT_CASE(11147, CGMX11146, CGMXCOUNT),   WT_CASE(11149, XGPH11148, COUNT11149),
        WT_CASE(11151, ZJLS11150, ZJLSCOUNT),   WT_CASE(11907, FUHO11906, COUNT11907),
        WT_CASE(11909, JJDR11908, COUNT11909),  WT_CASE(11913, JJCJ11912, JJLSCOUNT),
        WT_CASE(11917, JJXX11917, JJXXCOUNT),   WT_CASE(11927, KHCX11926, KHCXCOUNT),
        WT_CASE(12075, GFZR12074, GFZRCOUNT),   WT_CASE(12097, LSZJ12097, COUNT12097),
        WT_CASE(12099, DRDB12099, COUNT12099),  WT_CASE(12025, NSMU12024, COUNT12024),
        WT_CASE(12029, NSMU12028, COUNT12028),  WT_CASE(12051, NSMU12050, COUNT12050),
        WT_CASE(12127, NSMU12126, COUNT12126),  WT_CASE(12131, NSMU12130, COUNT12130),
        WT_CASE(12139, NSMU12138, COUNT12138),  WT_CASE(12141, NSMU12140, COUNT12140),
        WT_CASE(12143, NSMU12142, COUNT12142),  WT_CASE(12145, NSMU12144, COUNT12144),
        WT_CASE(12147, NSMU12146, COUNT12146),  WT_CASE(12149, NSMU12148, COUNT12148),
        WT_CASE(12153, NSMU12152, COUNT12152),  WT_CASE(12155, NSMU12154, COUNT12154),
        WT_CASE(13083, NSMU13082, COUNT13082),
    };
#undef WT_CASE
    for (auto& c : cases) {
        // The function number doubles as the total. As the numbers are all different, a count
        // written into another reply's slot cannot pass for the right one: after 11125, ZZCXCOUNT
        // has to be 11125.
        feed(c.fn, cat({{"1289=" + std::to_string(c.fn), "21000=1"}, rec(0, {"1036=600000"}), {"21001=1"}}));
        EXPECT_EQ(c.size(*engine), 1u) << c.fn;
        EXPECT_EQ(c.count(*engine), c.fn) << c.fn;
    }
}

// ---- numbered records --------------------------------------------------------------------------

TEST_F(Decoders, CapitalRecords) {
    // This reply has no 1289 total; its records are read by number, starting from 0. ZJYE1078
    // follows the last record, hence "7" and not "100.5".
    feed(11105, cat({{"21000=2"}, rec(0, {"1028=0", "1078=100.5", "1064=x"}), rec(1, {"1028=1", "1078=7"}),
                     {"21001=2"}}));
    ASSERT_EQ(engine->ZCCX11104.size(), 2u);
    EXPECT_EQ(engine->ZCCX11104[0]->str1078, "100.5");
    EXPECT_FALSE(engine->ZCCX11104[0]->str1064);  // not a capital tag of this reply
    EXPECT_EQ(engine->ZJYE1078, "7");
    // A first record numbered 1 gives nothing; a missing second record keeps the first.
    feed(11105, cat({{"21000=1"}, rec(1, {"1078=1"})}));
    EXPECT_TRUE(engine->ZCCX11104.empty());
    EXPECT_EQ(engine->ZJYE1078, "");
    feed(11105, cat({{"21000=2"}, rec(0, {"1078=3"}), {"21001=1"}}));
    EXPECT_EQ(engine->ZCCX11104.size(), 1u);
    // Once a layout is loaded, the 1078 value goes only into the generic record, and ZJYE1078
    // reads empty even though the tag is in the reply.
    engine->Headers11105 = {"t"};
    feed(11105, cat({{"21000=1"}, rec(0, {"1078=3"})}));
    EXPECT_EQ(engine->ZJYE1078, "");
    ASSERT_EQ(engine->ZCCX11104.size(), 1u);
    EXPECT_EQ(engine->ZCCX11104[0]->WTHead, WTTextList{"1078"});
}

TEST_F(Decoders, SingleResults) {
    // A pointer to member lets one loop check many slots. 11901 is listed twice because it fills
    // two slots from two different tags.
    struct Case {
        int fn;
        std::string TradeDataEngine::*slot;
        const char* tag;
    } cases[] = {
        {11107, &TradeDataEngine::XGMM1208, "1208"}, {11111, &TradeDataEngine::Str1061, "1061"},
        {11115, &TradeDataEngine::WTCD1208, "1208"}, {11117, &TradeDataEngine::GPWT1042, "1042"},
        {11123, &TradeDataEngine::YZZZ1208, "1208"}, {11127, &TradeDataEngine::YHYE1194, "1194"},
        {11901, &TradeDataEngine::KFJJ1042, "1042"}, {11901, &TradeDataEngine::KFJJ1208, "1208"},
        {11903, &TradeDataEngine::NSS11903, "1208"},  {11915, &TradeDataEngine::FHFS1208, "1208"},
        {11919, &TradeDataEngine::JJKH1042, "1042"},  {12015, &TradeDataEngine::RETURN12015_1042, "1042"},
        {12019, &TradeDataEngine::CNJJ1042, "1042"}, {12021, &TradeDataEngine::QZXQ1042, "1042"},
        {12073, &TradeDataEngine::GFZRWT1042, "1042"}, {11109, &TradeDataEngine::STR11109, "1208"},
        {12095, &TradeDataEngine::ZJDB1208, "1208"}, {12101, &TradeDataEngine::ZJGJ1208, "1208"},
        {12121, &TradeDataEngine::STR12121, "1208"}, {12135, &TradeDataEngine::Fun12134No1042, "1042"},
        {12027, &TradeDataEngine::Fun12026No1042, "1042"},
        {12137, &TradeDataEngine::Fun12136No1208, "1208"},
        {12151, &TradeDataEngine::Fun12150No1042, "1042"},
    };
    for (auto& c : cases) {
        std::string t = c.tag;
        // The tag comes second in record 1, behind an unrelated field, so it has to be found by
        // its number and not by its place. The later record wins, giving "second".
        feed(c.fn, cat({{"21000=2"}, rec(0, {t + "=first"}), rec(1, {"9999=x", t + "=second"}), {"21001=2"}}));
        EXPECT_EQ((*engine).*c.slot, "second") << c.fn;
        // A reply without the tag clears it: an earlier order's number is never shown as this one's.
        feed(c.fn, cat({{"21000=1"}, rec(0, {"9999=x"}), {"21001=1"}}));
        EXPECT_EQ((*engine).*c.slot, "") << c.fn;
        (*engine).*c.slot = "before";
        feed(c.fn, cat({{"21000=1"}, rec(1, {t + "=late"})}));  // not numbered from 0: nothing is read
        // The slot was already empty after the previous reply, so "before" was planted first; only
        // a real reset can turn it into an empty text here.
        EXPECT_EQ((*engine).*c.slot, "") << c.fn;
    }
    // 11905 resets to no value at all.
    engine->JJZH1396 = "x";
    feed(11905, cat({{"21000=1"}, rec(0, {"1208=ok"}), {"21001=1"}}));
    EXPECT_FALSE(engine->JJZH1396);
    EXPECT_EQ(engine->JJZH1208, "ok");
    // 12125: one of its two tags present.
    feed(12125, cat({{"21000=1"}, rec(0, {"1462=5"}), {"21001=1"}}));
    EXPECT_EQ(engine->Fun12124No1462, "5");
    EXPECT_EQ(engine->Fun12124No1568, "");
}

TEST_F(Decoders, CustomerData) {
    // A customer field the reply does not carry ends with no value at all, neither the old text
    // nor an empty one, unlike most of the single-result slots above.
    engine->KHZL1025 = "old";
    feed(12053, cat({{"21000=1"}, rec(0, {"1018=Zhang", "2002=13800138000", "1182=addr"}), {"21001=1"}}));
    EXPECT_EQ(engine->KHZL1018, "Zhang");
    EXPECT_EQ(engine->KHZL2002, "13800138000");
    EXPECT_EQ(engine->KHZL1182, "addr");
    EXPECT_FALSE(engine->KHZL1025);
}

// ---- column layouts ----------------------------------------------------------------------------

TEST_F(Decoders, ColumnLayoutReply) {
    engine->Headers11147 = {"stale"};
    engine->Headers12141 = {"margin"};  // not one of this reply's tables
    // Each value names a target reply, then a number, then columns written tag=title and ended by
    // ":;". The title starts after the first "=", so "1037=名=称" keeps its second one. Two entries
    // for 11135 add up across records to 1036, 1037, 1040, and the unknown target 99999 is passed
    // over.
    feed(12065, cat({{"21000=2"},
                     rec(0, {"1325=11135,2,1036=代码:;1037=名=称:;", "1326=99999,1,1=x:;",
                             "1327=11105,1,1078=可用:;"}),
                     rec(1, {"1325=11135,1,1040=数量:;", "1328=11147,3,1036=a:;1037"}),
                     {"21001=2"}}));
    EXPECT_EQ(engine->fields11135, (WTTextList{"1036", "1037", "1040"}));
    EXPECT_EQ(engine->Headers11135, (WTTextList{"代码", "名=称", "数量"}));
    EXPECT_EQ(engine->fields11105, WTTextList{"1078"});
    EXPECT_EQ(engine->Headers11147, WTTextList{"a"});  // a malformed column ends its layout
    EXPECT_EQ(engine->Headers12141, WTTextList{"margin"});
    // A layout reply with no records still clears the layouts it governs, which sends those tables
    // back to their named members.
    feed(12065, {"21000=0", "21001=0"});
    EXPECT_TRUE(engine->Headers11135.empty());
    EXPECT_TRUE(engine->fields11105.empty());
}

// ---- security record ---------------------------------------------------------------------------

TEST_F(Decoders, SecurityRecord) {
    // Nineteen characters are the longest text that fits a 20-byte slot with its terminating zero;
    // forty are enough to fill the next slot as well if nothing cuts them.
    std::string nineteen(19, 'n'), long_(40, 'L');
    feed(11103, cat({{"21000=2"},
                     rec(0, {"1021=SH", "1003=1", "1037=" + nineteen, "1159=bad", "1160=4.4", "1161=5.5",
                             "1036=600000"}),
                     rec(1, {"1181=" + long_, "1021=SZ", "1166=900"}),
                     {"21001=2"}}));
    // Both records write into the same block: 1021 from record 1 replaces "SH", while 1003, which
    // only record 0 carries, stays.
    EXPECT_EQ(field(R11103, 0), "SZ");
    EXPECT_EQ(field(R11103, 1), "1");
    EXPECT_EQ(field(R11103, 4), nineteen);
    EXPECT_EQ(field(R11103, 10), "4.4");
    EXPECT_EQ(field(R11103, 11), "5.5");
    EXPECT_EQ(field(R11103, 2), std::string(19, 'L'));  // cut to its field
    // Slot 2 starts at byte 40, so an uncut copy of 40 characters would cover bytes 40 to 79,
    // which is all of slot 3.
    EXPECT_EQ(field(R11103, 3), "");                     // the next field untouched
    EXPECT_EQ(field(R11103, 26), "900");
    // Zero records still wipe the whole block, so no earlier security remains readable.
    feed(11103, {"21000=0", "21001=0"});
    EXPECT_TRUE(std::all_of(std::begin(R11103), std::end(R11103), [](uint8_t b) { return b == 0; }));
}

// ---- login-phase replies and value lists -------------------------------------------------------

TEST_F(Decoders, AreaAndBranchLists) {
    Fields areas = cat({rec(0, {"1295=01", "1296=北京"}), rec(1, {"1295=02", "1296=上海"}), rec(2, {"1295=03"}),
                        {"21001=3"}});
    feed(12059, cat({{"1289=3", "21000=3"}, areas}));
    EXPECT_EQ(engine->Array1295, (WTTextList{"01", "02", "03"}));
    EXPECT_EQ(engine->Array1296, (WTTextList{"北京", "上海"}));  // a record without a name adds no name
    // Here the total and the record count may come in either order; the fund company list further
    // down is stricter.
    feed(12059, cat({{"21000=3", "1289=3"}, areas}));
    EXPECT_EQ(engine->Array1295, (WTTextList{"01", "02", "03"}));
    // A declared count of 50 is only an upper limit; reading ends with the three records present.
    feed(12059, cat({{"1289=50", "21000=50"}, areas}));
    EXPECT_EQ(engine->Array1295.size(), 3u);

    Fields branches{"1289=120", "21000=120"};
    for (int i = 0; i < 120; ++i) {
        auto r = rec(i, {"1005=" + std::to_string(i), "1006=b" + std::to_string(i)});
        branches.insert(branches.end(), r.begin(), r.end());
    }
    branches.push_back("21001=120");
    // Both lists are capped at 100 entries, so of the branches numbered 0 to 119 the last one kept
    // is b99.
    feed(12057, branches);
    EXPECT_EQ(engine->DepartArray1005.size(), 100u);
    ASSERT_FALSE(engine->Array1006.empty());
    EXPECT_EQ(engine->Array1006.back(), "b99");
}

TEST_F(Decoders, ShareholderAndFundCompanyLists) {
    feed(11155, cat({{"1289=2", "21000=2"}, rec(0, {"1019=A1", "1021=1"}), rec(1, {"1019=B2", "1021=2"}), {"21001=2"}}));
    EXPECT_EQ(engine->GDYD1019, (WTTextList{"A1", "B2"}));
    EXPECT_EQ(engine->GDYD1021, (WTTextList{"1", "2"}));
    feed(11925, cat({{"1289=1", "21000=1"}, rec(0, {"1089=C1", "1115=X"}), {"21001=1"}}));
    EXPECT_EQ(engine->Array1089, WTTextList{"C1"});
    EXPECT_EQ(engine->Array1115, WTTextList{"X"});
    // For 11925 the order matters: with 21000 ahead of 1289 nothing is read, and the earlier "C1"
    // is cleared as well.
    feed(11925, cat({{"21000=1", "1289=1"}, rec(0, {"1089=C1"}), {"21001=1"}}));
    EXPECT_TRUE(engine->Array1089.empty());
}

TEST_F(Decoders, AccountTypesAndVerificationMessage) {
    // Every occurrence of the tag is collected, so record 0 adds both "1" and "2"; in the paged
    // tables a repeated tag keeps only its last value.
    feed(12011, cat({{"21000=2"}, rec(0, {"1021=1", "1021=2"}), rec(1, {"1021=3"}), {"21001=2"}}));
    EXPECT_EQ(engine->NSMA12011, (WTTextList{"1", "2", "3"}));
    feed(13029, {"1208=请输入验证码"});
    EXPECT_EQ(engine->NSS13029, "请输入验证码");
    // The text stops inside a tag, with no closing 0x01. The message is emptied and the previous
    // prompt does not stay.
    engine->ExplanFixString("8=QEL1.0\x01" "21004=13029\x01" "12");
    EXPECT_EQ(engine->NSS13029, "");
}

// ---- self-list ---------------------------------------------------------------------------------

TEST_F(Decoders, SelfListDownloadAndUploadResult) {
    // 1003 selects the market prefix: 0 gives "SZ", 1 gives "SH". Any other value, such as 2 here,
    // leaves an empty entry, so the list still has one entry per record.
    feed(13075, cat({{"21000=3"}, rec(0, {"1003=0", "1036=000001"}), rec(1, {"1003=1", "1036=600000"}),
                     rec(2, {"1003=2", "1036=x"}), {"21001=3"}}));
    EXPECT_EQ(engine->DemandArray, (WTTextList{"SZ000001", "SH600000", ""}));
    feed(13075, cat({{"21000=3"}, rec(0, {"1003=0", "1036=000001"}), rec(1, {"1003=1", "1036=600000"}), {"21001=2"}}));
    EXPECT_EQ(engine->DemandArray.size(), 2u);
    feed(13081, {"1208=1"});
    EXPECT_EQ(engine->RETURN13081_1208, "1");
    feed(13081, {"21208=1"});  // a tag ending in 1208 is another tag
    EXPECT_EQ(engine->RETURN13081_1208, "");
}

// ---- verification ------------------------------------------------------------------------------

TEST_F(Decoders, VerificationReplies) {
    feed(13055, {"2007=ABCD"});
    EXPECT_EQ(engine->STR13055, "ABCD");
    // Another field ahead of 2007 leaves the slot empty, although the value itself is present.
    feed(13055, {"1208=x", "2007=ABCD"});
    EXPECT_EQ(engine->STR13055, "");

    // The text is read as name,value pairs. When the number of parts is odd, the last one is a
    // value with an empty name, so "a,b,c" becomes a=b and an unnamed c, and both lists keep the
    // same length.
    struct Case {
        const char* list;
        WTTextList names, values;
    } cases[] = {
        {"n1,1069,n2,1065", {"n1", "n2"}, {"1069", "1065"}},
        {"a,b,c", {"a", ""}, {"b", "c"}},
        {"106900", {""}, {"106900"}},
    };
    for (auto& c : cases) {
        feed(13057, {"1208=REG", std::string("2007=") + c.list});
        EXPECT_EQ(engine->name13057array, c.names) << c.list;
        EXPECT_EQ(engine->value13057array, c.values) << c.list;
        // STR2007 holds the code from 1208, despite its name; the 2007 text goes into the two
        // lists.
        EXPECT_EQ(engine->STR2007, "REG");
        EXPECT_NE(engine->STR13057.find("“REG”"), std::string::npos);
    }
    feed(13057, {"2007=x,y"});  // no code: the message is cleared, the lists stay
    EXPECT_EQ(engine->STR13057, "");
    EXPECT_EQ(engine->value13057array, WTTextList{"106900"});
    EXPECT_EQ(engine->STR2007, "REG");

    feed(13065, {"2002=13800138000", "2007=9F"});
    EXPECT_EQ(engine->STRSJHM, "13800138000");
    EXPECT_EQ(engine->STR13065, "9F");
    // Tags are matched whole, so 12002 does not count as 2002. Without the phone number the 2007
    // value is dropped too, and both slots end empty.
    feed(13065, {"12002=1", "2007=9F"});
    EXPECT_EQ(engine->STRSJHM, "");
    EXPECT_EQ(engine->STR13065, "");
    feed(13069, {"1208=1"});
    // back() on an empty vector is undefined, so the test has to stop here if nothing was heard.
    ASSERT_FALSE(heard->c.empty());
    EXPECT_EQ(heard->c.back(), 13069);
}

// ---- fund, multi-bank and margin lists ---------------------------------------------------------

TEST_F(Decoders, MarketInquiryListNamedOrGeneric) {
    feed(12075, cat({{"1289=9", "21000=1"}, rec(0, {"1036=600000", "1382=z", "9999=q"}), {"21001=1"}}));
    EXPECT_EQ(engine->GFZRCOUNT, 9);
    ASSERT_EQ(engine->GFZR12074.size(), 1u);
    EXPECT_EQ(engine->GFZR12074[0]->str1382, "z");
    EXPECT_FALSE(engine->GFZR12074[0]->WTHead);
    // The layout branch keeps every tag, even 9999, but fills no named member; code reading
    // str1036 finds nothing once a layout is loaded.
    engine->Headers12075 = {"t"};
    feed(12075, cat({{"1289=9", "21000=1"}, rec(0, {"1036=600000", "9999=q"}), {"21001=1"}}));
    ASSERT_EQ(engine->GFZR12074.size(), 1u);
    EXPECT_EQ(engine->GFZR12074[0]->WTHead, (WTTextList{"1036", "9999"}));
    EXPECT_FALSE(engine->GFZR12074[0]->str1036);
}

TEST_F(Decoders, MultiBankLists) {
    // These records fill the named members and the generic lists together. With no 1289 in the
    // reply, the count is the number of records, 2.
    feed(12093, cat({{"21000=2"}, rec(0, {"1017=F1", "1028=0", "9999=z"}), rec(1, {"1017=F2"}), {"21001=2"}}));
    EXPECT_EQ(engine->COUNT12093, 2);
    ASSERT_EQ(engine->ZJDB12093.size(), 2u);
    EXPECT_EQ(engine->ZJDB12093[0]->Str1017, "F1");
    EXPECT_EQ(engine->ZJDB12093[0]->Str1028, "0");
    EXPECT_EQ(engine->ZJDB12093[0]->WTHead, (WTTextList{"1017", "1028", "9999"}));

    feed(12097, cat({{"1289=30", "21000=1"}, rec(0, {"1036=x"}), {"21001=1"}}));
    EXPECT_EQ(engine->COUNT12097, 30);
    ASSERT_EQ(engine->LSZJ12097.size(), 1u);
    EXPECT_FALSE(engine->LSZJ12097[0]->str1036);  // generic records only
    // Without a total the list is still emptied, but the count keeps its earlier 30, so the two
    // can disagree after such a reply.
    feed(12097, cat({{"21000=1"}, rec(0, {"1036=x"}), {"21001=1"}}));
    EXPECT_TRUE(engine->LSZJ12097.empty());
    EXPECT_EQ(engine->COUNT12097, 30);
    feed(12099, cat({{"1289=4", "21000=1"}, rec(0, {"1036=x"}), {"21001=1"}}));
    EXPECT_EQ(engine->COUNT12099, 4);
    ASSERT_EQ(engine->DRDB12099.size(), 1u);
    EXPECT_EQ(engine->DRDB12099[0]->WTField, WTTextList{"x"});
}

// ---- bank list, account check, questionnaire ---------------------------------------------------

TEST_F(Decoders, BankList) {
    // A repeated 1186 is treated in two ways: the record keeps the last value, B2, while Array1186
    // collects each one, giving three entries for two records.
    feed(11131, cat({{"21000=2"}, rec(0, {"1186=B1", "1186=B2", "1187=n", "1303=1", "1339=a", "1028=0"}),
                     rec(1, {"1186=B3", "1340=z"}), {"21001=2"}}));
    ASSERT_EQ(engine->CXBA11130.size(), 2u);
    EXPECT_EQ(engine->CXBA11130[0]->str1186, "B2");
    EXPECT_EQ(engine->Array1186, (WTTextList{"B1", "B2", "B3"}));
    EXPECT_EQ(engine->Array1303, WTTextList{"1"});  // no entry from a record without the tag
    EXPECT_EQ(engine->Array1339, WTTextList{"a"});
    // This value came from record 1 yet sits at index 0, so positions in these arrays do not match
    // positions in CXBA11130.
    EXPECT_EQ(engine->Array1340, WTTextList{"z"});
    EXPECT_EQ(engine->Array1028, WTTextList{"0"});
}

TEST_F(Decoders, AccountCheck) {
    // The decision fields 32003 and 32002 follow the end field, outside any record, and are read
    // after the block is complete.
    feed(13009, cat({{"21000=2"}, rec(0, {"1005=001", "1016=A1", "1021=1"}), rec(1, {"1016=A2"}),
                     {"21001=2", "32003=1", "32002=0105"}}));
    ASSERT_EQ(engine->ACCO13008.size(), 2u);
    EXPECT_EQ(engine->ACCO13008[0]->str1005, "001");
    EXPECT_EQ(engine->Array1016, (WTTextList{"A1", "A2"}));
    ASSERT_EQ(engine->JUDGE13008.size(), 1u);
    EXPECT_EQ(engine->JUDGE13008[0]->str32003, "1");
    EXPECT_EQ(engine->JUDGE13008[0]->str32002, "0105");

    feed(13009, {"21000=0", "21001=0", "32003=0", "32002="});
    ASSERT_EQ(engine->JUDGE13008.size(), 1u);
    EXPECT_EQ(engine->JUDGE13008[0]->str32003, "0");
    EXPECT_EQ(engine->JUDGE13008[0]->str32002, "");

    feed(13009, {"21000=0", "21001=0", "32002=7", "32003=1"});  // 32003 is looked for first, once
    ASSERT_EQ(engine->JUDGE13008.size(), 1u);
    EXPECT_FALSE(engine->JUDGE13008[0]->str32003);
    EXPECT_EQ(engine->JUDGE13008[0]->str32002, "7");

    // A complete reply without decision fields still replaces the old decision with one entry
    // whose values are unset, so the list is never empty here.
    feed(13009, {"21000=0", "21001=0"});
    ASSERT_EQ(engine->JUDGE13008.size(), 1u);
    EXPECT_FALSE(engine->JUDGE13008[0]->str32002);

    auto before = engine->JUDGE13008[0];
    feed(13009, cat({{"21000=2"}, rec(0, {"1016=A1"}), {"21001=1"}}));  // incomplete: the decision stays
    ASSERT_EQ(engine->JUDGE13008.size(), 1u);
    // This compares pointers, so it checks that the entry is the very same object and not an equal
    // one built again. The account list, by contrast, was already refilled with the one record
    // that arrived.
    EXPECT_EQ(engine->JUDGE13008[0], before);
    EXPECT_EQ(engine->ACCO13008.size(), 1u);
}

TEST_F(Decoders, RiskQuestionnaire) {
    // 1381 declares how many answers to collect. Q1 declares 3 but carries 4, so "d" is left out
    // of the lists and stays only in str1364. Titles sit at 1360+k and values at 1370+k, so an
    // eleventh title would fall on 1371, a value tag; Q2, declaring 11, gets no lists.
    feed(12077, cat({{"21000=3"},
                     rec(0, {"1360=Q1", "1381=3", "1361=a", "1371=1", "1362=b", "1372=2", "1363=c", "1373=3",
                             "1364=d", "1374=4"}),
                     rec(1, {"1360=Q2", "1381=11", "1361=a", "1371=1"}),
                     rec(2, {"1360=Q3", "1381=3", "1361=a", "1371=1", "1363=c", "1373=3"}),
                     {"21001=3"}}));
    ASSERT_EQ(engine->JJTEST12076.size(), 3u);
    auto& q1 = *engine->JJTEST12076[0];
    EXPECT_EQ(q1.TestTitle, (WTTextList{"a", "b", "c"}));
    EXPECT_EQ(q1.TestValue, (WTTextList{"1", "2", "3"}));
    EXPECT_EQ(q1.str1364, "d");
    EXPECT_EQ(q1.answerIndex, 0);
    EXPECT_FALSE(engine->JJTEST12076[1]->TestTitle);
    // Fewer answers than declared: both lists keep the same length.
    auto& q3 = *engine->JJTEST12076[2];
    // The lists are optional, as Q2 shows, so both must exist before they are dereferenced below.
    ASSERT_TRUE(q3.TestTitle && q3.TestValue);
    EXPECT_EQ(q3.TestTitle->size(), q3.TestValue->size());

    feed(12079, cat({{"21000=2"}, rec(0, {"1322=1", "1336=保守", "1354=0", "1355=20"}),
                     rec(1, {"1322=2", "1336=稳健", "1354=21", "1355=40"}), {"21001=2"}}));
    ASSERT_EQ(engine->JJBZ12078.size(), 2u);
    EXPECT_EQ(engine->JJBZ12078[1]->str1336, "稳健");
    // Seven bytes or fewer leave both lists as they were.
    engine->ExplanFixString("8=QEL1.0\x01" "21004=12079\x01" "21000=\x01");
    // The body is "21000=", six characters, plus its 0x01: exactly seven bytes, the longest text
    // that is still ignored.
    EXPECT_EQ(engine->JJBZ12078.size(), 2u);
    engine->ExplanFixString("8=QEL1.0\x01" "21004=12077\x01" "21000=\x01");
    EXPECT_EQ(engine->JJTEST12076.size(), 3u);
}

TEST_F(Decoders, MarginLists) {
    Fields page{"1289=57", "21000=25"};
    for (int i = 0; i < 25; ++i) {
        auto r = rec(i, {"1036=" + std::to_string(600000 + i), "1040=100"});
        page.insert(page.end(), r.begin(), r.end());
    }
    page.push_back("21001=25");
    // One page of 25 records out of a total of 57. No layout is loaded, yet the records are
    // generic: the last one holds 600000+24 and 100 in WTField.
    feed(12141, page);
    EXPECT_EQ(engine->COUNT12140, 57);
    ASSERT_EQ(engine->NSMU12140.size(), 25u);
    EXPECT_EQ(engine->NSMU12140[24]->WTField, (WTTextList{"600024", "100"}));

    // The planted 5 shows that 12133 resets its count: neither the total of 3 nor the record in
    // the reply is taken over.
    engine->COUNT12132 = 5;
    feed(12133, cat({{"1289=3", "21000=1"}, rec(0, {"1036=x"}), {"21001=1"}}));
    EXPECT_EQ(engine->COUNT12132, 0);
    EXPECT_TRUE(engine->NSMU12132.empty());
    feed(12123, cat({{"21000=1"}, rec(0, {"1028=0"}), {"21001=1"}}));
    EXPECT_EQ(engine->COUNT12122, 1);
    EXPECT_EQ(engine->NSMU12122.size(), 1u);
    // The record is opened but never closed, and there is no total; the count stays 0 and does not
    // take the 1 from 21000.
    feed(13083, {"21000=1", "21002=0"});
    EXPECT_EQ(engine->COUNT13082, 0);
}

}  // namespace
