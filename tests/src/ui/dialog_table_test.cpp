// The button dialog (window placement, button row, cancel rules, title fallback) and the drawn table (rows,
// layout, touches: only body rows report).
#include <string>

#include "ui/AidTable.h"
#include "ui/GroBtnDialog.h"
#include "widget_fixture.h"

namespace {

// One log serves both the dialog and the table; the prefixes "press:" and "row:" and the bare
// "cancel" tell which callback wrote an entry.
class DialogOwner : public ns::Object, public GroBtnDialogDelegate, public AidTableProtocol {
public:
    void OnGroBtnDialogEvent(AidImgBtn& btn, GroBtnDialog&) override { log.push_back("press:" + btn.CmdData.stringValue()); }
    void OnGroBtnDialogCancel(GroBtnDialog&) override { log.push_back("cancel"); }
    void OnRowSelect(AidTable&, int index) override { log.push_back("row:" + std::to_string(index)); }
    std::vector<std::string> log;
};

class DialogTable : public uifwtest::UiTest {
protected:
    ns::Ref<DialogOwner> owner = std::make_shared<DialogOwner>();
};

TEST_F(DialogTable, DialogPlacesItsWindowAndButtons) {
    std::string img = widgettest::writeGrid("dlgbtn.png", 1, 2, 68, 60, {0xFF336699, 0xFF6699CC});
    // Only the 380 by 140 of the second rectangle counts: its origin of 999 is ignored, and the
    // window is centred on (384, 502), the middle of the 768 by 1004 dialog.
    auto d = GroBtnDialog::create(cg::Rect(0, 20, 768, 1004), cg::Rect(999, 999, 380, 140));
    d->setTheDelegate(owner);
    window->addSubview(d);
    EXPECT_EQ(d->tag(), GroBtnDialog::kTag);
    EXPECT_EQ(d->ContentView->frame(), cg::Rect(384 - 190, 502 - 70, 380, 140));
    // The work area is the window less 6 at each side and the bottom and 34 at the top: 380 - 12 =
    // 368 and 140 - 40 = 100.
    EXPECT_EQ(d->WorkArea, cg::Rect(6, 34, 368, 100));
    EXPECT_EQ(d->closeTarget(), cg::Rect(380 - 41, 5, 36, 30));
    // Items are split by commas, and each is an image and a command split by a bar; a press
    // reports the command.
    const std::string items = img + "|置顶," + img + "|上移," + img + "|下移," + img + "|置底";
    d->StartApp(items, cg::Size(68, 60), cg::Point(1, 2), 10);
    const auto& buttons = d->ContentView->subviews();
    ASSERT_EQ(buttons.size(), 4u);
    // x0 = (368 - 4 * 78) / 2 + 6 = 34; each button at x0 + offset + 5.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[size_t(i)]->frame(), cg::Rect(39 + 78 * i, 54, 68, 60)) << i;

    cg::Rect w = d->ContentView->frame();
    w.origin.y += 20;  // the dialog starts below the status bar
    // Inside the window this is x 225 and y 80. The third button covers x 195 to 263 and y 54 to
    // 114.
    tap({w.origin.x + 39 + 78 * 2 + 30, w.origin.y + 80});
    EXPECT_EQ(owner->log, std::vector<std::string>{"press:下移"});
    // The dimmed area cancels only when allowed; the close target always does.
    tap({20, 100});
    EXPECT_EQ(owner->log.size(), 1u);
    d->TouchCancelAble = true;
    tap({20, 100});
    tap({w.origin.x + 380 - 40, w.origin.y + 6});
    EXPECT_EQ(owner->log, (std::vector<std::string>{"press:下移", "cancel", "cancel"}));
    tap({w.origin.x + 380 - 42, w.origin.y + 6});  // just outside the target, inside the window
    EXPECT_EQ(owner->log.size(), 3u);

    d->SetSelfFrame(cg::Rect(0, 20, 1024, 748));
    EXPECT_EQ(d->ContentView->center(), cg::Point(512, 374));
    render();
}

TEST_F(DialogTable, DialogTitleFallsBack) {
    auto d = GroBtnDialog::create(cg::Rect(0, 20, 768, 1004), cg::Rect(0, 0, 320, 140));
    window->addSubview(d);
    render();
    auto untitled = cg::Image::fromSurface(surface);
    d->winTitle = GroBtnDialog::kUntitled;
    // The redraw is requested by hand so that the second picture is drawn with the title now set;
    // equal PNG data then means an unset title draws the same as kUntitled.
    d->ContentView->setNeedsDisplay();
    render();
    auto titled = cg::Image::fromSurface(surface);
    EXPECT_EQ(untitled->pngData(), titled->pngData());
}

ns::Ref<AidTable> makeTable(ui::Window& window, DialogOwner& owner, ns::Ref<DialogOwner> ref) {
    (void)owner;
    auto t = AidTable::create(cg::Rect(100, 100, 300, 200));
    t->setTheDelegate(ref);
    window.addSubview(t);
    return t;
}

TEST_F(DialogTable, TableRowsAndLayout) {
    auto t = makeTable(*window, *owner, owner);
    EXPECT_EQ(t->m_scrollV->frame(), cg::Rect(0, 0, 300, 200));  // until the first layout
    t->UpDate(std::vector<std::string>{"名称|70|L|0", "PRICE|76|R", "量|0|C"},
              std::vector<std::string>{"a|0xFF000000|L", "1|0xFFFF0000|R", "x|0xFF00FF00|C", "b|0xFF000000|L",
                                       "2|0xFFFF0000|R", "y|0xFF00FF00|C", "orphan|0xFF000000|L"});
    EXPECT_EQ(t->m_ColWidthArr, (std::vector<int>{70, 76, 0}));
    // Seven cells in three columns make two full rows; the seventh, "orphan", fills no row and is
    // dropped.
    EXPECT_EQ(t->rowCount(), 2);
    auto rows = t->rowViews();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->frame(), cg::Rect(0, 20, 300, 19));  // the scroll width before the first layout
    EXPECT_EQ(rows[1]->tag(), 1);
    // The margin is 5 on each side and the title strip takes 20 more at the top: 200 - 25 - 5 =
    // 170. Without the title the height is 190.
    EXPECT_EQ(t->m_scrollV->frame(), cg::Rect(5, 25, 290, 170));
    EXPECT_EQ(t->m_scrollV->contentOffset(), cg::Point(0, 0));  // the rows fit

    t->ShowTitle = false;
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i)
        for (const char* c : {"r|0xFFFFFFFF|L", "1|0xFFFFFFFF|R", "2|0xFFFFFFFF|C"}) many.push_back(c);
    // A missing header keeps the three columns already set, so 90 cells become 30 rows.
    t->UpDate(std::nullopt, many);
    EXPECT_EQ(t->m_scrollV->frame(), cg::Rect(5, 5, 290, 190));
    EXPECT_EQ(t->m_scrollV->contentOffset(), cg::Point(0, 600 - 190));  // scrolled to the end
    EXPECT_EQ(t->rowViews().size(), 30u);
    t->UpDate(std::nullopt, std::vector<std::string>(many.begin(), many.begin() + 9));
    EXPECT_EQ(t->rowViews().size(), 3u);
    t->setFrame(cg::Rect::zero());
    EXPECT_EQ(t->frame(), cg::Rect(100, 100, 300, 200));
    render();
}

TEST_F(DialogTable, OnlyBodyRowsReportTouches) {
    auto t = makeTable(*window, *owner, owner);
    t->UpDate(std::vector<std::string>{"A|100|L", "B|100|R"}, std::nullopt);
    t->UpDate(std::nullopt, std::vector<std::string>{"a|0xFF000000|L", "1|0xFF000000|R", "b|0xFF000000|L",
                                                     "2|0xFF000000|R"});
    tap({200, 210});  // EventAble off
    EXPECT_TRUE(owner->log.empty());
    t->EventAble = true;
    // The strip covers y 100 to 125 and the margin x 100 to 105, so this tap and the next are
    // inside the table yet on no body row.
    tap({200, 110});  // the title strip
    tap({102, 250});  // the left margin
    EXPECT_TRUE(owner->log.empty());
    EXPECT_TRUE(t->m_headV->AppTitle.empty());
    tap({200, 125 + 20 + 5});  // row 1
    EXPECT_EQ(owner->log, std::vector<std::string>{"row:1"});
    EXPECT_EQ(t->rowViews()[1]->AppTitle, AidTable::kTouched);
    // The touched mark is temporary: 0.35 seconds later the row is back to its untouched title.
    advance(0.35);
    EXPECT_EQ(t->rowViews()[1]->AppTitle, AidTable::kUntouched);
    // A touch that moves before it ends reports nothing.
    touch(1, ui::TouchPhase::Began, {200, 130});
    // One point of movement is enough for the touch not to count as a tap, so the log still holds
    // one entry.
    touch(1, ui::TouchPhase::Moved, {201, 130});
    touch(1, ui::TouchPhase::Ended, {201, 130});
    EXPECT_EQ(owner->log.size(), 1u);
    // A new header drops the old body with its rows: nothing is left to tap or scroll through.
    t->UpDate(std::vector<std::string>{"C|100|L"}, std::nullopt);
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_TRUE(t->rowViews().empty());
    EXPECT_EQ(t->m_scrollV->contentSize().height, 0);
    // This point hit row 1 before, so silence here shows that the old rows are gone.
    tap({200, 125 + 20 + 5});
    EXPECT_EQ(owner->log.size(), 1u);
}

}  // namespace
