// One row of the quote table: the columns of its own part, boxes around changed values, buttons made once and
// their presses, touches reported to the owner.
#include "lists_fixture.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "lists/RowView.h"
#include "ui/AidImgBtn.h"

using namespace liststest;

namespace {

class Owner : public ns::Object, public RowViewDelegate {
public:
    std::vector<std::string> log;
    int pressAnswer = 0;
    void OnRowOvered(int row) override { log.push_back("over " + std::to_string(row)); }
    void OnRowMoved(cg::Point p) override {
        log.push_back("moved " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void OnRowSelected(int row) override { log.push_back("selected " + std::to_string(row)); }
    bool OnRowBtnEvent(const std::string& cmd, int row) override {
        log.push_back("button " + cmd + " " + std::to_string(row));
        return true;
    }
    int OnRowPressTimeOut(int row, const std::string& cmd) override {
        log.push_back("held " + cmd + " " + std::to_string(row));
        return pressAnswer;
    }
};

ColumnRecord col(const char* title, const char* part, int width, const char* align = "L") {
    ColumnRecord c;
    c.title = title;
    c.showLR = part;
    c.width = std::to_string(width);
    c.align = align;
    c.size = 16;
    return c;
}

class RowViewTest : public ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        owner = std::make_shared<Owner>();
        columns = std::make_shared<Columns>(Columns{col("名称", "L", 100), col("最新", "C", 90), col("$1", "L", 30),
                                                    col("详情", "L", 70)});
        row = std::make_shared<RowView>(cg::Rect(0, 200, 300, 42));
        row->AppTitle = "L";
        row->setTag(4);  // row 3 of the page
        row->setTheDelegate(owner);
        window->addSubview(row);
    }
    void show(std::vector<std::string> texts) {
        auto r = std::make_shared<Row>();
        for (size_t i = 0; i < texts.size(); ++i)
            r->push_back(texts[i].find(".png") != std::string::npos ? RowCell::Image(texts[i], "58*40", "0", "103")
                                                                    : RowCell::Text(texts[i], 0xFFFFFF52, (*columns)[i].title));
        row->SetRowData(r, columns);
        row->setNeedsDisplay();
        pumpAll();
        render();
    }
    // The pixel just inside the left edge of the first column's change box (the box's fill, clear of the text).
    uint32_t boxPixel() { return rgbAt(3, 200 + 21); }

    ns::Ref<Owner> owner;
    ColumnsRef columns;
    ns::Ref<RowView> row;
};

}  // namespace

TEST_F(RowViewTest, AChangedValueIsBoxedOnTheDrawingAfterTheChange) {
    show({"示范银行", "10.50", "$", "button_01.png"});
    EXPECT_EQ(0u, boxPixel());  // nothing drawn before: nothing to compare with
    show({"--", "10.50", "$", "button_01.png"});
    EXPECT_TRUE(uitest::near(0x0D0D0D, boxPixel())) << std::hex << boxPixel();
    show({"--", "10.50", "$", "button_01.png"});
    EXPECT_EQ(0u, boxPixel());  // unchanged
    show({"示范银行", "10.50", "$", "button_01.png"});
    row->setBakRowData(std::nullopt);  // rows that changed places are not boxed
    show({"--", "10.50", "$", "button_01.png"});
    EXPECT_EQ(0u, boxPixel());
}

TEST_F(RowViewTest, ColumnsOfOtherPartsTakeNoRoomAndButtonsAreMadeOnce) {
    show({"示范银行", "10.50", "$", "button_01.png"});
    auto* btn = dynamic_cast<AidImgBtn*>(row->GetObject(103));
    ASSERT_TRUE(btn);
    // The hidden cell keeps its 30 points; the middle part's column is not in this row.
    EXPECT_EQ(cg::Rect(100 + 30 + (70 - 58) / 2, 1, 58, 40), btn->frame());
    EXPECT_EQ("103", btn->AppTitle);
    show({"示范银行", "10.60", "$", "button_01.png"});
    EXPECT_EQ(btn, row->GetObject(103));
    EXPECT_EQ(1u, row->subviews().size());  // one button, no second one
    // A row with a cell fewer than its columns draws nothing and leaves its button as it was.
    const uint64_t draws = row->drawCount();
    show({"示范银行", "10.60", "$"});
    EXPECT_EQ(draws + 1, row->drawCount());
    EXPECT_EQ(nullptr, row->contentSurface());
    EXPECT_FALSE(btn->isHidden());
}

TEST_F(RowViewTest, AnEdgeTextIsLaidOutInWhatShowsOfItsCellOrLeftOut) {
    // Bright pixels of the first column (0..100, text box 4..96) left of x, where the yellow text lies.
    auto ink = [&](int below) {
        int n = 0;
        for (int y = 200; y < 242; ++y)
            for (int x = 0; x < below; ++x) n += (rgbAt(x, y) & 0xFF00) > 0x8000;
        return n;
    };
    columns->front().align = "R";
    show({"59668", "10.50", "$", "button_01.png"});
    const int whole = ink(100);
    ASSERT_GT(whole, 0);
    const double textWidth = cg::measureText("59668", *cg::Font::withName(RowView::kFont, 16)).width;
    // A span cutting the box moves the right-aligned number inside it whole; one too narrow for it leaves the
    // number out rather than cut. The button is not a text and stays.
    struct Case {
        RowView::Span span;
        bool shown;
    };
    for (const Case& c : {Case{{-50, 250}, true}, Case{{0, 80}, true}, Case{{80 - textWidth, 80}, true},
                          Case{{81 - textWidth, 80}, false}, Case{{90, 300}, false}}) {
        row->setShownSpan(c.span);
        show({"59668", "10.50", "$", "button_01.png"});
        EXPECT_EQ(c.shown ? whole : 0, ink(100)) << c.span.from << ".." << c.span.to;
        EXPECT_EQ(ink(100), ink(std::min(100, int(c.span.to) + 1))) << "nothing right of the span";
        EXPECT_FALSE(row->GetObject(103)->isHidden());
    }
}

TEST_F(RowViewTest, TouchesAndButtonPressesGoToTheOwner) {
    show({"示范银行", "10.50", "$", "button_01.png"});
    // A drag on the row: whole-point offsets, truncated toward zero.
    touch(1, ui::TouchPhase::Began, {20, 220});
    touch(1, ui::TouchPhase::Moved, {23.7, 217.1});
    touch(1, ui::TouchPhase::Ended, {23.7, 217.1});
    EXPECT_EQ((std::vector<std::string>{"over 3", "moved 3,-2", "selected 3"}), owner->log);
    owner->log.clear();
    // A click on the button: the row hears the touch go down, the owner the command, not a row selection.
    auto* btn = row->GetObject(103);
    const ui::Point p = onScreen(*btn, {29, 20});
    tap(p);
    EXPECT_EQ((std::vector<std::string>{"over 3", "button 103 3"}), owner->log);
    // Held for 0.1 s: asked once; a taken press gives no click, and its end reaches the row.
    struct Hold {
        int answer;
        std::vector<std::string> want;
    } holds[] = {{1, {"over 3", "held 103 3", "selected 3"}}, {0, {"over 3", "held 103 3", "button 103 3"}}};
    for (const auto& h : holds) {
        owner->log.clear();
        owner->pressAnswer = h.answer;
        touch(1, ui::TouchPhase::Began, p);
        advance(0.35);
        touch(1, ui::TouchPhase::Ended, p);
        EXPECT_EQ(h.want, owner->log) << h.answer;
    }
}
