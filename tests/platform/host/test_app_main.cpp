// The application entry without a display: launch, headless snapshots, terminate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "graphics/image.h"
#include "host/app_main.h"

using namespace ui;

// Runs applicationMain in this process from launch to return: the delegate puts up one orange
// view, polls until a snapshot file exists and stops the run loop, after which the exit code,
// callback order and picture are checked.
TEST(ApplicationMain, RunsHeadlessWritesSnapshotsAndTerminates) {
    const char* tmp = std::getenv("QEL_TEST_TMP");
    std::string docs = std::string(tmp ? tmp : "/tmp") + "/appmain-docs";
    // A screen.png left by an earlier run would end the poll at once and be checked in place of
    // this run's.
    std::filesystem::remove_all(docs);
    ns::setDocumentsPath(docs);
    setenv("QEL_HEADLESS", "1", 1);
    struct Delegate : ApplicationDelegate {
        std::string log;
        std::shared_ptr<Window> window;
        bool didFinishLaunching(Application&) override {
            log += "launch ";
            window = std::make_shared<Window>();
            auto v = std::make_shared<View>(Rect(0, 0, 768, 1024));
            v->setBackgroundColor(cg::rgb(255, 128, 0));
            window->addSubview(v);
            window->makeKeyAndVisible();
            // Stop once the first snapshot is there.
            std::string shot = ns::documentPath("snapshots/screen.png");
            // Kept in a member so that it can schedule itself again; shot is captured by value
            // because didFinishLaunching has returned by the time this runs.
            poll = [this, shot] {
                if (std::filesystem::exists(shot)) ns::RunLoop::Current().stop();
                else ns::RunLoop::Current().performAfter(0.01, this, "poll", poll);
            };
            ns::RunLoop::Current().performAfter(0.01, this, "poll", poll);
            return true;
        }
        void willTerminate(Application&) override { log += "terminate "; }
        std::function<void()> poll;
    };
    auto d = std::make_shared<Delegate>();
    EXPECT_EQ(host::applicationMain(d, "test"), 0);
    EXPECT_EQ(d->log, "launch terminate ");
    auto image = cg::Image::fromPNGFile(docs + "/snapshots/screen.png");
    ASSERT_TRUE(image);
    // The mask drops the top byte, leaving 255, 128, 0 as FF, 80, 00.
    EXPECT_EQ(image->pixel(400, 500) & 0xFFFFFF, 0xFF8000u);
    unsetenv("QEL_HEADLESS");
    ns::setDocumentsPath("");
    Application::shared().setDelegate(nullptr);
}
