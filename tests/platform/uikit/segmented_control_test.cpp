/*
 * Drives a segmented control by touch and by direct calls, and checks which changes are announced.
 * The fixture adds the control to the window with a handler that appends the index selected at
 * that moment to the log. A log of "2;" therefore means one event, sent with segment 2 selected.
 */
#include "control_fixture.h"
#include "uikit/segmented_control.h"

using namespace ui;
using namespace uitest;

// Three segments of 100 points at x 100..400, y 100..140.
class SegmentTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"¥", "$", "HKD"}, Rect(100, 100, 300, 40));
        window->addSubview(seg);
        seg->addTarget(this, [this](Control&) { log += std::to_string(seg->selectedSegmentIndex()) + ";"; },
                       ControlEventValueChanged);
    }
    void tapSegment(int i) { tap(150 + 100 * i, 120); }
    ns::Ref<SegmentedControl> seg;
};

TEST_F(SegmentTest, TapsSelectAndReportOnlyChanges) {
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
    seg->setSelectedSegmentIndex(0);  // from code: no event
    tapSegment(0);                    // already selected: no event
    tapSegment(2);
    seg->setEnabledForSegmentAtIndex(false, 1);
    tapSegment(1);  // disabled segment: nothing
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    down(150, 120);  // finger slides to another segment before lifting: nothing
    up(250, 120);
    advance(1);
    EXPECT_EQ(log, "2;");
    seg->setSelectedSegmentIndex(7);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);

    // A momentary control still has the index set while the handler runs, hence "0;0;", but drops
    // it afterwards, so a second tap on the same segment reports again.
    seg->setMomentary(true);
    log.clear();
    tapSegment(0);
    tapSegment(0);
    EXPECT_EQ(log, "0;0;");
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
}

TEST_F(SegmentTest, InsertingAndRemovingKeepsTheSelectionOnItsSegment) {
    seg->setSelectedSegmentIndex(1);  // "$"
    seg->insertSegmentWithTitle("A", 0, false);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    seg->insertSegmentWithTitle("Z", 99, false);  // clamped to the end
    EXPECT_EQ(seg->titleForSegmentAtIndex(4), "Z");
    seg->removeSegmentAtIndex(0, false);
    EXPECT_EQ(seg->titleForSegmentAtIndex(seg->selectedSegmentIndex()), "$");
    // The titles are now ¥, $, HKD, Z, so this removes the selected "$" and leaves nothing
    // selected.
    seg->removeSegmentAtIndex(1, false);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
    seg->removeSegmentAtIndex(9, false);  // out of range: ignored
    EXPECT_EQ(seg->numberOfSegments(), 3);
    // Three segments remain in 300 points: 300 - 50 leaves 250, or 125 for each of the other two.
    seg->setWidthForSegmentAtIndex(50, 0);  // the others share the rest
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), Rect(50, 0, 125, 40));
    seg->removeAllSegments();
    EXPECT_EQ(seg->numberOfSegments(), 0);
    tap(150, 120);
    EXPECT_EQ(log, "");
}
