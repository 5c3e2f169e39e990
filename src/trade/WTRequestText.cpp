#include "trade/WTRequestText.h"

#include "foundation/log.h"
#include "trade/WTTradeFunctions.h"

WTRequestText WTRequestText::fitted(Kind kind, std::string text, size_t bufferSize) {
    WTRequestText r;
    if (text.empty()) return r;  // not made: nothing of it reads as a request
    if (text.size() + 1 > bufferSize) {  // refused whole rather than cut into an invalid field
        ns::Log("WT request too long (%zu bytes): not sent", text.size());
        return r;
    }
    // The engine reads an encrypted text up to its first zero byte, a plain packet whole, and writes only what names
    // one function of the table: what it would refuse is not made either.
    const std::string_view read = kind == Kind::Encrypted ? std::string_view(text).substr(0, text.find('\0')) : text;
    const int32_t function = wtFunctionOfText(read);
    if (!wtTradeFunction(function)) {
        ns::Log("WT request %d refused: %s", int(function),
                function ? "no function of the table" : "its text names no one function");
        return r;
    }
    r.kind_ = kind;
    r.text_ = std::move(text);
    return r;
}
