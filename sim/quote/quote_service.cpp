#include "sim/quote/quote_service.h"

namespace sim {

QuoteService::QuoteService(const QuoteSimOptions& o, uint16_t poolPort)
    : options_(o), markets_(makeMarkets(MarketOptions{o.seed, o.marketSize, o.baseMonth})) {
    serverList_ = serverListReply(o, poolPort);
    serve(2937, [menu = merchandiseMenuReply(o.menuTitle, markets_)](const RequestFrame&) { return menu; });
    serve(kCodeTableType, [this](const RequestFrame& r) {
        return codeTableFrame(r.tag, r.body, markets_, options_.compressTables);
    });
}

void QuoteService::serve(uint16_t type, Handler handler) { handlers_[type] = std::move(handler); }

ns::Data QuoteService::answer(QuoteRole role, const RequestFrame& r) const {
    if (r.type == 1000) return serverList_;
    if (role == QuoteRole::Pool)
        if (auto it = handlers_.find(r.type); it != handlers_.end()) return it->second(r);
    return r.type == kCodeTableType ? frame9(r.type, {}, 0, r.tag) : frame(r.type, {});
}

}  // namespace sim
