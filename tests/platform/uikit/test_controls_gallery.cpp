// Renders a form with each standard control to "controls-gallery.png" in the scratch folder, for
// a person to look at; the checks only guard that the picture was made.
#include <cstdlib>

#include "control_fixture.h"
#include "uikit/button.h"
#include "uikit/date_picker.h"
#include "uikit/popover.h"
#include "uikit/search_bar.h"
#include "uikit/table_view_controller.h"
#include "uikit/toolbar.h"
#include "uikit/segmented_control.h"
#include "uikit/table_view.h"
#include "uikit/text_field.h"

using namespace ui;
using namespace uitest;

namespace {
// Fills the popover with four fixed rows. Each call makes a new cell, so the checkmark on row 0
// can't turn up on another row through reuse.
class Choices : public TableViewController {
public:
    // Must match the number of names below, which are indexed by row without a check.
    int numberOfRowsInSection(TableView&, int) override { return 4; }
    ns::Ref<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath p) override {
        static const char* names[] = {"限价委托", "市价委托", "条件单", "止损单"};
        auto c = std::make_shared<TableViewCell>();
        c->textLabel()->setText(names[p.row]);
        if (p.row == 0) c->setAccessoryType(TableViewCellAccessoryType::Checkmark);
        return c;
    }
};

// Feeds both tables, the plain and the grouped one. It keeps no state of its own and dequeues from
// the table it is passed, so the two can share one object.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    // 11 rows of 44 points come to 484 before any headers, more than the 400-point height of the
    // tables, so the last rows lie below the visible part.
    int numberOfRowsInSection(TableView&, int s) override { return s == 0 ? 3 : 8; }
    ns::Ref<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        auto c = t.dequeueReusableCellWithIdentifier("Cell");
        if (!c) c = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "Cell");
        c->textLabel()->setText(p.section == 0 ? "资金账号" : "委托 " + std::to_string(p.row + 1));
        c->detailTextLabel()->setText(p.section == 0 ? "12,345.60" : "已成交");
        // Set on every call, None included: a reused cell would otherwise keep the checkmark from
        // the row it showed before.
        c->setAccessoryType(p.row == 1 ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
        return c;
    }
    std::string titleForHeaderInSection(TableView&, int s) override { return s == 0 ? "账户" : "委托"; }
    // One title for each section, in section order.
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"账", "委"}; }
};
}  // namespace

// Builds the form from the top of the window downwards, then brings up the states that need a live
// window (focus, selection, editing, popover) before drawing it all once. Positions are fixed
// numbers, so a control that is moved or made taller can cover its neighbour.
TEST_F(ControlTest, GalleryOfTheStandardControls) {
    window->setBackgroundColor(cg::rgb(0xC8, 0xCE, 0xD6));
    auto rounded = Button::buttonWithType(ButtonType::RoundedRect, Rect(20, 40, 160, 40));
    rounded->setTitle("登录", ControlStateNormal);
    auto pressed = Button::buttonWithType(ButtonType::RoundedRect, Rect(200, 40, 160, 40));
    pressed->setTitle("Pressed", ControlStateNormal);
    // No finger is down during the test, so the pressed look has to be set by hand.
    pressed->setHighlighted(true);
    auto disabled = Button::buttonWithType(ButtonType::RoundedRect, Rect(380, 40, 160, 40));
    disabled->setTitle("Disabled", ControlStateNormal);
    disabled->setEnabled(false);
    auto ctx = cg::Context::createBitmap(25, 30);
    ctx->setFillColor(cg::rgb(0x30, 0x60, 0xA0));
    ctx->fillRect(Rect(0, 0, 25, 30));
    ctx->setFillColor(cg::rgb(0x60, 0x90, 0xD0));
    // Starts 2 points in and is 21 wide, which leaves 2 points of the darker fill on either side
    // (2 + 21 + 2 = 25).
    ctx->fillRect(Rect(2, 2, 21, 13));
    auto custom = Button::buttonWithType(ButtonType::Custom, Rect(560, 40, 180, 40));
    custom->setBackgroundImage(ctx->makeImage(), ControlStateNormal, 12, 0);
    custom->setTitle("买入 Buy", ControlStateNormal);
    for (auto& b : {rounded, pressed, disabled, custom}) window->addSubview(b);

    auto field = std::make_shared<TextField>(Rect(20, 100, 340, 36));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    // This field gets no text, so the placeholder stays visible.
    field->setPlaceholder("无需填写");
    field->setFont(cg::Font::systemFont(20));
    field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    auto typed = std::make_shared<TextField>(Rect(380, 100, 360, 36));
    typed->setBorderStyle(TextBorderStyle::Bezel);
    typed->setFont(cg::Font::systemFont(20));
    typed->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    // Even with Always the button is hidden while the field is empty; the text sent below makes it
    // appear.
    typed->setClearButtonMode(TextFieldViewMode::Always);
    auto secure = std::make_shared<TextField>(Rect(20, 150, 340, 36));
    secure->setBorderStyle(TextBorderStyle::Line);
    secure->setSecureTextEntry(true);
    secure->setText("secret");
    secure->setFont(cg::Font::systemFont(20));
    secure->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    secure->setBackgroundColor(cg::kWhite);
    for (auto& f : {field, typed, secure}) window->addSubview(f);
    // Typed text goes to the field that has focus, so this must succeed before sendText. The field
    // has to be in the window by then, and it stays in editing until the end of the test.
    ASSERT_TRUE(typed->becomeFirstResponder());
    window->sendText("600036 招商");

    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"¥", "$", "HKD"}, Rect(380, 150, 300, 36));
    // Indexes count from 0, so this selects "$".
    seg->setSelectedSegmentIndex(1);
    window->addSubview(seg);
    auto bar = std::make_shared<SegmentedControl>(std::vector<std::string>{"行情", "交易", "资讯"}, Rect(380, 200, 300, 30));
    bar->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    bar->setSelectedSegmentIndex(0);
    window->addSubview(bar);

    auto rows = std::make_shared<Rows>();
    auto plain = std::make_shared<TableView>(Rect(20, 250, 350, 400));
    plain->setDataSource(rows);
    plain->setDelegate(rows);
    auto grouped = std::make_shared<TableView>(Rect(390, 250, 350, 400), TableViewStyle::Grouped);
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    window->addSubview(plain);
    window->addSubview(grouped);
    // Lays the tables out first, so that the selection and the editing mode below apply to rows
    // that already have cells.
    window->layoutAndDisplay();
    // The last of the three rows in section 0. Row 1 carries the checkmark, so the two marks don't
    // fall on the same row.
    plain->selectRowAtIndexPath({0, 2}, false, TableViewScrollPosition::None);
    grouped->setEditing(true);
    // Gives any animation started by these changes time to finish before the picture is taken.
    advance(1);

    // The tables end at 250 + 400 = 650, which leaves a gap of 10 points above the toolbar.
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 660, 768, Toolbar::kHeight));
    toolbar->setBarStyle(BarStyle::Black);
    auto next = std::make_shared<BarButtonItem>("下一题目", BarButtonItemStyle::Bordered);
    next->setWidth(80);
    auto done = std::make_shared<BarButtonItem>("确定", BarButtonItemStyle::Done);
    done->setWidth(80);
    // The flexible space takes up the width the other items leave, which pushes the two 80-point
    // buttons to the right end and keeps Refresh at the left.
    toolbar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh),
                   BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), next, done});
    window->addSubview(toolbar);
    auto search = std::make_shared<SearchBar>(Rect(0, 704, 768, 0));
    search->setPlaceholder("输入代码或拼音");
    search->setShowsCancelButton(true);
    window->addSubview(search);
    auto picker = std::make_shared<DatePicker>(Rect(20, 760, 0, 0));
    // The result is dereferenced at once, so the text must fit the pattern.
    picker->setDate(*ns::parseDate("2026-12-12 09:30:00", "yyyy-MM-dd HH:mm:ss"));
    window->addSubview(picker);
    auto anchor = Button::buttonWithType(ButtonType::RoundedRect, Rect(480, 760, 160, 36));
    anchor->setTitle("委托类型", ControlStateNormal);
    window->addSubview(anchor);
    auto choices = std::make_shared<Choices>();
    // Four rows of 44 points, 176 in all, so the whole list fits without scrolling. Change it
    // together with the row count in Choices.
    choices->setContentSizeForViewInPopover(Size(260, 4 * 44));
    auto popover = std::make_shared<PopoverController>(choices);
    // The rectangle is in the anchor's own coordinates, hence bounds and not frame. The anchor is
    // already in the window, so its place on the screen can be worked out.
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), PopoverArrowDirectionUp, false);
    advance(1);

    // Must come after the last change to the views and before the write below, which saves what
    // was drawn to the surface.
    render();
    const char* tmp = std::getenv("QEL_TEST_TMP");
    // Without the variable the picture goes to /tmp. The folder must exist, or the write fails and
    // the check with it.
    std::string path = std::string(tmp ? tmp : "/tmp") + "/controls-gallery.png";
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    // The typed field still has focus. Ending by force and letting a second pass closes the
    // keyboard before the fixture is torn down.
    endEditing(*window, true);
    advance(1);
}
