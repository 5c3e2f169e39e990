/*
 * Converts text between the UTF-8 of the pages and the fixed-size, zero-ended byte fields of the
 * engine, in both directions.
 */
#include "trade_kit/WTEngineText.h"

#include "trade/WTOutcome.h"

#include <cstring>

#include "foundation/encoding.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTTexts.h"

TradeDataEngine& WTEngine() { return TradeDataEngine::Instance(); }

std::string WTFieldText(const void* field, size_t size) {
    const char* p = static_cast<const char*>(field);
    // The length is bounded by the field, since one filled to its last byte has no zero to stop
    // at.
    std::string_view bytes(p, strnlen(p, size));
    if (ns::isValidUTF8(bytes)) return std::string(bytes);
    if (auto text = ns::decode(bytes.data(), bytes.size(), ns::Encoding::GB18030)) return *text;
    return {};
}

std::string WTR11103Field(int k) {
    if (k < 0 || k >= 27) return {};
    return WTFieldText(R11103 + 20 * k, 20);
}

std::string WTReplyText(const WTOutcome& reply, int tag) {
    const std::string v = reply.value(tag);
    return WTFieldText(v.data(), v.size());
}

// The pointer is kept, not the text, so `otherwise` must outlive the returned function, as a
// string literal does.
std::function<std::string(const WTOutcome&)> WTServerWordsOr(const char* otherwise) {
    return [otherwise](const WTOutcome& reply) {
        const std::string words = WTReplyText(reply, 1208);
        return words.empty() ? WTLocalized(otherwise) : words;
    };
}

bool WTFitsField(std::string_view utf8, size_t size, bool gb18030) {
    if (size == 0) return false;
    std::string field(size, '\0');
    return ns::writeCString(utf8, gb18030 ? ns::Encoding::GB18030 : ns::Encoding::UTF8, field.data(), size);
}

// 19 bytes leave room for the closing zero. Ten Chinese characters of two bytes each would need
// 20, so nine of them, 18 bytes, are kept.
std::string WTGB20(std::string_view utf8) { return wtToGB18030(utf8, 19); }

std::string WTUTF20(std::string_view utf8) { return std::string(wtCutText(utf8, 19)); }
