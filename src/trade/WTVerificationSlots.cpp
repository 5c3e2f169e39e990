/*
 * Builds the text of five plain requests and decodes four of their replies into the inherited
 * result slots. The table at the end ties each reply number to its decoder. A decoder empties its
 * text slots for display first, so a reply it cannot use does not leave an earlier answer there.
 */
#include "trade/WTVerificationSlots.h"

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/reply_readers.h"
#include "trade/session.h"

using wt::FieldCursor;

namespace {
constexpr auto C = WTHeadForm::C;
}

WTRequestText WTVerificationSlots::request13028(Text cellnum, Text type) {
    // Only the number goes into the packet text; the type travels beside it as the caller's tag.
    return plain(wtRequestText(13028, C, "", {{"2002", cellnum}}), kWTLoginBuffer)
        .tags(TYPE13028, ns::intValue(type));
}

void WTVerificationSlots::ExplanFix13029String(const char* p, int32_t len) {
    NSS13029.clear();
    FieldCursor c{p, len};
    NSS13029 = c.valueFrom(5);
}

WTRequestText WTVerificationSlots::request13054(Text mobile) {
    return plain(wtRequestText(13054, C, "", {{"2002", mobile}}), kWTLoginBuffer);
}

void WTVerificationSlots::ExplanFix13055String(const char* p, int32_t len) {
    STR13055.clear();
    FieldCursor c{p, len};
    // The 5 is the length of "2007="; a reply opening with another tag leaves the slot empty.
    if (c.startsWith("2007=")) STR13055 = c.valueFrom(5);
}

WTRequestText WTVerificationSlots::request13056() { return plain(wtRequestText(13056, C, "", {}), kWTLoginBuffer); }

void WTVerificationSlots::ExplanFix13057String(const std::string& raw) {
    STR13057.clear();
    auto code = wt::rawField(raw, "1208=");
    auto list = wt::rawField(raw, "2007=");
    // Without both fields, STR2007 and the two arrays keep what an earlier reply gave; only the
    // empty STR13057 shows the failure.
    if (!code || !list) return;
    STR2007 = *code;
    name13057array.clear();
    value13057array.clear();
    WTTextList pieces;
    size_t start = 0;
    for (;;) {
        size_t comma = list->find(',', start);
        pieces.push_back(list->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Names and numbers alternate: "a,1,b,2,3" pairs pieces 0-1 and 2-3, and leaves piece 4 to the
    // step below.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        name13057array.push_back(pieces[i]);
        value13057array.push_back(pieces[i + 1]);
    }
    if (pieces.size() % 2 == 1) {  // the odd last piece is a number without a name
        name13057array.push_back("");
        value13057array.push_back(pieces.back());
    }
    STR13057 = "注册方法:用户需发送短信“" + *code +
               "”至以下号码进行注册,注册成功后,在上方输入框中输入您的手机号码点击验证即可登录软件";
    ns::DebugLog("13057 code = %s", code->c_str());
}

WTRequestText WTVerificationSlots::request13064(Text s1205) {
    return plain(wtRequestText(13064, C, "", {{"1205", s1205}}), kWTLoginBuffer);
}

void WTVerificationSlots::ExplanFix13065String(const std::string& raw) {
    STR13065.clear();
    STRSJHM.clear();
    auto mobile = wt::rawField(raw, "2002=");
    auto data = wt::rawField(raw, "2007=");
    // Both slots are filled from one reply or both stay empty.
    if (!mobile || !data) return;
    STRSJHM = *mobile;
    STR13065 = *data;
}

WTRequestText WTVerificationSlots::requestCheckCodeSetting(Text type) {
    return plain(wtRequestText(13068, C, "", {{"1324", type}}), kWTLoginBuffer);
}

WTReplyDecoders<WTVerificationSlots> WTVerificationSlots::replyDecoders() {
    // A decoder in the second place takes pointer and length; one in the third takes the raw text.
    static constexpr WTReplyDecoder<WTVerificationSlots> table[] = {
        {13029, &WTVerificationSlots::ExplanFix13029String},
        {13055, &WTVerificationSlots::ExplanFix13055String},
        {13057, nullptr, &WTVerificationSlots::ExplanFix13057String},
        {13065, nullptr, &WTVerificationSlots::ExplanFix13065String},
    };
    return table;
}
