// The application entry without a display: launch, headless snapshots, terminate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/scratch.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "graphics/image.h"
#include "host/app_main.h"

using namespace ui;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Delegate : ApplicationDelegate {
    std::string log;
    std::shared_ptr<Window> window;
    std::function<void()> poll;
    bool didFinishLaunching(Application&) override {
        log += "launch ";
        window = std::make_shared<Window>();
        auto v = std::make_shared<View>(Rect(0, 0, 768, 1024));
        v->setBackgroundColor(cg::rgb(255, 128, 0));
        window->addSubview(v);
        window->makeKeyAndVisible();
        // Stop once the first snapshot is there.
        std::string shot = ns::documentPath("snapshots/screen.png");
        poll = [this, shot] {
            if (std::filesystem::exists(shot)) ns::RunLoop::Current().stop();
            else ns::RunLoop::Current().performAfter(0.01, this, "poll", poll);
        };
        ns::RunLoop::Current().performAfter(0.01, this, "poll", poll);
        return true;
    }
    void willTerminate(Application&) override { log += "terminate "; }
};

// Runs the entry once; answers whether it went headless and wrote the screen. The Documents folder is the
// test's own: tests running side by side must not remove each other's snapshots.
void runExpectingASnapshot(const std::string& what) {
    const std::string docs = testsupport::scratchFolder("host") + "/Documents";
    ns::setDocumentsPath(docs);
    auto d = std::make_shared<Delegate>();
    EXPECT_EQ(host::applicationMain(d, "test"), 0) << what;
    EXPECT_EQ(d->log, "launch terminate ") << what;
    auto image = cg::Image::fromPNGFile(docs + "/snapshots/screen.png");
    ASSERT_TRUE(image) << what;
    EXPECT_EQ(image->pixel(400, 500) & 0xFFFFFF, 0xFF8000u) << what;
    ns::setDocumentsPath("");
    Application::shared().setDelegate(nullptr);
}

}  // namespace

TEST(ApplicationMain, RunsHeadlessWritesSnapshotsAndTerminates) {
    EnvVar headless("QEL_HEADLESS", "1");
    runExpectingASnapshot("QEL_HEADLESS=1");
}

// SDL falls back to a driver that shows nothing when no display opens: that is no display either.
TEST(ApplicationMain, AVideoDriverThatShowsNoWindowMeansHeadless) {
    EnvVar headless("QEL_HEADLESS", std::nullopt);
    struct Case {
        const char* what;
        std::optional<std::string> driver, display;
    };
    const Case cases[] = {
        {"off-screen driver", "offscreen", std::nullopt},
        {"dummy driver", "dummy", std::nullopt},
        {"a display that does not open", std::nullopt, ":4711"},
    };
    for (const auto& c : cases) {
        EnvVar driver("SDL_VIDEODRIVER", c.driver), display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", std::nullopt);
        runExpectingASnapshot(c.what);
    }
}
