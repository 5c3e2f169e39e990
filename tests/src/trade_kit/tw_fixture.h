#pragma once
// Helpers of the trade window tests: the headless window of the UI tests, a scratch Documents folder and
// bundle, and drags of a grid's rows.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "common/scratch.h"
#include "common/screen_bed.h"
#include "foundation/paths.h"
#include "foundation/user_defaults.h"
#include "trade_kit/WTEntrustTypeChooser.h"
#include "uikit/alert_view.h"
#include "uikit/view_controller.h"

namespace twtest {

// The parts joined (appending, which GCC 12 does not mistake for an overlapping copy as it does
// "text" + std::string).
template <class... Parts> std::string cat(const Parts&... parts) {
    std::string s;
    ((s += parts), ...);
    return s;
}

// Rectangles equal to a thousandth of a point (frames go through centre and bounds).
inline ::testing::AssertionResult rectNear(const cg::Rect& a, const cg::Rect& b) {
    auto close = [](double x, double y) { return std::abs(x - y) < 1e-3; };
    if (close(a.origin.x, b.origin.x) && close(a.origin.y, b.origin.y) && close(a.width(), b.width()) &&
        close(a.height(), b.height()))
        return ::testing::AssertionSuccess();
    auto text = [](const cg::Rect& r) {
        return cat("(", std::to_string(r.origin.x), ", ", std::to_string(r.origin.y), ", ", std::to_string(r.width()),
                   ", ", std::to_string(r.height()), ")");
    };
    return ::testing::AssertionFailure() << text(a) << " != " << text(b);
}

class TwTest : public testsupport::WindowBed {
protected:
    std::filesystem::path root;
    void SetUp() override {
        WindowBed::SetUp();
        // Pictures for a person to look at: <build>/gallery/<name>.png.
        snapshots = QEL_BUILD_DIR "/gallery";
        root = testsupport::scratchFolder("trade_window");
        ns::setDocumentsPath((root / "Documents").string());
        ns::UserDefaults::resetStandard();
        ns::setBundlePath(std::string(QEL_SOURCE_DIR) + "/resources");
    }
    void TearDown() override {
        dismissAlerts(0);
        pumpAll();
        // Animations are global to the process: one left running (a rotation, a sliding page) would show
        // in the next test's checks. Let them end here.
        for (int i = 0; i < 30 && ui::View::hasRunningAnimations(); ++i) advance(0.1);
        WindowBed::TearDown();
        ns::setDocumentsPath("");
        ns::UserDefaults::resetStandard();
    }
    // A view in the window's root view, which turns with the orientation as the application's does.
    ui::View* rootView() {
        if (!rootController) {
            rootController = std::make_shared<ui::ViewController>();
            window->setRootViewController(rootController);
        }
        return rootController->view();
    }
    ns::Ref<ui::ViewController> rootController;
    // The centre of a view where a finger touches it: screen coordinates, which turn with the orientation.
    cg::Point screenCentre(ui::View* v) {
        cg::Rect r = v->convertRectTo(v->bounds(), nullptr);
        return cg::apply(window->windowToScreen(), cg::Point(r.midX(), r.midY()));
    }
    // Chooses an order type as a user does: the field's right button, then the title's row in the list
    // (drawn into the gallery as `listSnapshot` while it shows, when named).
    void chooseEntrustType(WTEntrustTypeChooser& chooser, const std::string& title, const std::string& listSnapshot = "") {
        window->layoutAndDisplay();
        tapThroughNotices(*chooser.field()->rightButton());
        advance(0.5);
        ASSERT_TRUE(chooser.popover()->isPopoverVisible()) << title;
        if (!listSnapshot.empty()) snapshot(listSnapshot);
        const auto& titles = chooser.list()->contentData();
        auto at = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(at, titles.end()) << title;
        ui::TableView* rows = chooser.list()->tableView();
        const cg::Rect row = rows->rectForRowAtIndexPath(ui::IndexPath{0, int(at - titles.begin())});
        tapThroughNotices(*rows, {row.midX(), row.midY()});
        advance(0.5);
        ASSERT_EQ(chooser.title(), title);
        ASSERT_FALSE(chooser.popover()->isPopoverVisible());
    }
    // A finger drag from `from` by `by` in small steps, then lifted.
    void drag(cg::Point from, cg::Point by, int steps = 10) {
        touch(7, ui::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            clock->advance(0.016);
            touch(7, ui::TouchPhase::Moved, cg::Point(from.x + by.x * i / steps, from.y + by.y * i / steps));
        }
        clock->advance(0.5);  // no speed left: the rows spring back rather than fly
        touch(7, ui::TouchPhase::Moved, cg::Point(from.x + by.x, from.y + by.y));
        touch(7, ui::TouchPhase::Ended, cg::Point(from.x + by.x, from.y + by.y));
    }
};

}  // namespace twtest
