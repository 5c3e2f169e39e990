#pragma once
// The words a confirmed request of these pages (transfer, collection, cancel) is told in when it succeeded
// and its page is no longer there to tell it: the server's message of the reply (tag 1208), else the
// page's own words.
#include <functional>
#include <string>

#include "trade/WTOutcome.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTTexts.h"

inline std::function<std::string(const WTOutcome&)> WTServerWordsOr(const char* otherwise) {
    return [otherwise](const WTOutcome& reply) {
        const std::string words = WTReplyText(reply, 1208);
        return words.empty() ? WTLocalized(otherwise) : words;
    };
}
