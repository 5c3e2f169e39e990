#pragma once
// What the quote server answers, apart from the network: one request frame in, the reply frame
// out. Each message type served by the pool role has a handler; more types are added with serve().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "foundation/data.h"
#include "sim/common/wire.h"
#include "sim/quote/market_model.h"
#include "sim/quote/quote_sim.h"

namespace sim {

class QuoteService {
public:
    using Handler = std::function<ns::Data(const RequestFrame&)>;

    QuoteService(const QuoteSimOptions& options, uint16_t poolPort);

    // The reply to one request frame. The server list, the communication password (asked of a
    // broker's own quote server), the favourites by mobile number and the list by codes are served
    // on both roles, everything else on the pool role only; a type not served gets a reply with an empty body, so that the client's
    // one request in flight ends at once instead of at its read time-out.
    ns::Data answer(QuoteRole role, const RequestFrame& request) const;
    void serve(uint16_t type, Handler handler);

    const std::vector<Market>& markets() const { return markets_; }
    const QuoteSimOptions& options() const { return options_; }
    const MarketModel& model() const { return *model_; }

private:
    QuoteSimOptions options_;
    std::vector<Market> markets_;
    ns::Data serverList_;
    std::map<uint16_t, Handler> handlers_;
    std::shared_ptr<MarketModel> model_;
};

}  // namespace sim
