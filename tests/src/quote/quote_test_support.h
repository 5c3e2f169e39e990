#pragma once
// Helpers of the quote tests: a scratch Documents and bundle per test, the test Config.xml with the ports
// filled in, and a requester that records every callback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/scratch.h"
#include "foundation/paths.h"
#include "foundation/run_loop.h"
#include "foundation/value.h"
#include "quote/DataPool.h"
#include "quote/DataPoolProtocol.h"
#include "sim/common/poll_server.h"
#include "sim/quote/quote_sim.h"
#include <mutex>

namespace quotetest {

inline std::string scratchRoot() {
    const char* t = std::getenv("QEL_TEST_TMP");
    return std::string(t ? t : "/tmp") + "/quote";
}

using testsupport::replaceAll;

// Documents and bundle folders of this test, the bundle holding the test Config.xml.
class ScratchEnv {
public:
    explicit ScratchEnv(uint16_t navPort = 1, uint16_t navPort2 = 2, bool keepDocuments = false) {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = scratchRoot() + "/" + info->test_suite_name() + "." + info->name();
        if (!keepDocuments) std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/Documents");
        std::filesystem::create_directories(root + "/bundle/res_FuturesHalvora");
        writeConfig(navPort, navPort2);
        ns::setDocumentsPath(root + "/Documents");
        ns::setBundlePath(root + "/bundle");
    }
    ~ScratchEnv() {
        ns::setDocumentsPath("");
        ns::setBundlePath("");
    }
    void writeConfig(uint16_t navPort, uint16_t navPort2) {
        std::ifstream in(std::string(QUOTE_FIXTURES) + "/Config.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = replaceAll(ss.str(), "@NAVPORT2@", std::to_string(navPort2));
        text = replaceAll(text, "@NAVPORT@", std::to_string(navPort));
        std::ofstream(root + "/bundle/res_FuturesHalvora/Config.xml") << text;
    }
    std::string documents() const { return root + "/Documents"; }
    std::string root;
};

// A requester and delegate that records what it hears.
class Recorder : public ns::Object, public DataPoolProtocol {
public:
    void OnNetState(int32_t state) override { states.push_back(state); }
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) override {
        replies.push_back(reqType);
        lastParams = params;
    }
    void ReportHQBP(float progress, const std::string& note) override {
        progress_.push_back(progress);
        notes.push_back(note);
    }
    std::vector<int32_t> states;
    std::vector<int32_t> replies;
    ns::Ref<ns::Dictionary> lastParams;
    std::vector<float> progress_;
    std::vector<std::string> notes;
};

// Plays the main frame: asks for the server list on the navigation server, then for the menu and every
// code table once connected to a pool server (with loadOnce, only until they are loaded, as the
// application's main frame does).
class MainFrame : public Recorder {
public:
    std::weak_ptr<DataPool> pool;
    bool loadOnce = false;
    void OnNetState(int32_t state) override {
        Recorder::OnNetState(state);
        auto p = pool.lock();
        if (state != 2 || !p) return;
        auto self = std::static_pointer_cast<MainFrame>(shared_from_this());
        if (!p->IO_IndexServerINF->hasQuoteServers()) {
            p->IO_NetDataCenter->RequestServerAddress(self,
                                                      ns::Dictionary::create({{"ServerINF", p->IO_IndexServerINF}}));
        } else if (!loadOnce || !p->loadingDone()) {
            p->IO_NetDataCenter->RequestMerchandiseMenu(self);
            p->IO_NetDataCenter->RequestMarketStockList(self);
        }
    }
};

// Points the pool's navigation servers at the test server's port and starts it with `frame` as its
// delegate; answers whether every code table loaded (bounded by real time).
inline bool startPool(const ns::Ref<DataPool>& pool, uint16_t navPort, const ns::Ref<MainFrame>& frame) {
    for (auto& v : *pool->IO_DDServersList)
        if (auto item = v.dictionary()) item->setObject("value", "127.0.0.1:" + std::to_string(navPort));
    frame->pool = pool;
    pool->setIO_Delegate(frame);
    pool->StartMainData();
    return ns::RunLoop::Current().runUntil([&] { return pool->loadingDone() && pool->isNetIdle(); }, 20);
}

// Starts the quote test server (its ports in `ports`) and connects the pool to it through a new stand-in main
// frame, kept in `frame` (`loadOnce`: a reconnection loads no code tables again, as in the application);
// answers whether every code table loaded.
inline bool connectPool(sim::QuoteSim& server, const sim::QuoteSimOptions& options, const ns::Ref<DataPool>& pool,
                        sim::QuoteSimPorts& ports, ns::Ref<MainFrame>& frame, bool loadOnce = false) {
    ports = server.start(options);
    frame = std::make_shared<MainFrame>();
    frame->loadOnce = loadOnce;
    return startPool(pool, ports.nav, frame);
}

// A loopback peer that records what it receives and writes or closes on request.
class LoopbackPeer : public sim::PollServer {
public:
    LoopbackPeer() { port = listenLoopback(0), startLoop(); }
    ~LoopbackPeer() override { stopLoop(); }
    void send(ns::Data bytes) {
        post([this, b = std::move(bytes)] {
            for (auto id : ids_) write(id, b);
        });
    }
    void closeAll() {
        post([this] {
            for (auto id : ids_) closeNow(id);
        });
    }
    ns::Data received() const {
        std::lock_guard<std::mutex> l(m_);
        return got_;
    }
    int accepted() const {
        std::lock_guard<std::mutex> l(m_);
        return int(ids_.size());
    }
    uint16_t port = 0;

protected:
    void onAccept(ConnId id, size_t) override {
        std::lock_guard<std::mutex> l(m_);
        ids_.push_back(id);
    }
    void onData(ConnId, ns::Data& in) override {
        std::lock_guard<std::mutex> l(m_);
        got_.insert(got_.end(), in.begin(), in.end());
        in.clear();
    }

private:
    mutable std::mutex m_;
    std::vector<ConnId> ids_;
    ns::Data got_;
};

// A pool connected to a loopback peer that never answers: the tests hand it the reply bytes themselves.
inline ns::Ref<DataPool> connectedPool(const LoopbackPeer& peer) {
    auto pool = DataPool::create();
    pool->IO_ServersIPinf = "127.0.0.1:" + std::to_string(peer.port);
    pool->StartNetwork();
    EXPECT_TRUE(ns::RunLoop::Current().runUntil([&] { return pool->socket()->isConnected() && pool->isNetIdle(); }, 5));
    return pool;
}

}  // namespace quotetest
