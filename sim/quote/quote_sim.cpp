/*
 * Runs the test server's two listening roles on a poll loop and spoils chosen replies on request.
 * Arriving bytes are split into request frames, which are recorded, answered by QuoteService and
 * gathered into a Reply; send() then asks takeFault() whether to write it plainly or to cut,
 * delay, damage or hold it. The test's thread and the server thread share the fault list, the
 * recorded requests and the counters under one mutex. QuoteSim is a thin handle over this: before
 * a start its calls return empty results, and after stop() the last run's records remain until the
 * next successful start.
 */
#include "sim/quote/quote_sim.h"

#include <stdexcept>

#include "sim/common/page_server.h"
#include "sim/common/poll_server.h"
#include "sim/common/wire.h"
#include "sim/quote/news_pages.h"
#include "sim/quote/quote_service.h"

namespace sim {

namespace {

// The frames that answer one request: the unit the fault modes act on.
struct Reply {
    uint16_t type = 0;
    std::vector<ns::Data> frames;
};

}  // namespace

class QuoteSim::Impl : public PollServer {
public:
    // Serving has to end here, not in the base destructor: by then the members that the callbacks
    // use would already be destroyed.
    ~Impl() override {
        news_.stop();
        stopLoop();
    }

    // The order matters: the navigation listener comes first because onAccept() takes index 0 for
    // it, the pool port must be known before the service puts it in the server list, and the loop
    // starts last because its callbacks use service_.
    QuoteSimPorts begin(const QuoteSimOptions& o) {
        armed_ = armFaults(o.faults);
        ports_.nav = listenLoopback(o.navPort);
        ports_.pool = listenLoopback(o.poolPort);
        service_ = std::make_unique<QuoteService>(o, ports_.pool);
        if (o.newsPort >= 0) {
            // A plain pointer suffices because service_ owns the model and outlives the page
            // server, which is stopped first.
            const MarketModel* model = &service_->model();
            ports_.news = news_.start(uint16_t(o.newsPort), [model](std::string_view path) { return newsPage(*model, path); });
        }
        startLoop();
        return ports_;
    }

    // Replaces the whole list and starts the counts afresh. Replies already held stay held until
    // releaseHeld().
    void setFaults(std::vector<Fault> faults) {
        std::lock_guard lock(mutex_);
        armed_ = armFaults(faults);
    }

    std::vector<SeenRequest> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    size_t held() const {
        std::lock_guard lock(mutex_);
        return heldCount_;
    }

    void releaseHeld() {
        {
            std::lock_guard lock(mutex_);
            // Zero switches a fault off even when it was unlimited (-1), since takeFault() skips
            // entries with nothing left.
            for (auto& a : armed_)
                if (a.fault.kind == FaultKind::Hold) a.left = 0;
        }
        // After the replies held so far, on the server thread: a request read before this call took its fault and
        // waits in its connection's queue; one read after it takes none.
        post([this] {
            std::lock_guard lock(mutex_);
            heldCount_ = 0;
        });
        PollServer::releaseHeld();
    }

    // Counts connections accepted since the start; closing one does not lower the number.
    int connections(QuoteRole role) const {
        std::lock_guard lock(mutex_);
        return role == QuoteRole::Navigation ? navConnections_ : poolConnections_;
    }

    const std::vector<Market>& markets() const { return service_->markets(); }
    QuoteSimPorts ports() const { return ports_; }
    void stopServing() {
        news_.stop();
        stopLoop();
    }

protected:
    void onAccept(ConnId id, size_t listener) override {
        QuoteRole role = listener == 0 ? QuoteRole::Navigation : QuoteRole::Pool;
        roles_[id] = role;
        std::lock_guard lock(mutex_);
        (role == QuoteRole::Navigation ? navConnections_ : poolConnections_)++;
    }

    void onClosed(ConnId id) override { roles_.erase(id); }

    // Groups the requests found in one call into replies. For 2956, 2956, 2937 the two tables form
    // one Reply of two frames and 2937 a second one, so a fault is spent twice, not three times.
    void onData(ConnId id, ns::Data& in) override {
        QuoteRole role = roles_[id];
        Reply pending;
        while (auto req = takeRequest(in)) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(SeenRequest{role, id, req->tag, req->type, req->attr, req->body});
            }
            // Code-table frames that came together are answered together, as one reply.
            if (!(pending.type == kCodeTableType && req->type == kCodeTableType) && !pending.frames.empty()) {
                send(id, std::move(pending));
                pending = Reply{};
            }
            pending.type = req->type;
            pending.frames.push_back(service_->answer(role, *req));
        }
        if (!pending.frames.empty()) send(id, std::move(pending));
    }

private:
    struct Armed {
        Fault fault;
        int left;
    };

    // A count of -1 never reaches zero and so never runs out; a count of 0 never fires.
    static std::vector<Armed> armFaults(const std::vector<Fault>& faults) {
        std::vector<Armed> out;
        for (const auto& f : faults) out.push_back(Armed{f, f.times});
        return out;
    }

    // The fault that spoils this reply, if any; uses up one of its times.
    std::optional<Fault> takeFault(uint16_t type) {
        std::lock_guard lock(mutex_);
        // The first entry that fits wins, so list order matters: a Delay with one time followed by
        // an unlimited EmptyBody delays the first reply and empties the later ones.
        for (auto& a : armed_) {
            if (a.left == 0) continue;
            if (!a.fault.types.empty() &&
                std::find(a.fault.types.begin(), a.fault.types.end(), type) == a.fault.types.end())
                continue;
            bool tablesOnly = a.fault.kind == FaultKind::UnknownTag || a.fault.kind == FaultKind::CorruptTable;
            if (tablesOnly && type != kCodeTableType) continue;
            if (a.left > 0) --a.left;
            return a.fault;
        }
        return std::nullopt;
    }

    // Runs on the server thread with at least one frame in the reply, which the cases using
    // front() rely on. The mutex is free again once takeFault() returns.
    void send(ConnId id, Reply reply) {
        auto fault = takeFault(reply.type);
        if (!fault) {
            write(id, concat(reply.frames));
            return;
        }
        const Millis pause(fault->pauseMs);
        size_t header = replyHeaderSize(reply.type);
        switch (fault->kind) {
            case FaultKind::FramePerWrite:
                for (size_t i = 0; i < reply.frames.size(); ++i) write(id, reply.frames[i], i ? pause : Millis(0));
                break;
            case FaultKind::SplitFrames:
                for (size_t i = 0; i < reply.frames.size(); ++i) {
                    const ns::Data& f = reply.frames[i];
                    // With a 9-byte header and a 29-byte frame the cuts fall at 4 and 19, giving
                    // pieces of 4, 15 and 10 bytes.
                    size_t cut1 = header / 2, cut2 = header + (f.size() - header) / 2;
                    write(id, ns::Data(f.begin(), f.begin() + long(cut1)), i ? pause : Millis(0));
                    if (cut2 > cut1) write(id, ns::Data(f.begin() + long(cut1), f.begin() + long(cut2)), pause);
                    write(id, ns::Data(f.begin() + long(std::max(cut1, cut2)), f.end()), pause);
                }
                break;
            case FaultKind::Delay:
                write(id, concat(reply.frames), Millis(fault->delayMs));
                break;
            case FaultKind::EmptyBody: {
                ns::Data out;
                for (const auto& f : reply.frames) {
                    ns::Data e(f.begin(), f.begin() + long(header));
                    // Bytes 0 to 4 keep the tag, type and attribute, so the client can still match
                    // the reply; the length field from byte 5 on becomes zero.
                    std::fill(e.begin() + 5, e.end(), 0);
                    out.insert(out.end(), e.begin(), e.end());
                }
                write(id, std::move(out));
                break;
            }
            case FaultKind::DropMidReply: {
                ns::Data all = concat(reply.frames);
                all.resize(all.size() / 2);
                write(id, std::move(all));
                // The close waits for the queued half to go out; closing at once could lose those
                // bytes too.
                closeAfterWrites(id, pause);
                break;
            }
            case FaultKind::UnknownTag: {
                ns::Data bogus = reply.frames.front();
                // The extra frame is a copy of the first with another tag: a reply of three tables
                // gets tag 4 by default. It goes in front, so the client meets it before the real
                // tables.
                bogus[0] = uint8_t(fault->tag ? fault->tag : int(reply.frames.size()) + 1);
                reply.frames.insert(reply.frames.begin(), std::move(bogus));
                write(id, concat(reply.frames));
                break;
            }
            case FaultKind::CorruptTable:
                // Uncompressed tables and frames of 20 bytes or less pass unchanged. In a 119-byte
                // frame byte 69 is altered, while the header and the table's CRC field stay
                // intact.
                for (auto& f : reply.frames) {
                    // Entry data starts at 19; damaging the middle of the stream fails the checksum.
                    if ((readLE(f, 3, 2) & kAttrZlib) && f.size() > 20) f[19 + (f.size() - 19) / 2] ^= 0x5A;
                }
                write(id, concat(reply.frames));
                break;
            case FaultKind::GarbledHeader: {
                ns::Data& f = reply.frames.front();
                // Starts at 1 to leave the tag byte alone.
                for (size_t i = 1; i < 7 && i < f.size(); ++i) f[i] ^= 0xA5;
                write(id, concat(reply.frames));
                break;
            }
            case FaultKind::Hold: {
                // The reply is queued before it is counted, so a test that sees held() rise can
                // release it at once.
                writeHeld(id, concat(reply.frames));
                std::lock_guard lock(mutex_);
                ++heldCount_;
                break;
            }
        }
    }

    // Joins the frames so that they are handed to the connection as one write.
    static ns::Data concat(const std::vector<ns::Data>& frames) {
        ns::Data out;
        for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
        return out;
    }

    std::unique_ptr<QuoteService> service_;  // read-only once serving
    PageServer news_;
    QuoteSimPorts ports_;
    std::map<ConnId, QuoteRole> roles_;  // server thread only

    mutable std::mutex mutex_;  // guards what follows
    std::vector<Armed> armed_;
    std::vector<SeenRequest> seen_;
    int navConnections_ = 0, poolConnections_ = 0;
    size_t heldCount_ = 0;
};

// Defined here, like the destructor, because unique_ptr needs the complete Impl to destroy it.
QuoteSim::QuoteSim() = default;
QuoteSim::~QuoteSim() { stop(); }

QuoteSimPorts QuoteSim::start(const QuoteSimOptions& options) {
    if (impl_ && impl_->running()) throw std::logic_error("quote-sim already running");
    // The new instance replaces the old one only after begin() succeeds, so a port that cannot be
    // had leaves the previous run's records readable.
    auto impl = std::make_unique<Impl>();
    QuoteSimPorts p = impl->begin(options);
    impl_ = std::move(impl);
    return p;
}

void QuoteSim::stop() {
    if (impl_) impl_->stopServing();  // what it saw stays readable
}

void QuoteSim::setFaults(std::vector<Fault> faults) {
    if (impl_) impl_->setFaults(std::move(faults));
}

size_t QuoteSim::held() const { return impl_ ? impl_->held() : 0; }

void QuoteSim::releaseHeld() {
    if (impl_) impl_->releaseHeld();
}

std::vector<SeenRequest> QuoteSim::requests() const { return impl_ ? impl_->requests() : std::vector<SeenRequest>{}; }

int QuoteSim::connections(QuoteRole role) const { return impl_ ? impl_->connections(role) : 0; }

const std::vector<Market>& QuoteSim::markets() const {
    // The result is a reference, so the empty case needs an object that outlives the call.
    static const std::vector<Market> none;
    return impl_ ? impl_->markets() : none;
}

std::vector<WriteStep> QuoteSim::writes() const { return impl_ ? impl_->journal() : std::vector<WriteStep>{}; }

QuoteSimPorts QuoteSim::ports() const { return impl_ ? impl_->ports() : QuoteSimPorts{}; }

}  // namespace sim
