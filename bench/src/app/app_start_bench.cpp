// Start-up of the whole client, from launch to the main frame on screen, against quote-sim running as
// a separate process (so the peak memory counted here is the client's): five markets of 4,000
// instruments each. Cold: empty Documents, every code table is downloaded and cached. Warm: the
// cache from a previous start answers the code tables (the server only confirms their CRC).
// Counters: loaded_s = launch to loading done (progress 100 %), shown_s = launch to the main frame
// fully faded in (includes the frame's fixed 0.3 s wait and 0.6 s fade), peak_MB = the process's
// peak resident memory during that start.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "app/FuturesHalvoraAppDelegate.h"
#include "app/FuturesHalvoraMainCtrl.h"
#include "app/FuturesHalvoraStatuCtrl.h"
#include "foundation/clock.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "foundation/user_defaults.h"
#include "net/proxy.h"
#include "quote/AppDataPool.h"
#include "quote/DataPool.h"
#include "toolkit/global.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkets[] = {"SH", "SZ", "SF", "SC", "DC"};
constexpr int kInstruments = 4000;

// quote-sim in its own process for the whole run of the program.
class QuoteSimProcess {
public:
    QuoteSimProcess() {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::string size = std::to_string(kInstruments);
            ::execl(QUOTE_SIM, QUOTE_SIM, "--nav", "0", "--pool", "0", "--size", size.c_str(), (char*)nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("navigation 127\\.0\\.0\\.1:([0-9]+)")))
            throw std::runtime_error("quote-sim did not start: " + line);
        navPort = std::stoi(m[1]);
    }
    ~QuoteSimProcess() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    int navPort = 0;

private:
    pid_t pid_ = -1;
};

QuoteSimProcess& server() {
    static QuoteSimProcess s;
    return s;
}

// The committed bundle with the five markets and this run's navigation server.
std::string makeBundle(const std::string& root) {
    std::string res = root + "/bundle/res_FuturesHalvora";
    fs::create_directories(res);
    for (auto& e : fs::directory_iterator(std::string(QEL_SOURCE_DIR) + "/resources/res_FuturesHalvora"))
        fs::copy(e.path(), res + "/" + e.path().filename().string(), fs::copy_options::overwrite_existing);
    std::ifstream in(res + "/Config.xml");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:9000"), "127.0.0.1:" + std::to_string(server().navPort));
    std::string markets = "<MarketCode>\n";
    for (const char* m : kMarkets) markets += std::string("    <item title=\"") + m + "\">" + m + "</item>\n";
    text = std::regex_replace(text, std::regex("<MarketCode>[\\s\\S]*</MarketCode>"), markets + "  </MarketCode>");
    std::ofstream(res + "/Config.xml") << text;
    return root + "/bundle";
}

double peakResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct StartTimes {
    double loaded = 0, shown = 0;
};

// Launches a fresh client, runs it in real time until the main frame is shown, and tears it down.
StartTimes startOnce(const std::string& documents, const std::string& bundle) {
    ns::setDocumentsPath(documents);
    ns::setBundlePath(bundle);
    ns::UserDefaults::resetStandard();
    auto app = std::make_shared<FuturesHalvoraAppDelegate>();
    ui::Application::shared().setDelegate(app);
    auto t0 = std::chrono::steady_clock::now();
    app->didFinishLaunching(ui::Application::shared());
    // Draw every update as the hosts do, so drawing is part of the start.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    app->window->setUpdateHandler([&] {
        app->window->layoutAndDisplay();
        cairo_t* cr = cairo_create(surface);
        app->window->render(cr);
        cairo_destroy(cr);
    });
    app->window->setNeedsUpdate();
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    StartTimes t;
    auto& loop = ns::RunLoop::Main();
    while (since() < 60) {
        loop.runOnce(0.005);
        auto m = std::dynamic_pointer_cast<FuturesHalvoraMainCtrl>(RootCtrl());
        auto pool = AppDataPool();
        if (!t.loaded && pool && pool->loadingDone()) t.loaded = since();
        if (m && !m->theWaitingCtrl && m->theStatuCtrl && m->theStatuCtrl->isViewLoaded() &&
            m->theStatuCtrl->view()->alpha() == 1) {
            t.shown = since();
            break;
        }
    }
    if (auto m = std::dynamic_pointer_cast<FuturesHalvoraMainCtrl>(RootCtrl())) m->killObject();
    if (auto pool = AppDataPool()) pool->EndMainData();
    Global::Instance(true);
    app->window->setUpdateHandler(nullptr);
    app->window->removeFromSuperview();
    ui::Application::shared().setDelegate(nullptr);
    app.reset();
    for (int i = 0; i < 50 && loop.runOnce(0); ++i) {
    }
    cairo_surface_destroy(surface);
    if (!t.shown) throw std::runtime_error("the main frame was not shown within 60 s");
    return t;
}

void runStarts(benchmark::State& state, bool warm) {
    cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
    ns::setClock(nullptr);
    std::string root = fs::temp_directory_path().string() + "/qel-bench-start-" + std::to_string(::getpid());
    fs::remove_all(root);
    std::string bundle = makeBundle(root);
    std::string documents = root + "/Documents";
    if (warm) {
        fs::create_directories(documents);
        startOnce(documents, bundle);  // fills the code-table cache
    }
    double loaded = 0, shown = 0, peak = 0;
    for (auto _ : state) {
        if (!warm) {
            fs::remove_all(documents);
            fs::create_directories(documents);
        }
        resetPeakResident();
        StartTimes t;
        try {
            t = startOnce(documents, bundle);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.SetIterationTime(t.shown);
        loaded += t.loaded;
        shown += t.shown;
        peak = std::max(peak, peakResidentMB());
    }
    double n = double(state.iterations());
    if (n > 0) {
        state.counters["loaded_s"] = loaded / n;
        state.counters["shown_s"] = shown / n;
        state.counters["peak_MB"] = peak;
    }
    fs::remove_all(root);
}

void BM_ColdStart(benchmark::State& state) { runStarts(state, false); }
void BM_WarmStart(benchmark::State& state) { runStarts(state, true); }

}  // namespace

BENCHMARK(BM_ColdStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
