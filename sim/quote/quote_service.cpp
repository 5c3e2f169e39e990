/*
 * Generates the markets and a price model once, registers a handler per message type, and
 * afterwards answers a request by looking up its type, with the connection's role deciding which
 * types are open to it.
 */
#include "sim/quote/quote_service.h"

#include "sim/quote/quote_replies.h"

namespace sim {

QuoteService::QuoteService(const QuoteSimOptions& o, uint16_t poolPort)
    : options_(o), markets_(makeMarkets(MarketOptions{o.seed, o.marketSize, o.baseMonth})) {
    serverList_ = serverListReply(o, poolPort);
    serve(2937, [menu = merchandiseMenuReply(o.menuTitle, markets_)](const RequestFrame&) { return menu; });
    // The handler keeps `this`, so the service must stay at one address once built.
    serve(kCodeTableType, [this](const RequestFrame& r) {
        return codeTableFrame(r.tag, r.body, markets_, options_.compressTables);
    });
    model_ = std::make_shared<MarketModel>(markets_, o.seed, marketClock(o.clock, o.hours, o.openSince));
    serveInstrumentQuotes(*this, model_);
    serveLists(*this, model_);
    serveTicker(*this, model_);
    serveCharts(*this, model_);
    serveDetails(*this, model_);
    serveAccounts(*this, o, poolPort);
}

void QuoteService::serve(uint16_t type, Handler handler) { handlers_[type] = std::move(handler); }

ns::Data QuoteService::answer(QuoteRole role, const RequestFrame& r) const {
    if (r.type == 1000) return serverList_;
    // A 2955 request whose body starts with list id 106 is answered on either role; with 105 the
    // navigation role sends the empty reply.
    const bool anyRole = r.type == 1904 || r.type == 1902 || (r.type == 2955 && readLE(r.body, 0, 2) == 106);
    if (role == QuoteRole::Pool || anyRole)
        if (auto it = handlers_.find(r.type); it != handlers_.end()) return it->second(r);
    return r.type == kCodeTableType ? frame9(r.type, {}, 0, r.tag) : frame(r.type, {});
}

}  // namespace sim
