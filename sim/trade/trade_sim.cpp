/*
 * Runs the trade service behind a loopback port and changes or withholds chosen replies according
 * to a list of armed faults. onData cuts the stream into packets; serve gets each one's reply from
 * the service, applies the faults that alter its text and records the request; send then writes
 * the frame as the remaining fault demands. The caller's thread and the server thread meet here:
 * mutex_ guards the faults, records and counts, while open_ and heldAside_ are reached from
 * outside only by posting to the server thread. TradeSim holds the service apart from the socket
 * side, so the book outlives a stop or restart.
 */
#include "sim/trade/trade_sim.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "sim/trade/reply_blocks.h"
#include "sim/trade/trade_packets.h"

namespace sim {

using trade::Reply;

class TradeSim::Impl : public PollServer {
public:
    explicit Impl(std::shared_ptr<trade::TradeService> service) : service_(std::move(service)) {}
    // The loop has to end here: its callbacks use the members below, which are gone by the time
    // the base destructor runs.
    ~Impl() override { stopLoop(); }

    uint16_t begin(const TradeSimOptions& o) {
        // Armed before the port opens, so the first connection already meets them.
        setFaults(o.faults);
        uint16_t port = listenLoopback(o.port);
        startLoop();
        return port;
    }

    void setFaults(const std::vector<TradeFault>& faults) {
        std::lock_guard lock(mutex_);
        armed_.clear();
        for (const auto& f : faults) armed_.push_back(Armed{f, f.times});
    }

    void addFault(const TradeFault& f) {
        std::lock_guard lock(mutex_);
        armed_.push_back(Armed{f, f.times});
    }

    std::vector<trade::SeenPacket> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    int connections() const {
        std::lock_guard lock(mutex_);
        return connections_;
    }

    size_t held() const {
        std::lock_guard lock(mutex_);
        return heldCount_;
    }

    std::vector<int> kept() const {
        std::lock_guard lock(mutex_);
        std::vector<int> all;
        for (const auto& [id, k] : kept_) {
            all.insert(all.end(), k.unanswered.begin(), k.unanswered.end());
            all.insert(all.end(), k.aside.begin(), k.aside.end());
            all.insert(all.end(), k.blocked.begin(), k.blocked.end());
        }
        return all;
    }

    void releaseHeld() {
        {
            std::lock_guard lock(mutex_);
            // Hold faults are spent first, so that a request arriving while the kept replies go
            // out is not held in turn.
            for (auto& a : armed_)
                if (a.fault.kind == TradeFaultKind::Hold || a.fault.kind == TradeFaultKind::HoldAside) a.left = 0;
            // Let go from now on: a test that waits for them after this call waits until they came.
            for (auto& [id, k] : kept_) {
                // Silenced and dropped requests stay listed as unanswered, since no release can
                // answer them.
                k.aside.clear();
                k.held = false;
                // A Delay still pending keeps its queue; delayWritten clears it once the reply has
                // gone.
                if (k.delays == 0) k.blocked.clear();
            }
        }
        // heldAside_ belongs to the server thread, so the writes are posted to it; ids that closed
        // in the meantime are passed over.
        post([this] {
            for (auto& [id, bytes] : heldAside_)
                if (open_.contains(id)) write(id, std::move(bytes));
            heldAside_.clear();
            std::lock_guard lock(mutex_);
            heldCount_ = 0;
        });
        PollServer::releaseHeld();
    }

    void countHeld() {
        std::lock_guard lock(mutex_);
        ++heldCount_;
    }

    void dropConnections() {
        post([this] {
            for (ConnId id : open_) {
                closeNow(id);
                forget(id);
            }
            open_.clear();
        });
    }

protected:
    void onAccept(ConnId id, size_t) override {
        open_.insert(id);
        std::lock_guard lock(mutex_);
        ++connections_;
    }

    void onClosed(ConnId id) override {
        open_.erase(id);
        forget(id);
    }

    void onData(ConnId id, ns::Data& in) override {
        // One read can bring several packets or a part of one: each whole packet is served in
        // turn, and the rest stays in `in` for the next call.
        for (;;) {
            trade::OuterPacket packet;
            trade::TakeResult got = trade::takeOuterPacket(in, packet);
            if (got == trade::TakeResult::NeedMore) return;
            if (got == trade::TakeResult::Absurd) {
                // Nothing after a length like that can be framed again.
                trade::SeenPacket seen;
                seen.connection = id;
                seen.disposition = trade::Disposition::Malformed;
                record(std::move(seen));
                open_.erase(id);
                closeNow(id);
                forget(id);
                return;
            }
            if (!serve(id, packet)) return;  // the connection is gone, and `in` with it
        }
    }

private:
    // A fault and what remains of it: `left` starts at the fault's `times`, 0 means spent, and a
    // negative value never runs out. `spoiled` counts the replies it was taken for, with or
    // without a limit.
    struct Armed {
        TradeFault fault;
        int left;
        size_t spoiled = 0;
    };

    // What a connection keeps of its requests' answers (TradeSim::kept), by function.
    struct Kept {
        std::vector<int> unanswered;  // never answered: Silence, a packet dropped
        std::vector<int> aside;       // HoldAside, until releaseHeld
        std::vector<int> blocked;     // a Hold's or Delay's answer, and those queued behind it
        bool held = false;            // a Hold's answer waits for releaseHeld
        int delays = 0;               // Delay answers not written yet
        bool blocking() const { return held || delays > 0; }
    };

    void forget(ConnId id) {
        std::lock_guard lock(mutex_);
        kept_.erase(id);
    }

    // The answer to a request of `function` just queued (or not) on the connection, as `fault` left it.
    void keep(ConnId id, int function, const std::optional<TradeFault>& fault, bool answered) {
        std::lock_guard lock(mutex_);
        Kept& k = kept_[id];
        if (!answered || (fault && fault->kind == TradeFaultKind::Silence)) {
            k.unanswered.push_back(function);
        } else if (fault && fault->kind == TradeFaultKind::HoldAside) {
            // Goes round the queue, so it neither blocks later replies nor is listed behind an
            // earlier Hold.
            k.aside.push_back(function);
        } else if (fault && fault->kind == TradeFaultKind::Hold) {
            k.held = true;
            k.blocked.push_back(function);
        } else if (fault && fault->kind == TradeFaultKind::Delay) {
            ++k.delays;
            k.blocked.push_back(function);
        } else if (k.blocking()) {
            // A plain reply is listed only behind a Hold or Delay still standing: a Delay for
            // function 7 followed by a plain reply to 8 gives blocked {7, 8}.
            k.blocked.push_back(function);
        }
        // Removes the entry that operator[] made above when there is nothing to remember about the
        // connection.
        if (k.unanswered.empty() && k.aside.empty() && k.blocked.empty() && !k.blocking()) kept_.erase(id);
    }

    // A Delay's answer went out: what waited behind it goes too, unless a Hold or another Delay still stands.
    void delayWritten(ConnId id) {
        std::lock_guard lock(mutex_);
        auto it = kept_.find(id);
        if (it == kept_.end()) return;
        Kept& k = it->second;
        if (k.delays > 0) --k.delays;
        // The list is cleared as a whole: with two Delays pending, the first to go out leaves
        // delays at 1 and its own function still listed, and the second empties it.
        if (!k.blocking()) k.blocked.clear();
    }

    void record(trade::SeenPacket seen) {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(seen));
    }

    // The fault that spoils a reply to `function` of packet type `type`, if any; uses up one of
    // its times.
    // `spoiled`: how many replies the fault spoiled before this one. `from`: the first fault set that may (the one
    // after a fault taken for the same reply), and then the place of the one taken.
    std::optional<TradeFault> takeFault(int function, uint8_t type, size_t* spoiled = nullptr, size_t* from = nullptr) {
        std::lock_guard lock(mutex_);
        for (size_t i = from ? *from : 0; i < armed_.size(); ++i) {
            Armed& a = armed_[i];
            // Moved on past each fault looked at, so a further call for the same reply starts
            // behind the one taken and cannot take it twice.
            if (from) *from = i + 1;
            if (a.left == 0) continue;
            const auto& fns = a.fault.functions;
            if (!fns.empty() && std::find(fns.begin(), fns.end(), function) == fns.end()) continue;
            if (a.fault.kind == TradeFaultKind::RefuseHandshake || a.fault.kind == TradeFaultKind::Refuse)
                continue;  // see peekRefusal and refusalOf
            if (a.fault.kind == TradeFaultKind::CompressInner && type != trade::kTypeCipher) continue;
            if (a.fault.kind == TradeFaultKind::KeyMismatch && type != trade::kTypeHandshake) continue;
            // Only a positive count goes down: 2 is used up by two replies, while -1 stays armed.
            if (a.left > 0) --a.left;
            if (spoiled) *spoiled = a.spoiled;
            ++a.spoiled;
            return a.fault;
        }
        return std::nullopt;
    }

    // The handshake refusal armed first, if any. In spite of the name it uses up one of the
    // fault's times; a fault that lists functions must list kHandshakeFunction to count.
    std::optional<TradeFault> peekRefusal() {
        std::lock_guard lock(mutex_);
        for (auto& a : armed_) {
            if (a.left == 0 || a.fault.kind != TradeFaultKind::RefuseHandshake) continue;
            const auto& fns = a.fault.functions;
            if (!fns.empty() && std::find(fns.begin(), fns.end(), trade::kHandshakeFunction) == fns.end()) continue;
            if (a.left > 0) --a.left;
            return a.fault;
        }
        return std::nullopt;
    }

    // The refusal armed for a request of the function, if any; uses up one of its times.
    std::optional<trade::Refusal> refusalOf(int function) {
        // Runs inside TradeService::answer, with the service's lock held, so that lock comes
        // before this one: code that holds mutex_ must not call a service method that locks, or
        // two threads can deadlock.
        std::lock_guard lock(mutex_);
        for (auto& a : armed_) {
            if (a.left == 0 || a.fault.kind != TradeFaultKind::Refuse) continue;
            const auto& fns = a.fault.functions;
            if (!fns.empty() && std::find(fns.begin(), fns.end(), function) == fns.end()) continue;
            if (a.left > 0) --a.left;
            return trade::Refusal{a.fault.code, a.fault.message};
        }
        return std::nullopt;
    }

    // Answers one packet; false when the connection was closed.
    bool serve(ConnId id, const trade::OuterPacket& packet) {
        trade::SeenPacket seen;
        seen.connection = id;
        std::optional<Reply> reply;
        std::optional<TradeFault> refusal;
        // Damaged handshakes go to the service, which drops them, and leave the armed refusal
        // unused.
        if (packet.type == trade::kTypeHandshake && packet.crcOk && packet.inflateOk) refusal = peekRefusal();
        if (refusal) {
            seen.type = packet.type;
            seen.function = trade::kHandshakeFunction;
            if (auto r = trade::parseHandshake(packet.body)) seen.cell = r->cell;
            reply = service_->refusal(0, refusal->message);
        } else {
            reply = service_->answer(packet, seen, [this](int function) { return refusalOf(function); });
        }
        if (!reply) {
            // seen.function is still -1 when the packet was dropped before its function could be
            // read, and kept() then lists -1.
            keep(id, seen.function, std::nullopt, false);
            record(std::move(seen));
            return true;
        }
        size_t spoiledBefore = 0, next = 0;
        // A handshake refused by peekRefusal goes out unspoiled; an error reply that came from
        // refusalOf can still be changed or spoiled.
        std::optional<TradeFault> fault =
            refusal ? std::nullopt : takeFault(reply->function, reply->type, &spoiledBefore, &next);
        // The faults that change what a reply says, each in the order set; the faults set after one may change or
        // spoil the reply it changed too. Changed only, it goes as any other.
        while (fault) {
            // The plus one numbers the spoiled replies from 1, so a fault's first reply is
            // reordered with 1 and its second with 2. A fault of another kind than these three
            // ends the loop and is left for send.
            if (fault->kind == TradeFaultKind::Reorder) reply->text = trade::reorderedRecords(reply->text, spoiledBefore + 1);
            else if (fault->kind == TradeFaultKind::LeaveOut) reply->text = trade::recordsLeftOut(reply->text, fault->holding);
            else if (fault->kind == TradeFaultKind::Restate)
                reply->text = trade::recordsRestated(reply->text, fault->holding, fault->restated);
            else break;
            fault = takeFault(reply->function, reply->type, &spoiledBefore, &next);
        }
        if (fault && (fault->kind == TradeFaultKind::Silence || fault->kind == TradeFaultKind::Reset ||
                      fault->kind == TradeFaultKind::Abort || fault->kind == TradeFaultKind::Oversize))
            seen.disposition = trade::Disposition::Withheld;
        const int function = seen.function;
        // Recorded before anything is written, so a test that has its reply finds the request in
        // requests().
        record(std::move(seen));
        if (!send(id, *reply, fault)) {
            forget(id);
            return false;
        }
        keep(id, function, fault, true);
        return true;
    }

    // `seq` is passed apart from r.seq because a repeated reply needs a fresh number; it and
    // `innerZlib` count only for type 12.
    ns::Data frame(const Reply& r, bool outerZlib, bool innerZlib, int32_t seq) const {
        switch (r.type) {
            case trade::kTypeHandshake: return trade::outerPacket(r.type, r.cookie, r.handshake, outerZlib);
            case trade::kTypeCipher:
                return trade::outerPacket(r.type, r.cookie, trade::innerPacket(r.key, seq, r.text, innerZlib), outerZlib);
            default: return trade::outerPacket(r.type, r.cookie, ns::Data(r.text.begin(), r.text.end()), outerZlib);
        }
    }

    // A copy of the reply under a fresh sequence number, as a server sending it again would.
    ns::Data again(const Reply& r) {
        return frame(r, false, false, r.type == trade::kTypeCipher ? service_->takeSeq(r.cookie) : 0);
    }

    bool send(ConnId id, const Reply& r, const std::optional<TradeFault>& fault) {
        if (!fault) {
            write(id, frame(r, false, false, r.seq));
            return true;
        }
        const Millis pause(fault->pauseMs);
        switch (fault->kind) {
            case TradeFaultKind::BadCrc: {
                ns::Data p = frame(r, false, false, r.seq);
                p[0] ^= 0xFF;
                write(id, std::move(p));
                break;
            }
            case TradeFaultKind::SplitChunks: {
                ns::Data p = frame(r, false, false, r.seq);
                std::vector<size_t> cuts;
                if (fault->chunkBytes > 0) {
                    // With chunkBytes 10, a 25-byte packet gets cuts at 10 and 20, then its end.
                    for (size_t at = size_t(fault->chunkBytes); at < p.size(); at += size_t(fault->chunkBytes)) cuts.push_back(at);
                } else {
                    // One cut inside the checksum and one between header and body.
                    cuts = {2, 22};
                }
                size_t from = 0;
                cuts.push_back(p.size());
                for (size_t cut : cuts) {
                    cut = std::min(cut, p.size());
                    // Skips empty pieces: a packet of just 22 bytes has cuts 2, 22 and 22 and goes
                    // out as 2 and 20 bytes.
                    if (cut <= from) continue;
                    write(id, ns::Data(p.begin() + long(from), p.begin() + long(cut)), from ? pause : Millis(0));
                    from = cut;
                }
                break;
            }
            case TradeFaultKind::TwoInOne: {
                ns::Data p = frame(r, false, false, r.seq);
                ns::Data second = again(r);
                p.insert(p.end(), second.begin(), second.end());
                if (!fault->partialThird) {
                    write(id, std::move(p));
                    break;
                }
                ns::Data third = again(r);
                // Half of the third copy ends the first write: of 53 bytes, 26 go with it and 27
                // after the pause.
                size_t half = third.size() / 2;
                p.insert(p.end(), third.begin(), third.begin() + long(half));
                write(id, std::move(p));
                write(id, ns::Data(third.begin() + long(half), third.end()), pause);
                break;
            }
            case TradeFaultKind::RefuseHandshake:  // answered before the service was asked
            case TradeFaultKind::Refuse:
                write(id, frame(r, false, false, r.seq));
                break;
            case TradeFaultKind::Silence: break;
            case TradeFaultKind::Delay:
                // The callback settles the Delay in kept_ once the reply is written; without it
                // kept() would list the queue until the connection closes.
                write(id, frame(r, false, false, r.seq), pause, [this, id] { delayWritten(id); });
                break;
            case TradeFaultKind::Hold:
                writeHeld(id, frame(r, false, false, r.seq));
                countHeld();
                break;
            case TradeFaultKind::HoldAside:
                // Stored here and not in the connection's write queue, so later replies overtake
                // it.
                heldAside_.emplace_back(id, frame(r, false, false, r.seq));
                countHeld();
                break;
            case TradeFaultKind::Reset:
                open_.erase(id);
                closeNow(id);
                return false;
            case TradeFaultKind::Abort:
                open_.erase(id);
                resetNow(id);
                return false;
            case TradeFaultKind::CloseAfter:
                write(id, frame(r, false, false, r.seq));
                open_.erase(id);
                closeAfterWrites(id);
                // False although the reply still goes out, so that onData stops there and serve
                // removes the connection's entry from kept_.
                return false;
            case TradeFaultKind::Oversize: {
                ns::Data head = frame(r, false, false, r.seq);
                // Only the header is sent. It claims a body of 1 GiB (0x40000000), far above the 4
                // MiB of kMaxBody.
                head.resize(22);
                trade::putLE32(head, 18, 0x40000000);
                write(id, std::move(head));
                break;
            }
            case TradeFaultKind::CompressOuter: write(id, frame(r, true, false, r.seq)); break;
            case TradeFaultKind::CompressInner: write(id, frame(r, false, true, r.seq)); break;
            case TradeFaultKind::KeyMismatch: {
                // The encrypted challenge (after the flag and the challenge) no longer opens with the session's key.
                Reply other = r;
                // Only an accepted handshake has bit 0 set and the encrypted challenge at bytes 17
                // to 32; a refusal goes out unchanged.
                if (other.handshake.size() >= 33 && (other.handshake[0] & 1) != 0)
                    for (size_t i = 17; i < 33; ++i) other.handshake[i] ^= 0x5A;
                write(id, frame(other, false, false, other.seq));
                break;
            }
            case TradeFaultKind::Reorder:  // its text changed before (serve): it goes as any other
            case TradeFaultKind::LeaveOut:
            case TradeFaultKind::Restate: write(id, frame(r, false, false, r.seq)); break;
        }
        return true;
    }

    std::shared_ptr<trade::TradeService> service_;
    std::set<ConnId> open_;  // server thread only
    std::vector<std::pair<ConnId, ns::Data>> heldAside_;  // server thread only: replies a HoldAside fault keeps

    mutable std::mutex mutex_;  // guards what follows
    std::vector<Armed> armed_;
    std::vector<trade::SeenPacket> seen_;
    int connections_ = 0;
    size_t heldCount_ = 0;
    std::map<ConnId, Kept> kept_;
};

TradeSim::TradeSim() = default;
TradeSim::~TradeSim() { stop(); }

uint16_t TradeSim::start(const TradeSimOptions& options) {
    if (impl_ && impl_->running()) throw std::logic_error("trade-sim already running");
    const trade::ServiceOptions* was = service_ ? &service_->options() : nullptr;
    // The clock, hours and openSince are not compared: a start that differs in those alone keeps
    // the service with its book, sessions and earlier clock.
    bool sameBook = was && was->seed == options.seed && was->customers == options.customers &&
                    was->broker == options.broker && was->marketSeed == options.marketSeed &&
                    was->marketSize == options.marketSize;
    if (!sameBook) {
        QuoteClock clock = options.clock ? options.clock : [] { return kTradeSimMarketTime; };
        service_ = std::make_shared<trade::TradeService>(
            trade::ServiceOptions{options.seed, options.customers, options.broker, options.marketSeed,
                                  options.marketSize, marketClock(std::move(clock), options.hours, options.openSince)});
    }
    // Held in a local until begin returns, so that if it throws, impl_ and the records of the last
    // run stay as they were.
    auto impl = std::make_unique<Impl>(service_);
    port_ = impl->begin(options);
    impl_ = std::move(impl);
    options_ = options;
    return port_;
}

void TradeSim::stop() {
    // The Impl stays after its loop ends, so the requests, connections and writes of the run can
    // still be read.
    if (impl_) impl_->stopLoop();
}

void TradeSim::setFaults(std::vector<TradeFault> faults) {
    if (impl_) impl_->setFaults(faults);
}

void TradeSim::refuse(int function, int code, std::string message, int times) {
    if (!impl_) return;
    TradeFault f;
    f.kind = TradeFaultKind::Refuse;
    f.functions = {function};
    f.code = code;
    f.message = std::move(message);
    f.times = times;
    impl_->addFault(f);
}

std::optional<trade::Security> TradeSim::quote(const std::string& code) const {
    return service_ ? service_->quotes().find(code) : std::nullopt;
}

void TradeSim::dropConnections() {
    if (impl_) impl_->dropConnections();
}

void TradeSim::restart() {
    if (!impl_) return;
    // Faults begin again as the last start's options list them; those armed since then go with the
    // old Impl, and so do its records.
    TradeSimOptions o = options_;
    o.port = port_;
    impl_->stopLoop();
    // The old server is gone before the new one listens on the same port, and with its loop ended
    // no packet can open a session between forgetSessions and begin.
    impl_.reset();
    service_->forgetSessions();
    auto impl = std::make_unique<Impl>(service_);
    impl->begin(o);
    impl_ = std::move(impl);
}

std::vector<trade::SeenPacket> TradeSim::requests() const {
    return impl_ ? impl_->requests() : std::vector<trade::SeenPacket>{};
}

int TradeSim::connections() const { return impl_ ? impl_->connections() : 0; }

size_t TradeSim::held() const { return impl_ ? impl_->held() : 0; }

// Empty once the server stops, unlike requests: its connections are gone, and with them what they
// kept.
std::vector<int> TradeSim::kept() const { return running() ? impl_->kept() : std::vector<int>{}; }

bool TradeSim::running() const { return impl_ && impl_->running(); }

void TradeSim::releaseHeld() {
    if (impl_) impl_->releaseHeld();
}

std::vector<WriteStep> TradeSim::writes() const { return impl_ ? impl_->journal() : std::vector<WriteStep>{}; }

std::vector<TradeSessionInfo> TradeSim::sessions() const {
    std::vector<TradeSessionInfo> out;
    if (!service_) return out;
    for (const auto& s : service_->sessions()) {
        TradeSessionInfo i;
        i.cookie = s.cookie;
        i.cell = s.cell;
        i.loggedIn = s.loggedIn;
        i.ticket = s.ticket;
        // customer is 0 until a login sets it, so without the check a session not logged in would
        // show the first customer's account.
        if (s.loggedIn) i.account = service_->book().customers[s.customer].capitalAccount;
        i.lastClientSeq = s.lastClientSeq;
        i.clientSeqBackwards = s.clientSeqBackwards;
        out.push_back(i);
    }
    return out;
}

void TradeSim::setRiskQuestion(std::string question) {
    if (service_) service_->setRiskQuestion(std::move(question));
}

std::optional<std::string> TradeSim::verificationCode(const std::string& cell) const {
    return service_ ? service_->verificationCode(cell) : std::nullopt;
}

trade::Ledger TradeSim::ledger(size_t customer) const {
    return service_ ? service_->ledger(customer) : trade::Ledger{};
}

const trade::AccountBook& TradeSim::book() const {
    // An empty book to refer to before the first start. Otherwise the reference lasts until a
    // start replaces the service.
    static const trade::AccountBook none;
    return service_ ? service_->book() : none;
}

}  // namespace sim
