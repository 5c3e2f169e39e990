// The stock search popup over the quote test server's full code tables: keypads, the 0.3 s debounce on
// the manual clock, search by code and by pinyin initials, opening a row and starring it.
#include "common/debug_trace.h"
#include "popups/SeachStockPOPCtrl.h"
#include "popups_fixture.h"
#include "ui/AidImgBtn.h"

namespace {

using popupstest::PopupsTest;

class SearchPopup : public PopupsTest {
protected:
    ns::Ref<SeachStockPOPCtrl> s;
    void SetUp() override {
        PopupsTest::SetUp();
        connect();
        s = open<SeachStockPOPCtrl>(102);
        ASSERT_TRUE(s);
    }
    // The key showing `label` on the keypad shown.
    AidImgBtn* key(const std::string& label) {
        for (auto& v : s->LeftView->subviews())
            if (auto* b = dynamic_cast<AidImgBtn*>(v.get()); b && b->BtnText && *b->BtnText == label) return b;
        return nullptr;
    }
    void press(const std::string& label) {
        auto* k = key(label);
        ASSERT_TRUE(k) << label;
        tapCentre(*k);
    }
    // Every instrument of the server whose code or initials hold the key (an independent count).
    size_t serverMatches(const std::string& key) const {
        size_t n = 0;
        for (auto& m : server.markets()) {
            std::string title = m.title.substr(0, 2);
            if (title != "SH" && title != "SZ" && title != "OF") continue;
            for (auto& i : m.instruments) {
                std::string code = i.code;
                for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
                if (code.find(key) != std::string::npos || i.pinyin.find(key) != std::string::npos) ++n;
            }
        }
        return n;
    }
    std::vector<std::string> shownCodes() const {
        std::vector<std::string> out;
        for (auto& row : s->ListData) out.push_back((*row)[2].parts[0]);
        return out;
    }
};

TEST_F(SearchPopup, KeysTypedQuicklySearchOnceAfterTheLastAndRankByScore) {
    EXPECT_EQ(cg::Size(610, 490), s->ContentView->bounds().size);
    EXPECT_EQ(cg::Rect(22, 50, 275, 418), s->LeftView->frame());
    EXPECT_EQ(cg::Rect(313, 50, 275, 418), s->RightView->frame());
    // Four keys a row, rows 54 apart from y = 45.
    EXPECT_EQ(cg::Point(70, 45), s->LeftView->viewWithTag(2)->frame().origin);
    EXPECT_EQ(cg::Point(210, 369), s->LeftView->viewWithTag(28)->frame().origin);

    testsupport::DebugTrace trace;  // the search's trace line counts the searches
    testing::internal::CaptureStderr();
    for (const char* k : {"6", "0", "0"}) {
        press(k);
        advance(0.1);
    }
    EXPECT_EQ("600", s->theUITextField->text());
    EXPECT_TRUE(s->ListData.empty());
    advance(0.25);
    std::string log = testing::internal::GetCapturedStderr();
    size_t searches = 0;
    for (size_t p = log.find("--[搜索:"); p != std::string::npos; p = log.find("--[搜索:", p + 1)) ++searches;
    EXPECT_EQ(1u, searches);
    const size_t matches = serverMatches("600");
    ASSERT_GT(matches, 0u);
    EXPECT_NE(std::string::npos, log.find("--[搜索:600 结果:" + std::to_string(matches) + "条"));
    ASSERT_EQ(std::min<size_t>(50, matches), s->ListData.size());
    EXPECT_EQ(s->ListData.size(), s->rows().size());
    int last = 101;
    for (auto& row : s->ListData) {
        const int score = std::stoi((*row)[0].parts[0]);
        EXPECT_LE(score, last);
        last = score;
        EXPECT_EQ(SeachStockPOPCtrl::kTextColour, (*row)[1].color);
    }
    EXPECT_EQ(double(s->ListData.size()) * 42, s->RightViewScroll->contentSize().height);
    snapshot("search_600");

    // Deleting down to nothing empties the list at once; the search still pending finds nothing.
    press("删除");
    press("删除");
    press("删除");
    EXPECT_EQ("", s->theUITextField->text());
    EXPECT_TRUE(s->ListData.empty());
    EXPECT_TRUE(s->rows().empty());
    advance(0.35);
    EXPECT_TRUE(s->ListData.empty());
}

TEST_F(SearchPopup, LettersFindInitialsAndTheKeypadsSwitchInPlace) {
    // An instrument of the first market and its initials, typed on the letter keypad.
    const auto& inst = server.markets()[0].instruments[3];
    press("1");
    advance(0.35);
    const auto listBefore = shownCodes();
    press("字母");
    EXPECT_EQ(2, s->KeyBoardType);
    EXPECT_TRUE(key("A") && key("Z") && key("数字"));
    EXPECT_EQ(28u, s->LeftView->subviews().size() - 1);  // the same 28 keys and the text field
    EXPECT_EQ(listBefore, shownCodes());
    EXPECT_EQ("1", s->theUITextField->text());
    press("删除");
    for (char c : inst.pinyin) press(std::string(1, c));
    advance(0.35);
    ASSERT_FALSE(s->ListData.empty());
    EXPECT_EQ("100", (*s->ListData.front())[0].parts[0]);
    bool found = false;
    for (auto& row : s->ListData)
        if ((*row)[2].parts[0] == server.markets()[0].title.substr(0, 2) + inst.code) found = true;
    EXPECT_TRUE(found) << inst.pinyin;
    snapshot("search_letters");
    press("数字");
    EXPECT_EQ(1, s->KeyBoardType);
    EXPECT_TRUE(key("上证指数"));
}

TEST_F(SearchPopup, IndexKeysReplaceTheTextAndFindTheExactInstrument) {
    press("9");
    press("上证指数");
    EXPECT_EQ("$SH000001", s->theUITextField->text());
    advance(0.35);
    bool serverHasIt = false;
    for (auto& m : server.markets())
        for (auto& i : m.instruments)
            if (m.title.substr(0, 2) == "SH" && i.code == "000001") serverHasIt = true;
    if (serverHasIt) {
        ASSERT_EQ(1u, s->ListData.size());
        EXPECT_EQ("SH000001", shownCodes()[0]);
        EXPECT_EQ("100", (*s->ListData[0])[0].parts[0]);
    } else {
        EXPECT_TRUE(s->ListData.empty());
    }
}

TEST_F(SearchPopup, ARowOpensItsDetailPageAfterTheCursorAndTheStarTogglesTheFavourite) {
    press("6");
    press("0");
    advance(0.35);
    ASSERT_GE(s->rows().size(), 12u);
    auto favourites = pool->GetUserConfigByKey("SelfSelectStock").array();
    const std::string code = shownCodes()[1];
    ASSERT_FALSE(favourites->containsObject(ns::Value(code)));

    // The star: the favourite is added, the cursor moves to the row, nothing opens.
    auto* star = dynamic_cast<AidImgBtn*>(s->rows()[1]->viewWithTag(RowViewA::kButtonTagBase));
    ASSERT_TRUE(star);
    EXPECT_EQ(0, int(star->NowStatu().x));
    tapCentre(*star);
    advance(0.35);
    EXPECT_TRUE(favourites->containsObject(ns::Value(code)));
    EXPECT_EQ(1, int(star->NowStatu().x));
    EXPECT_EQ(1, s->SelectIndex);
    EXPECT_FALSE(s->rowCursor->isHidden());
    EXPECT_EQ(42, s->rowCursor->frame().minY());
    EXPECT_TRUE(frame->calls.empty());
    EXPECT_TRUE(storedConfig()->arrayForKey("SelfSelectStock")->containsObject(ns::Value(code)));
    // A new search shows the stored state, unselected and at the top.
    press("0");
    press("删除");
    advance(0.35);
    EXPECT_EQ(-1, s->SelectIndex);
    EXPECT_TRUE(s->rowCursor->isHidden());
    EXPECT_EQ("2*1*1", (*s->ListData[1])[3].parts[2]);
    tapCentre(*dynamic_cast<AidImgBtn*>(s->rows()[1]->viewWithTag(RowViewA::kButtonTagBase)));
    advance(0.35);
    EXPECT_FALSE(favourites->containsObject(ns::Value(code)));

    // A row partly out of view is brought in; its detail page opens when the cursor arrives.
    tapCentre(*s->rows()[9]);
    EXPECT_TRUE(frame->calls.empty());
    advance(0.35);
    ASSERT_EQ(1u, frame->calls.size());
    EXPECT_EQ(12, s->RightViewScroll->contentOffset().y);  // it stuck out 6 points: twice that
    EXPECT_EQ("CreateDetailView|SelfCreate|-|" + (*s->ListData[9])[1].parts[0] + "|" + shownCodes()[9] + "|-1",
              frame->calls[0]);
}

TEST_F(SearchPopup, OpenEndFundsAreNotStarred) {
    s->theUITextField->setText("OF");
    for (auto& m : server.markets())
        if (m.title.substr(0, 2) == "OF" && !m.instruments.empty()) s->theUITextField->setText(m.instruments[0].code);
    s->textFieldDidChange(*s->theUITextField);
    advance(0.35);
    for (size_t i = 0; i < s->ListData.size(); ++i) {
        if ((*s->ListData[i])[2].parts[0].rfind("OF", 0) != 0) continue;
        auto favourites = pool->GetUserConfigByKey("SelfSelectStock").array();
        const size_t before = favourites->count();
        s->SelectIndex = int(i);
        s->DetialOperate(1);
        EXPECT_EQ(before, favourites->count());
        return;
    }
    GTEST_SKIP() << "the server has no open-end fund matching";
}

}  // namespace
