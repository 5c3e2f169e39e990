// The small widgets of the page kit: the pull-to-load panel, the header menu, the asset table, the text
// field with buttons, the date bar, the questionnaire cell, the waiting veil and the bid and ask list.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "trade_window/WTAssetsTable.h"
#include "trade_window/WTHeaderMenu.h"
#include "trade_window/WTQuizAnswerCell.h"
#include "trade_window/WTRefreshTableHeaderView.h"
#include "trade_window/WTSearchRangeView.h"
#include "trade_window/WTSellBuyListView.h"
#include "trade_window/WTStyle.h"
#include "trade_window/WTTextField.h"
#include "trade_window/WTWaitingView.h"
#include "tw_fixture.h"

namespace {

using Widgets = twtest::TwTest;

// Recovers the rotation from the matrix, where a is the cosine and b the sine. For a half turn a
// is -1 and b is about 0, so the result may come out as +pi or -pi depending on the sign of b;
// callers checking a half turn compare the absolute value.
double angle(const ui::View& v) { return std::atan2(v.transform().b, v.transform().a); }

TEST_F(Widgets, PullPanelTextsAndArrowByStyleAndState) {
    // The last argument is the style: 1 asks for a downward pull, 2 for an upward one.
    WTRefreshTableHeaderView top(cg::Rect(0, -80, 700, 80), 1), bottom(cg::Rect(0, 0, 700, 80), 2);
    EXPECT_EQ(top.stateMessageLab()->text(), "继续向下拖动可加载数据");
    EXPECT_EQ(bottom.stateMessageLab()->text(), "继续向上拖动可加载数据");
    // Direction 1 goes with an unrotated arrow and 0 with a half turn, as the angles below show.
    EXPECT_EQ(top.arrowDeriction(), 1);
    EXPECT_EQ(bottom.arrowDeriction(), 0);
    advance(0.5);
    EXPECT_NEAR(std::fabs(angle(*bottom.arrowImage())), std::numbers::pi, 1e-9);
    EXPECT_NEAR(angle(*top.arrowImage()), 0, 1e-9);
    EXPECT_EQ(top.arrowImage()->frame(), cg::Rect(26, 0, 68, 80));
    // The total label takes the bottom third of the 80-point panel: it starts at 160/3 and is 80/3
    // high.
    EXPECT_EQ(top.totalMessageLab()->frame(), cg::Rect(0, 160 / 3.0, 700, 80 / 3.0));

    // Pulling turns each arrow over; a second identical state starts no animation.
    top.setMessage(std::string("松开即刻加载数据[1-25]"), 1);
    EXPECT_EQ(top.stateMessageLab()->text(), "继续向下拖动可加载数据");  // shown at the next setState
    top.setState(1);
    bottom.setState(1);
    EXPECT_EQ(top.stateMessageLab()->text(), "松开即刻加载数据[1-25]");
    EXPECT_EQ(bottom.stateMessageLab()->text(), "放开自动加载数据");
    EXPECT_EQ(top.arrowDeriction(), 0);
    EXPECT_EQ(bottom.arrowDeriction(), 1);
    // Lets the turns from the first setState(1) finish, so an animation still running after the
    // repeated call could only come from that call.
    advance(0.5);
    top.setState(1);
    EXPECT_FALSE(ui::View::hasRunningAnimations());
    top.setState(2);
    EXPECT_EQ(top.stateMessageLab()->text(), "加载中...");

    // State 5 and message index 3 are outside 0 to 2 and change nothing, and a null message keeps
    // the stored text. The label therefore still shows the text of state 2, and setState(0) brings
    // back the original text of state 0.
    top.setState(5);
    top.setMessage(std::nullopt, 0);
    top.setMessage(std::string("ignored"), 3);
    EXPECT_EQ(top.stateMessageLab()->text(), "加载中...");
    EXPECT_EQ(top.arrowDeriction(), 0);
    top.setState(0);
    EXPECT_EQ(top.stateMessageLab()->text(), "继续向下拖动可加载数据");

    top.setLastUpdateMessage(std::string("上次更新数据[1-25]"));
    // Unlike setMessage, a null here empties the label.
    top.setLastUpdateMessage(std::nullopt);
    EXPECT_EQ(top.lastUpdateMessageLab()->text(), "");
    // A style that is neither 1 nor 2 leaves the state text empty.
    WTRefreshTableHeaderView other(cg::Rect(0, 0, 100, 80), 7);
    EXPECT_EQ(other.stateMessageLab()->text(), "");
}

// Records the actionData of each reported item in order, so a test can check both which items
// reported and how often.
class MenuOwner : public ns::Object, public WTHeaderMenuDelegate {
public:
    void headerMenuClickChanged(WTBarButtonItem* item) override { opened.push_back(item->actionData); }
    std::vector<std::string> opened;
};

// Builds one menu description. The mainMenuID key is added only when an ID is given, so the
// "Refresh" entry has none.
ns::Ref<ns::Dictionary> entry(const char* title, bool canSelected, int tag, const char* data, const char* menuID) {
    auto d = ns::Dictionary::create(
        {{"title", title}, {"canSelected", canSelected}, {"tag", tag}, {"data", data}});
    if (menuID) d->setObject("mainMenuID", menuID);
    return d;
}

TEST_F(Widgets, HeaderMenuHighlightsOnlySelectableItems) {
    auto items = ns::Array::create({entry("买入", true, 0, "EntrustBuy", "11"), entry("卖出", true, 1, "EntrustSell", "12"),
                                    entry("刷新", false, 4, "Refresh", nullptr)});
    auto menu = std::make_shared<WTHeaderMenu>(cg::Rect(0, 0, 700, 44), items);
    auto owner = std::make_shared<MenuOwner>();
    menu->setDelegate(owner);
    window->addSubview(menu);
    // Gives one letter per menu item, D for highlighted and b for not: "bDb" means that only the
    // second of three is highlighted.
    auto styles = [&] {
        std::string s;
        for (auto* i : menu->items()) s += i->style() == ui::BarButtonItemStyle::Done ? "D" : "b";
        return s;
    };
    auto* bar = menu->menuBar();
    // Three entries give four bar items. The entries keep indexes 0 to 2, which is why tapItem can
    // use entry numbers, and the extra item at index 3 is 100 wide.
    ASSERT_EQ(bar->items().size(), 4u);
    EXPECT_DOUBLE_EQ(bar->items()[0]->width(), 80);
    EXPECT_DOUBLE_EQ(bar->items()[3]->width(), 100);
    EXPECT_EQ(styles(), "bbb");

    auto tapItem = [&](int i) {
        // The item's frame is in bar coordinates; converting to a null view gives the window
        // coordinates that tap() needs.
        cg::Rect r = bar->convertRectTo(bar->frameForItem(bar->items()[size_t(i)].get()), nullptr);
        tap(cg::Point(r.midX(), r.midY()));
    };
    tapItem(1);
    EXPECT_EQ(styles(), "bDb");
    tapItem(2);  // opens its page, never highlighted, the highlight stays
    EXPECT_EQ(styles(), "bDb");
    tapItem(1);  // the highlighted item reports again
    EXPECT_EQ(owner->opened, (std::vector<std::string>{"EntrustSell", "Refresh", "EntrustSell"}));

    // Matches on the mainMenuID, not on the index or tag: "11" is the first entry.
    menu->selectItemBuyMainMenuID("11");
    EXPECT_EQ(styles(), "Dbb");
    // An ID that no entry carries clears the highlight instead of keeping the old one.
    menu->selectItemBuyMainMenuID("99");
    EXPECT_EQ(styles(), "bbb");
    EXPECT_EQ(owner->opened.size(), 3u);  // highlighting from code reports nothing
}

// Answers with the identifier behind a "v", so each label shows which item it was asked for:
// identifier "3" gives "v3".
class Values : public ns::Object, public WTAssetsTableDataSource {
public:
    std::string assetsTable(WTAssetsTable&, const std::string& id) override { return "v" + id; }
};

TEST_F(Widgets, AssetTablePlacesItemsThreeToARow) {
    auto table = std::make_shared<WTAssetsTable>(cg::Rect(0, 0, 300, 200));
    for (int i = 0; i < 7; ++i) {
        auto item = std::make_shared<WTAssetsItem>(cg::Rect(0, 0, 10, 10));
        item->setIdentifier(std::to_string(i));
        item->setTitle(std::string("t"));
        item->setValue(std::string("old"));
        table->addItem(item);
    }
    // The table replaces the 10 by 10 frames given at creation. A 300-point width gives three
    // columns of 100, and rows are 28 high. Item 6 is in row 6 / 3 = 2, column 0, so at (0, 56);
    // item 4 is in row 1, column 1, so at (100, 28).
    EXPECT_EQ(table->items()[6]->frame(), cg::Rect(0, 56, 100, 28));
    EXPECT_EQ(table->items()[4]->frame(), cg::Rect(100, 28, 100, 28));
    // The currency control sits 2 points from the right and bottom edges: 88 + 210 = 298 of 300,
    // and 172 + 26 = 198 of 200.
    EXPECT_EQ(table->currencySegmentCtrl()->frame(), cg::Rect(88, 172, 210, 26));
    EXPECT_EQ(table->currencySegmentCtrl()->titleForSegmentAtIndex(2), "HKD");

    table->reloadData();  // no data source: the values stay
    EXPECT_EQ(table->items()[3]->valueLab()->text(), "old");
    auto values = std::make_shared<Values>();
    table->setDataSource(values);
    table->reloadData();
    EXPECT_EQ(table->items()[3]->valueLab()->text(), "v3");
    // A null value leaves the shown one in place.
    table->items()[3]->setValue(std::nullopt);
    EXPECT_EQ(table->items()[3]->valueLab()->text(), "v3");
    table->removeAllItem();
    EXPECT_TRUE(table->items().empty());
    // The item views leave the table along with the list, and one subview remains.
    EXPECT_EQ(table->subviews().size(), 1u);
}

// Records the button numbers passed to the delegate; the taps below show 1 for the left button and
// 2 for the right.
class FieldOwner : public ns::Object, public WTTextFieldDelegate {
public:
    void textField(WTTextField&, int button) override { pressed.push_back(button); }
    std::vector<int> pressed;
};

TEST_F(Widgets, TextFieldButtonsFollowTheStyleBits) {
    // The style is a set of bits: 2 shows the left button and 4 the right. 6 is 2 + 4 and shows
    // both, while 8 contains neither bit and shows none.
    struct Case {
        int style;
        bool left, right;
    } cases[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}, {8, false, false}};
    for (const Case& c : cases) {
        auto f = WTTextField::create(cg::Rect(0, 0, 200, 30), c.style);
        EXPECT_EQ(f->leftViewMode() == ui::TextFieldViewMode::Always, c.left) << c.style;
        EXPECT_EQ(f->rightViewMode() == ui::TextFieldViewMode::Always, c.right) << c.style;
    }
    auto field = WTTextField::create(cg::Rect(100, 300, 240, 30), 6);
    auto owner = std::make_shared<FieldOwner>();
    field->setDelegate(owner);
    window->addSubview(field);
    // The side buttons need their laid-out frames before centre() can turn them into window
    // points.
    window->layoutAndDisplay();
    auto centre = [&](ui::View* v) {
        cg::Rect r = v->convertRectTo(v->bounds(), nullptr);
        return cg::Point(r.midX(), r.midY());
    };
    tap(centre(field->leftButton()));
    tap(centre(field->rightButton()));
    EXPECT_EQ(owner->pressed, (std::vector<int>{1, 2}));

    field->setButtonStyle(4);
    EXPECT_EQ(field->leftViewMode(), ui::TextFieldViewMode::Never);
    EXPECT_EQ(field->rightViewMode(), ui::TextFieldViewMode::Always);
    // With style 4 the left button is off, and setting its image then has no effect: the image
    // stays the one read here. The right button, which is on, has an image after its setter.
    auto before = field->leftButton()->imageForState(ui::ControlStateNormal);
    field->setLeftButtonImage(WTTradeImage("Btn_Left_Normal.png"), WTTradeImage("Btn_Left_Down.png"));
    EXPECT_EQ(field->leftButton()->imageForState(ui::ControlStateNormal), before);
    field->setRightButtonImage(WTTradeImage("Btn_Down_Normal.png"), WTTradeImage("Btn_Down_Down.png"));
    EXPECT_NE(field->rightButton()->imageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(field->backgroundColor(), cg::kWhite);
}

TEST_F(Widgets, DateBarFieldsOpenNoKeyboard) {
    auto bar = WTSearchRangeView::create(cg::Rect(0, 100, 768, 44));
    window->addSubview(bar);
    int touchedDown = 0;
    // Counts touch-downs on the field, since a tap has to reach the control's targets even though
    // it opens no keyboard.
    bar->fromDateTextField()->addTarget(this, [&](ui::Control&) { ++touchedDown; }, ui::ControlEventTouchDown);
    ns::Date day{1356912000};  // 2012-12-31 00:00 UTC
    bar->setFromDate(day);
    // The expected text comes from the same formatter, so the check does not depend on the locale
    // or time zone of the machine.
    EXPECT_EQ(bar->fromDateTextField()->text(), ns::formatDate(day, ns::DateStyle::Medium, ns::DateStyle::None));
    cg::Rect f = bar->fromDateTextField()->convertRectTo(bar->fromDateTextField()->bounds(), nullptr);
    tap(cg::Point(f.midX(), f.midY()));
    EXPECT_EQ(touchedDown, 1);
    EXPECT_EQ(window->firstResponder(), nullptr);

    // A null date clears the stored date and the text together.
    bar->setFromDate(std::nullopt);
    EXPECT_FALSE(bar->fromDate());
    EXPECT_EQ(bar->fromDateTextField()->text(), "");

    std::vector<double> xs;
    for (ui::View* v : std::vector<ui::View*>{bar->fromDateTextField(), bar->toDateTextField(), bar->searchBtn()})
        xs.push_back(v->frame().origin.x);
    EXPECT_EQ(xs, (std::vector<double>{110, 420, 625}));
    // The controls keep a 5-point margin above and below, so a bar of height 70 gives them 70 - 2
    // * 5 = 60.
    bar->setFrame(cg::Rect(0, 100, 768, 70));
    for (ui::View* v : std::vector<ui::View*>{bar->fromDateTextField(), bar->searchBtn()}) {
        EXPECT_EQ(v->frame().origin.y, 5);
        EXPECT_EQ(v->frame().height(), 60);
    }
}

TEST_F(Widgets, QuizCellAndWaitingVeil) {
    WTQuizAnswerCell cell(ui::TableViewCellStyle::Default, "quiz");
    auto unticked = cell.checkImageView()->image();
    cell.checkState(false);
    // checkState sets the image at once, and an unticked cell keeps the very same image object.
    EXPECT_EQ(cell.checkImageView()->image(), unticked);
    cell.checkState(true);
    EXPECT_NE(cell.checkImageView()->image(), unticked);
    cell.setChecked(false);  // a plain store: the image follows at the next layout
    EXPECT_NE(cell.checkImageView()->image(), unticked);
    cell.layoutSubviews();
    // Compares the encoded pixels, not the pointers, because the layout may fetch a new image
    // object with the same content.
    EXPECT_EQ(cell.checkImageView()->image()->pngData(), unticked->pngData());

    auto veil = WTWaitingView::create(cg::Rect(0, 0, 600, 400));
    window->addSubview(veil);
    veil->setMessage("请稍候");
    // Stopping hides the message view and starting shows it again with empty text, so a message
    // set before this pair of calls is not carried over.
    veil->stopAnimating();
    EXPECT_TRUE(veil->waitingMsgView()->isHidden());
    veil->startAnimating();
    EXPECT_TRUE(veil->indicatorView()->isAnimating());
    EXPECT_FALSE(veil->waitingMsgView()->isHidden());
    EXPECT_EQ(veil->waitingMsgView()->text(), "");
    EXPECT_FALSE(veil->textViewShouldBeginEditing(*veil->waitingMsgView()));
}

// Records the reported row numbers, so that one tap can be checked to give exactly one report.
class Levels : public ns::Object, public WTSellBuyListViewDelegate {
public:
    void sellBuyListView_didSelectRow(WTSellBuyListView&, int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

TEST_F(Widgets, BidAskListReportsTapsAndKeepsNoSelection) {
    // Created with false, the list has no price labels: latestPriceLab() is null and
    // setLatestPrice has to accept that.
    auto bare = WTSellBuyListView::create(cg::Rect(0, 0, 260, 280), false);
    bare->setLatestPrice("9.99", kWTRed);
    EXPECT_EQ(bare->latestPriceLab(), nullptr);
    EXPECT_EQ(bare->subviews().size(), 1u);

    auto list = WTSellBuyListView::create(cg::Rect(100, 200, 260, 330), true);
    auto owner = std::make_shared<Levels>();
    list->setDelegate(owner);
    window->addSubview(list);
    std::vector<ns::Ref<WTSellBuyItem>> items;
    for (const char* n : {"卖二", "卖一", "买一"}) items.push_back(std::make_shared<WTSellBuyItem>(n, "10.00", "300"));
    list->setListData(items);
    list->setLastClosePrice("9.80", cg::kWhite);
    EXPECT_EQ(list->lastCloseLab()->text(), "9.80");
    EXPECT_EQ(list->lastCloseLab()->frame(), cg::Rect(190, 267, 60, 26));
    // The table makes its cells during layout, so this comes before counting them and before the
    // tap.
    window->layoutAndDisplay();
    EXPECT_EQ(list->sellBuyTable()->visibleCells().size(), 3u);
    // The list's origin (100, 200) plus the offset (50, 18) is the window point (150, 218), which
    // lies in the first row.
    tap(cg::Point(100 + 50, 200 + 5 + 13));
    EXPECT_EQ(owner->rows, std::vector<int>{0});
    // The row is reported to the delegate, but its selection does not last beyond the tap.
    EXPECT_FALSE(list->sellBuyTable()->indexPathForSelectedRow());
    // Clears the price levels and the closing price label alike.
    list->cleanAllData();
    EXPECT_TRUE(list->sellBuyItems().empty());
    EXPECT_EQ(list->lastCloseLab()->text(), "");
}

}  // namespace
