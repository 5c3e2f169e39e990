#pragma once
// Customer settings: the trading and fund passwords, and the fund risk questionnaire with its
// levels and the commit of a result.
#include <optional>
#include <string>

namespace sim::trade {
class TradeService;
void addAccountFunctions(TradeService& service);

// The score of an answers text "n,X(p);Y(q);...;,total, ," from the server's own answer values
// (the points the text carries are not believed); nothing when a letter names no answer.
std::optional<int> questionnaireScore(const std::string& answers);
}  // namespace sim::trade
