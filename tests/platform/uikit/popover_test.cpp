/*
 * Exercises a popover from opening to closing: which side of its anchor it takes, how it swaps
 * content and resizes while up, and who hears about its closing. Content controllers and the
 * delegate append to one shared string, so a single comparison proves the order of calls across
 * them. The set-up builds the popover without showing it; the tests present it themselves and move
 * the manual clock where an animation has to finish.
 */
#include "control_fixture.h"
#include "uikit/popover.h"

using namespace ui;
using namespace uitest;

namespace {

class Content : public ViewController {
public:
    // The string is borrowed and must outlive the controller. The fixture's log does for
    // controllers held as fixture members, because it belongs to a base class and is destroyed
    // after them.
    explicit Content(std::string* log, std::string name) : log_(log), name_(std::move(name)) {}
    void viewWillAppear(bool) override { *log_ += name_ + " willAppear;"; }
    void viewDidAppear(bool) override { *log_ += name_ + " didAppear;"; }
    void viewWillDisappear(bool) override { *log_ += name_ + " willDisappear;"; }
    void viewDidDisappear(bool) override { *log_ += name_ + " didDisappear;"; }

private:
    std::string* log_;
    std::string name_;
};

class Delegate : public PopoverControllerDelegate {
public:
    explicit Delegate(std::string* log) : log_(log) {}
    // Logs the question before answering, so a refusal still leaves "should;" behind, with no
    // "did;" after it.
    bool popoverControllerShouldDismissPopover(PopoverController&) override {
        *log_ += "should;";
        return allow;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { *log_ += "did;"; }
    bool allow = true;

private:
    std::string* log_;
};

class PopoverTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        anchor = std::make_shared<Painted>(Rect(300, 100, 100, 40), cg::kBlack);
        window->addSubview(anchor);
        content = std::make_shared<Content>(&log, "A");
        content->setContentSizeForViewInPopover(Size(300, 280));
        popover = std::make_shared<PopoverController>(content);
        delegate = std::make_shared<Delegate>(&log);
        popover->setDelegate(delegate);
    }
    ns::Ref<View> anchor;
    ns::Ref<Content> content;
    ns::Ref<PopoverController> popover;
    std::shared_ptr<Delegate> delegate;
};

}  // namespace

TEST_F(PopoverTest, OutsideTapClosesUnlessTheDelegateRefusesAndInsideTapsDoNot) {
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), PopoverArrowDirectionAny, true);
    advance(1);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    // The anchor's middle is 300 + 100 / 2 = 350, so content 300 wide spans x 200 to 500. The
    // anchor ends at y 100 + 40 = 140, and the arrow and border come between that and the content.
    Rect c = popover->contentFrame();
    EXPECT_EQ(c.size, Size(300, 280));
    EXPECT_EQ(c.midX(), 350);  // centred under the anchor
    EXPECT_EQ(c.origin.y, 140 + PopoverController::kArrowHeight + PopoverController::kBorder);
    EXPECT_EQ(log, "A willAppear;A didAppear;");

    log.clear();
    // The log is not cleared after this tap, so the lone "should;" checked below also proves that
    // a tap inside never asked the delegate.
    tap(c.midX(), c.midY());
    EXPECT_TRUE(popover->isPopoverVisible());
    delegate->allow = false;
    tap(50, 900);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(log, "should;");

    // The owner lets go while it shows: it stays up and still closes on an outside tap.
    log.clear();
    delegate->allow = true;
    ns::Weak<PopoverController> weak = popover;
    popover.reset();
    // The locked reference is a temporary that dies with this statement, so the check itself does
    // not keep the popover alive.
    ASSERT_TRUE(weak.lock());
    tap(50, 900);
    advance(1);
    EXPECT_EQ(log, "should;A willDisappear;A didDisappear;did;");
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(window->subviews().size(), 1u);  // only the anchor
}

TEST_F(PopoverTest, PlacementFollowsThePermittedDirectionsAndTheRoomLeft) {
    // The anchor now ends at y 940, leaving 84 points above the screen's bottom at 1024. Content
    // 280 high does not fit there, so the popover goes above and its arrow points down.
    anchor->setFrame(Rect(300, 900, 100, 40));  // near the bottom
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), PopoverArrowDirectionAny, false);
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionDown);
    EXPECT_EQ(popover->contentFrame().maxY(), 900 - PopoverController::kArrowHeight - PopoverController::kBorder);
    popover->dismissPopoverAnimated(false);

    // Only up: the panel stays below and shrinks to the room there.
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), PopoverArrowDirectionUp, false);
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    EXPECT_LE(popover->contentFrame().maxY(), 1024 - PopoverController::kScreenMargin);
    EXPECT_GE(popover->contentFrame().origin.y, 940);

    // New content while shown replaces the old at once; new size too.
    log.clear();
    auto b = std::make_shared<Content>(&log, "B");
    anchor->setFrame(Rect(300, 100, 100, 40));
    // Presented again while already up, the popover moves to the new anchor position without
    // repeating A's appearance calls: the log compared below starts with A leaving.
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), PopoverArrowDirectionAny, false);
    popover->setContentViewController(b);
    popover->setPopoverContentSize(Size(200, 100));
    EXPECT_EQ(log, "A willDisappear;A didDisappear;B willAppear;B didAppear;");
    EXPECT_FALSE(content->view()->window());
    EXPECT_EQ(popover->contentFrame().size, Size(200, 100));

    // Dismissing from code does not tell the delegate; touches reach the screen again.
    log.clear();
    popover->dismissPopoverAnimated(true);
    // Visibility drops at once even for an animated dismissal; the clock has not moved yet.
    EXPECT_FALSE(popover->isPopoverVisible());
    advance(1);
    EXPECT_EQ(log, "B willDisappear;B didDisappear;");
    // The point lies outside the anchor, so getting the window itself shows that no popover layer
    // is left to catch touches.
    EXPECT_EQ(window->hitTest(Point(50, 900), nullptr), window.get());
}
