// trade-sim reads the number texts of requests by the rule the client's forms check them by, and refuses the
// few the client sends as typed: the shared table of texts written out by hand, read as amounts and as
// quantities.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/number_texts.h"
#include "sim/trade/reply_blocks.h"

TEST(NumberTexts, TradeSimReadsTheSharedTableAsTheClientDoes) {
    for (const auto& t : numbertexts::kNumberTexts) {
        SCOPED_TRACE(std::string("\"") + t.text + "\"");
        const bool refused = t.cents == numbertexts::kMalformed || t.serverRefuses;
        const auto cents = refused ? std::nullopt : std::optional<int64_t>(t.cents);
        EXPECT_EQ(sim::trade::parseMoney(t.text), cents);
        const auto quantity = t.quantity > 0 ? std::optional<int64_t>(t.quantity) : std::nullopt;
        EXPECT_EQ(sim::trade::parseQuantity(t.text), quantity);
    }
}
