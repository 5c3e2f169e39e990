/*
 * Starts the application and keeps it running, either in an SDL window or, without a display, by
 * writing its screen to a PNG file. The delegate is set and the application launched before either
 * host begins. Both hosts run until they are done, and terminate() follows. In headless mode
 * window updates drive a delayed snapshot on the run loop.
 */
#include "host/app_main.h"

#include <cairo.h>

#include <cstdlib>
#include <sys/stat.h>

#include <cstring>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/private_files.h"
#include "foundation/run_loop.h"
#include "host/sdl_host.h"

namespace host {

namespace {

int runHeadless() {
    ns::ensureDocumentsFolder();
    // The result of mkdir is ignored, so a folder left by an earlier run is fine.
    std::string folder = ns::snapshotsFolder();
    ::mkdir(folder.c_str(), 0700);
    std::string path = folder + "/screen.png";
    ns::Log("No display: running headless, screen snapshots go to <Documents>/snapshots/screen.png");
    ns::DebugLog("(%s)", path.c_str());
    // Negative until the first snapshot is written, which makes that one due at once.
    double lastWrite = -1;
    bool pending = false;
    auto write = [&] {
        ui::Window* w = ui::Application::shared().keyWindow();
        if (!w) return;
        ui::Size s = w->screenSize();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(s.width), int(s.height));
        cairo_t* cr = cairo_create(surface);
        w->render(cr);
        cairo_destroy(cr);
        std::string tmp = path + ".tmp";
        // Written beside the target and then renamed over it, so a reader of screen.png does not
        // meet a half-written picture.
        if (cairo_surface_write_to_png(surface, tmp.c_str()) == CAIRO_STATUS_SUCCESS) std::rename(tmp.c_str(), path.c_str());
        cairo_surface_destroy(surface);
        lastWrite = ns::clock().now();
        pending = false;
    };
    std::function<void()> onUpdate;
    onUpdate = [&] {
        ui::Window* w = ui::Application::shared().keyWindow();
        if (!w) return;
        w->layoutAndDisplay();
        // One snapshot is scheduled at a time. It draws the window when it runs, so updates
        // arriving during the wait share it.
        if (pending) return;
        // Keeps snapshots at least a second apart: last written at 10.0 and now 10.3 gives a wait
        // of 0.7.
        double wait = lastWrite < 0 ? 0 : std::max(0.0, lastWrite + 1.0 - ns::clock().now());
        pending = true;
        ns::RunLoop::Current().performAfter(wait, &lastWrite, "host.snapshot", write, {ns::CommonRunLoopModes});
    };
    if (ui::Window* w = ui::Application::shared().keyWindow()) {
        w->setUpdateHandler(onUpdate);
        w->setNeedsUpdate();
    }
    ns::RunLoop::Current().run();
    return 0;
}

}  // namespace

int applicationMain(std::shared_ptr<ui::ApplicationDelegate> delegate, const std::string& title) {
    auto& app = ui::Application::shared();
    app.setDelegate(std::move(delegate));
    app.launch();
    const char* headless = std::getenv("QEL_HEADLESS");
    int rc = 0;
    // Unset or exactly "0" tries the window first; other values go straight to headless.
    if (headless && std::strcmp(headless, "0") != 0) {
        rc = runHeadless();
    } else {
        bool shown = false;
        {
            // The inner scope destroys the SDL host before the headless fallback starts, and its
            // error text is logged while it still exists.
            SdlHost sdl;
            if (sdl.open(title, true)) {
                shown = true;
                sdl.run();
            } else {
                ns::Log("%s", sdl.error().c_str());
            }
        }
        if (!shown) rc = runHeadless();
    }
    app.terminate();
    return rc;
}

}  // namespace host
