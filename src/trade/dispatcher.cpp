// Reply dispatcher, error replies, the login reply and the login request.
#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/log.h"
#include "foundation/number.h"
#include "trade/TradeDataEngine.h"
#include "trade/reply_fields.h"

namespace {

// Decoders by reply number.
const std::map<int, TradeDataEngine::Decoder>& decoders() {
    static const std::map<int, TradeDataEngine::Decoder> table = {
        {11101, &TradeDataEngine::ExplanFix11101String},
        {11131, &TradeDataEngine::ExplanFix11131String},
        {13009, &TradeDataEngine::ExplanFix13009String},
        {12077, &TradeDataEngine::ExplanFix12077String},
        {12079, &TradeDataEngine::ExplanFix12079String},
        {12025, &TradeDataEngine::ExplanFix12025String},
        {12029, &TradeDataEngine::ExplanFix12029String},
        {12051, &TradeDataEngine::ExplanFix12051String},
        {12123, &TradeDataEngine::ExplanFix12123String},
        {12127, &TradeDataEngine::ExplanFix12127String},
        {12131, &TradeDataEngine::ExplanFix12131String},
        {12133, &TradeDataEngine::ExplanFix12133String},
        {12139, &TradeDataEngine::ExplanFix12139String},
        {12141, &TradeDataEngine::ExplanFix12141String},
        {12143, &TradeDataEngine::ExplanFix12143String},
        {12145, &TradeDataEngine::ExplanFix12145String},
        {12147, &TradeDataEngine::ExplanFix12147String},
        {12149, &TradeDataEngine::ExplanFix12149String},
        {12153, &TradeDataEngine::ExplanFix12153String},
        {12155, &TradeDataEngine::ExplanFix12155String},
        {13083, &TradeDataEngine::ExplanFix13083String},
        {11103, &TradeDataEngine::ExplanFix11103String},
        {11105, &TradeDataEngine::ExplanFix11105String},
        {11107, &TradeDataEngine::ExplanFix11107String},
        {11109, &TradeDataEngine::ExplanFix11109String},
        {11111, &TradeDataEngine::ExplanFix11111String},
        {11115, &TradeDataEngine::ExplanFix11115String},
        {11117, &TradeDataEngine::ExplanFix11117String},
        {11123, &TradeDataEngine::ExplanFix11123String},
        {11125, &TradeDataEngine::ExplanFix11125String},
        {11127, &TradeDataEngine::ExplanFix11127String},
        {11133, &TradeDataEngine::ExplanFix11133String},
        {11135, &TradeDataEngine::ExplanFix11135String},
        {11137, &TradeDataEngine::ExplanFix11137String},
        {11141, &TradeDataEngine::ExplanFix11141String},
        {11143, &TradeDataEngine::ExplanFix11143String},
        {11147, &TradeDataEngine::ExplanFix11147String},
        {11149, &TradeDataEngine::ExplanFix11149String},
        {11151, &TradeDataEngine::ExplanFix11151String},
        {11155, &TradeDataEngine::ExplanFix11155String},
        {11901, &TradeDataEngine::ExplanFix11901String},
        {11903, &TradeDataEngine::ExplanFix11903String},
        {11905, &TradeDataEngine::ExplanFix11905String},
        {11907, &TradeDataEngine::ExplanFix11907String},
        {11909, &TradeDataEngine::ExplanFix11909String},
        {11913, &TradeDataEngine::ExplanFix11913String},
        {11915, &TradeDataEngine::ExplanFix11915String},
        {11917, &TradeDataEngine::ExplanFix11917String},
        {11919, &TradeDataEngine::ExplanFix11919String},
        {11925, &TradeDataEngine::ExplanFix11925String},
        {11927, &TradeDataEngine::ExplanFix11927String},
        {12011, &TradeDataEngine::ExplanFix12011String},
        {12015, &TradeDataEngine::ExplanFix12015String},
        {12019, &TradeDataEngine::ExplanFix12019String},
        {12021, &TradeDataEngine::ExplanFix12021String},
        {12027, &TradeDataEngine::ExplanFix12027String},
        {12053, &TradeDataEngine::ExplanFix12053String},
        {12057, &TradeDataEngine::ExplanFix12057String},
        {12059, &TradeDataEngine::ExplanFix12059String},
        {12065, &TradeDataEngine::ExplanFix12065String},
        {12069, &TradeDataEngine::ExplanFix12069String},
        {12073, &TradeDataEngine::ExplanFix12073String},
        {12075, &TradeDataEngine::ExplanFix12075String},
        {12093, &TradeDataEngine::ExplanFix12093String},
        {12095, &TradeDataEngine::ExplanFix12095String},
        {12097, &TradeDataEngine::ExplanFix12097String},
        {12099, &TradeDataEngine::ExplanFix12099String},
        {12101, &TradeDataEngine::ExplanFix12101String},
        {12121, &TradeDataEngine::ExplanFix12121String},
        {12125, &TradeDataEngine::ExplanFix12125String},
        {12135, &TradeDataEngine::ExplanFix12135String},
        {12137, &TradeDataEngine::ExplanFix12137String},
        {12151, &TradeDataEngine::ExplanFix12151String},
        {13029, &TradeDataEngine::ExplanFix13029String},
        {13055, &TradeDataEngine::ExplanFix13055String},
        {13075, &TradeDataEngine::ExplanFix13075String},
        {13081, &TradeDataEngine::ExplanFix13081String},
    };
    return table;
}

const std::map<int, TradeDataEngine::RawDecoder>& rawDecoders() {
    static const std::map<int, TradeDataEngine::RawDecoder> table = {
        {13057, &TradeDataEngine::ExplanFix13057String},
        {13065, &TradeDataEngine::ExplanFix13065String},
    };
    return table;
}

bool startsWith(const char* field, const char* prefix) { return std::strncmp(field, prefix, std::strlen(prefix)) == 0; }

using wt::FieldCursor;

}  // namespace

// "fn,k,tag=title:X tag=title:X ..." (each item closed by ':' and one more character). Items are taken
// while the text keeps that form; a malformed item ends the layout, keeping the items before it.
void wtParseLayout(const std::string& v, int& fn, WTTextList& titles, WTTextList& tags) {
    fn = 0;
    size_t c1 = v.find(',');
    if (c1 == std::string::npos) return;
    fn = std::atoi(v.substr(0, c1).c_str());
    size_t c2 = v.find(',', c1 + 1);
    if (c2 == std::string::npos) return;
    int k = std::atoi(v.substr(c1 + 1, c2 - c1 - 1).c_str());
    size_t pos = c2 + 1;
    for (int i = 0; i < k && pos < v.size(); ++i) {
        size_t colon = v.find(':', pos);
        if (colon == std::string::npos) break;
        std::string item = v.substr(pos, colon - pos);
        size_t eq = item.find('=');
        if (eq == std::string::npos) break;
        tags.push_back(item.substr(0, eq));
        titles.push_back(item.substr(eq + 1));
        pos = colon + 2;
    }
}

void TradeDataEngine::parseC(const char* text, size_t length, void*) {
    std::string t(text, strnlen(text, length));  // used up to its first zero byte
    ns::DebugLog("\n%s\n", wtRedactedText(t).c_str());
    ExplanFixString(t);
}

void TradeDataEngine::ExplanFixString(const std::string& text) {
    std::string raw(text.c_str());  // the whole text, whatever its length
    size_t len = raw.size();
    if (len <= 16) return;
    std::string z = raw;
    for (auto& c : z)
        if (c == '\x01') c = '\0';
    const char* f = z.c_str() + 9;
    if (startsWith(f, "21004=")) {
        int n = std::atoi(f + 6);
        size_t next = std::min(len, 9 + std::strlen(f) + 1);
        if (n == 11101) getDataChars(raw);
        auto d = decoders().find(n);
        auto r = rawDecoders().find(n);
        if (d != decoders().end()) {
            ns::DebugLog("\n response %d  start \n", n);
            (this->*(d->second))(z.c_str() + next, int32_t(len - next));
            ns::DebugLog("\n response %d  end \n", n);
        } else if (r != rawDecoders().end()) {
            (this->*(r->second))(raw);
        } else {
            errorCheck(raw, z, next);
        }
        observer->fireC(n, nullptr);
    } else if (startsWith(f, "21008=")) {
        ns::Log("WT error %s", f + 6);
        size_t next = 9 + std::strlen(f) + 1;
        if (next < len && startsWith(z.c_str() + next, "21009=")) ns::Log("%s", z.c_str() + next + 6);
    }
}

void TradeDataEngine::errorCheck(const std::string& raw, const std::string& z, size_t next) {
    size_t len = raw.size();
    if (next >= len || !startsWith(z.c_str() + next, "21008=")) return;
    STR1459 = getHead(raw, "1459=", 99);
    size_t after = next + std::strlen(z.c_str() + next) + 1;
    // The error code may stand between the marker and the message.
    if (after < len && startsWith(z.c_str() + after, "1459=")) after += std::strlen(z.c_str() + after) + 1;
    if (after < len && startsWith(z.c_str() + after, "21009=")) Str21009 = std::string(z.c_str() + after + 6);
}

void TradeDataEngine::getDataChars(const std::string& raw) {
    std::string mobile;
    if (entrustIndex >= 0 && size_t(entrustIndex) < MobileAccountArray.size() && MobileAccountArray[size_t(entrustIndex)])
        mobile = wtToGB18030(MobileAccountArray[size_t(entrustIndex)]->mobile, 99);
    wtCopyField(g_head.f21010, sizeof g_head.f21010, getHead(raw, "21010=", 511));
    wtCopyField(g_head.f1205, sizeof g_head.f1205, "15");
    wtCopyField(g_head.f1207, sizeof g_head.f1207, getHead(raw, "1207=", 19));
    wtCopyField(g_head.f1203, sizeof g_head.f1203, mobile);
    wtCopyField(g_head.f1005, sizeof g_head.f1005, getHead(raw, "1005=", 19));
    wtCopyField(g_head.f1016, sizeof g_head.f1016, getHead(raw, "1016=", 19));
    wtCopyField(g_head.f1030, sizeof g_head.f1030, std::string_view(TRADEPASS, strnlen(TRADEPASS, sizeof TRADEPASS)));
    if (auto v = getHead(raw, "1322=", 99); !v.empty()) JJDFSTR = v;
    if (auto v = getHead(raw, "1393=", 99); !v.empty()) JJVALUE = v;
    if (auto v = getHead(raw, "1403=", 99); !v.empty()) str1403 = v;
    STR1017 = getHead(raw, "1017=", 99);
    RETURN11101_1563 = getHead(raw, "1563=", 99);
    Fun11101No1580 = getHead(raw, "1580=", 19);
}

void TradeDataEngine::ExplanFix11101String(const char* p, int32_t len) {
    FieldCursor c{p, len};
    // First block: records numbered 0 .. c1-1; their content is not kept.
    if (len <= 7) return;
    int c1 = c.count();
    c.next();
    for (int i = 0; i < c1; ++i) {
        if (!c.inside() || std::string(c.field()) != "21002=" + std::to_string(i)) return;
        c.next();
        while (c.inside() && c.tag() != 21003) c.next();
        if (!c.inside()) return;
        c.next();
    }
    // Second block: shareholder accounts.
    if (len <= 6) return;
    GDYD1019.clear();
    GDYD1021.clear();
    c.next();  // the end field of the first block
    if (len - c.pos <= 7) return;
    int c2 = c.count();
    c.next();
    for (int r = 0; r < c2 && c.readable(); ++r) {
        std::optional<std::string> v1019, v1021;
        while (c.readable()) {
            int tag = c.tag();
            if (tag == 1019) v1019 = c.value();
            if (tag == 1021) v1021 = c.value();
            c.next();
            if (tag == 21003) break;
        }
        if (v1019) GDYD1019.push_back(*v1019);
        if (v1021) GDYD1021.push_back(*v1021);
    }
    // Third block: column layouts.
    if (len - c.pos <= 7) return;
#define WT_LAYOUT_CLEAR(n) \
    Headers##n.clear();    \
    fields##n.clear();
    WT_LAYOUT_TABLES(WT_LAYOUT_CLEAR)
#undef WT_LAYOUT_CLEAR
    c.next();  // the end field of the second block
    if (len - c.pos <= 7) return;
    int c3 = c.count();
    c.next();
    for (int r = 0; r < c3 && c.readable(); ++r) {
        if (c.tag() == 21001) return;
        while (c.readable()) {
            int tag = c.tag();
            if (tag == 21001) return;
            if (tag != 21002 && tag != 21003) {
                int fn = 0;
                WTTextList titles, tags;
                wtParseLayout(c.value(), fn, titles, tags);
                if (auto layout = columnLayout(fn)) {
                    layout->headers->insert(layout->headers->end(), titles.begin(), titles.end());
                    layout->fields->insert(layout->fields->end(), tags.begin(), tags.end());
                }
            }
            c.next();
            if (tag == 21003) break;
        }
    }
}

namespace {
const char* const kLayoutTables22 =
    "22,11105,11133,11135,11141,11143,11137,11147,11151,11153,12025,11125,12075,11149,11917,11909,11913,11907,11927,"
    "12097,12099,12093,13083";
const char* const kLayoutTablesMargin = "15,12141,12133,12131,12139,12143,12123,12127,12029,12147,12149,11125,12051,12155,12153,12145";
}  // namespace

bool TradeDataEngine::sendRequestText(const std::string& text, size_t bufferSize) {
    if (text.size() + 1 > bufferSize) {  // refused whole rather than cut into an invalid field
        ns::Log("WT request too long (%zu bytes): not sent", text.size());
        return false;
    }
    requestCBase(text);
    return true;
}

bool TradeDataEngine::request11100(const std::string& a1, const std::string& a2, const std::string& a3,
                                   const std::string& a4, const std::string& a5, const std::string& a6,
                                   const std::string& a7, const std::string& a8, const std::string& a9,
                                   const std::string& a10, const std::string& a11, int32_t type) {
    const auto C = WTHeadForm::C;
    std::string t;
    if (IS_MARGIN) {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1324", a9}, {"1325", kLayoutTablesMargin},
                                         {"1329", a10}, {"1330", a11}, {"1552", "1"}});
    } else if (ns::intValue(a9) == -1) {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1325", kLayoutTables22}, {"1329", a10},
                                         {"1330", a11}});
    } else if (ns::intValue(a8) == -1) {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1324", a9}, {"1325", kLayoutTables22},
                                         {"1329", a10}, {"1330", a11}});
    } else {
        t = wtRequestText(11100, C, "", {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5},
                                         {"1021", a6}, {"1019", a7}, {"1332", a8}, {"1324", a9},
                                         {"1325", kLayoutTables22}, {"1329", a10}, {"1330", a11}});
    }
    if (!sendRequestText(t, 512)) return false;
    LoginWTType = type;
    return true;
}

bool TradeDataEngine::request11100(const std::string& a1, const std::string& a2, const std::string& a3,
                                   const std::string& a4, const std::string& a5, const std::string& a6,
                                   const std::string& a7, const std::string& a8, const std::string& a9,
                                   const std::string* version, const std::string* deviceId, int32_t type) {
    std::string ver = version ? wtToGB18030(*version, 9) : std::string();
    std::string dev = deviceId ? wtToGB18030(*deviceId, 99) : std::string();
    std::string t = wtRequestText(11100, WTHeadForm::C, "",
                                  {{"1030", a1}, {"1005", a2}, {"1016", a3}, {"1205", a4}, {"1203", a5}, {"1021", a6},
                                   {"1019", a7}, {"1325", kLayoutTables22}, {"1329", a8}, {"1330", a9},
                                   {"1202", ver}, {"19006", dev}});
    if (!sendRequestText(t, 512)) return false;
    LoginWTType = type;
    return true;
}
