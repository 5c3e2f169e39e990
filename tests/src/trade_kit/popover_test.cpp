// The string list and date picker popovers: rows set before and while shown, repeated choices, and the
// delete buttons of table style 1.
#include <string>
#include <vector>

#include "trade_kit/WTDatePickerPopoverController.h"
#include "trade_kit/WTTableViewPopoverController.h"
#include "tw_fixture.h"
#include "uikit/popover.h"

namespace {

// Drives the two popover controllers through a test window and checks what they display and report
// back. The Popovers fixture wraps its list controller in a popover anchored to a small view, and
// the tests then read cells, tap them and compare results with the strings a delegate logged.
// Choices and deletions go into one log in call order, so a single comparison checks content,
// order and repeats. Delegate and content are set on the list before present(), which wraps
// whichever controller the list field holds at that moment.
class Chooser : public ns::Object, public WTTableViewPopoverDelegate {
public:
    void popoverTableViewController_didSelectString(WTTableViewPopoverController&, const std::string& s) override {
        log.push_back("pick:" + s);
    }
    std::vector<std::string> log;
};

// Chooser leaves the deletion callback at the delegate's default, so the two classes stand for an
// owner that handles deletions and one that does not.
class DeleteListener : public Chooser {
public:
    void popoverTableViewController_didDeleteString_atIndex(WTTableViewPopoverController&, const std::string& s,
                                                            ui::IndexPath p) override {
        log.push_back(twtest::cat("del:", s, "@", std::to_string(p.row)));
    }
};

class Popovers : public twtest::TwTest {
protected:
    ns::Ref<WTTableViewPopoverController> list = std::make_shared<WTTableViewPopoverController>();
    ns::Ref<ui::PopoverController> popover;
    ns::Ref<ui::View> anchor = std::make_shared<ui::View>(cg::Rect(300, 100, 160, 30));

    void present() {
        window->addSubview(anchor);
        popover = std::make_shared<ui::PopoverController>(list);
        popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), ui::PopoverArrowDirectionAny, false);
        advance(0.5);
    }
    // Reads the text from the visible cells, not from contentData(), so it shows what reached the
    // screen. Rows scrolled out of sight would be missing, so lists here stay short.
    std::vector<std::string> shownRows() {
        std::vector<std::string> out;
        for (auto* c : list->tableView()->visibleCells()) out.push_back(c->textLabel()->text());
        return out;
    }
    cg::Point centreOf(ui::View* v) {
        cg::Rect r = v->convertRectTo(v->bounds(), nullptr);
        return cg::Point(r.midX(), r.midY());
    }
};

TEST_F(Popovers, RowsSetBeforeAndWhileShown) {
    auto chooser = std::make_shared<Chooser>();
    list->setDelegate(chooser);
    list->setContentData(std::vector<std::string>{"资金账户", "上海A股", "深圳A股"});
    present();
    EXPECT_EQ(list->contentSizeForViewInPopover(), cg::Size(300, 280));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"资金账户", "上海A股", "深圳A股"}));
    for (auto* c : list->tableView()->visibleCells())
        EXPECT_TRUE(static_cast<WTCustomCell*>(c)->deleteButton()->isHidden());

    list->setContentData(std::vector<std::string>{"客户号", "资金账户"});
    // The replaced rows are laid out before shownRows() reads the cells.
    window->layoutAndDisplay();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"客户号", "资金账户"}));
    // Row 1 is now 资金账户; in the first list it was 上海A股, so the logged string also proves that a
    // tap uses the new content.
    auto* row = list->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 1});
    tap(centreOf(row));
    // Choosing the same row again must be reported again, not swallowed as already selected.
    tap(centreOf(row));
    EXPECT_EQ(chooser->log, (std::vector<std::string>{"pick:资金账户", "pick:资金账户"}));
    EXPECT_TRUE(popover->isPopoverVisible());  // the list closes nothing itself
}

TEST_F(Popovers, DeleteButtonsRemoveTheirRow) {
    // The second pass, with a plain Chooser, shows that the row goes even when the owner ignores
    // deletions.
    for (bool listens : {true, false}) {
        list = std::make_shared<WTTableViewPopoverController>();
        ns::Ref<Chooser> owner = listens ? std::make_shared<DeleteListener>() : std::make_shared<Chooser>();
        list->setDelegate(owner);
        list->setTableStyle(1);
        list->setContentData(std::vector<std::string>{"甲", "乙", "丙"});
        present();
        auto* cell = static_cast<WTCustomCell*>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 1}));
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->deleteButton()->isHidden());
        touch(3, ui::TouchPhase::Began, centreOf(cell->deleteButton()));  // acts on touch-down
        touch(3, ui::TouchPhase::Ended, centreOf(cell->deleteButton()));
        EXPECT_EQ(list->contentData(), (std::vector<std::string>{"甲", "丙"})) << listens;
        EXPECT_EQ(shownRows(), (std::vector<std::string>{"甲", "丙"})) << listens;
        if (listens) {
            // The index is the row's place before removal: 乙 was row 1 of 甲, 乙, 丙, and 丙 takes
            // that place afterwards.
            EXPECT_EQ(owner->log, std::vector<std::string>{"del:乙@1"});
        }
        // Closes this pass's popover before the next present() replaces it.
        popover->dismissPopoverAnimated(false);
        advance(0.5);
    }
}

TEST_F(Popovers, DatePickerFitsItsView) {
    auto dates = std::make_shared<WTDatePickerPopoverController>();
    ui::DatePicker* picker = dates->datePickerView();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->datePickerMode(), ui::DatePickerMode::Date);
    EXPECT_EQ(dates->view()->frame().size, picker->frame().size);
    EXPECT_EQ(dates->view()->subviews().size(), 1u);
}

}  // namespace
