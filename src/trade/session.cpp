#include "trade/session.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/number.h"

WTSessionGlobals gSession;

namespace {
std::mutex gProtectorMutex;
char PROTECTOR[40];  // guarded by gProtectorMutex

std::string_view fieldText(const char* field, size_t size) { return std::string_view(field, strnlen(field, size)); }
}  // namespace

std::string_view wtCutText(std::string_view value, size_t maxBytes) {
    if (value.size() <= maxBytes) return value;
    size_t n = maxBytes;
    while (n > 0 && (uint8_t(value[n]) & 0xC0) == 0x80) --n;  // back to the start of a character
    return value.substr(0, n);
}

void wtCopyField(char* field, size_t size, std::string_view value) {
    std::memset(field, 0, size);
    if (size == 0) return;
    auto cut = wtCutText(value, size - 1);  // only the server's UTF-8 values can be longer than their field
    if (!cut.empty()) std::memcpy(field, cut.data(), cut.size());
}

void setProtectorMinutesText(std::string_view text) {
    std::lock_guard lk(gProtectorMutex);
    wtCopyField(PROTECTOR + 20, 20, text);
}

std::string protectorMinutesText() {
    std::lock_guard lk(gProtectorMutex);
    return std::string(fieldText(PROTECTOR + 20, 20));
}

int protectorMinutes() { return ns::intValue(protectorMinutesText()); }

std::string getHead(std::string_view text, std::string_view tag, size_t maxBytes) {
    size_t pos = 0;
    while ((pos = text.find(tag, pos)) != std::string_view::npos) {
        if (pos == 0 || text[pos - 1] == '\x01') break;
        ++pos;
    }
    if (pos == std::string_view::npos) return {};
    size_t start = pos + tag.size();
    size_t end = text.find('\x01', start);
    if (end == std::string_view::npos) return {};
    return std::string(wtCutText(text.substr(start, end - start), maxBytes));
}

std::string getDataHead(std::string_view v21010, std::string_view v1205, std::string_view v1207,
                        std::string_view v1203, std::string_view v1005, std::string_view v1016,
                        std::string_view v1030, bool margin) {
    // A value holding the separator would write a field of its own: no head is made, and no request takes none.
    for (std::string_view v : {v21010, v1205, v1207, v1203, v1005, v1016, v1030})
        if (v.find('\x01') != std::string_view::npos) return {};
    std::string h;
    auto add = [&](const char* tag, std::string_view v) {
        h += '\x01';
        h += tag;
        h += v;
    };
    add("21010=", v21010);
    add("1205=", v1205);
    add("1207=", v1207);
    add("1203=", v1203);
    add("1005=", v1005);
    add("1016=", v1016);
    add("1030=", v1030);
    h += '\x01';
    if (margin) h += "1552=1\x01";
    return h;
}

std::string loginhead(bool margin) {
    const auto& g = g_head;
    return getDataHead(fieldText(g.f21010, sizeof g.f21010), fieldText(g.f1205, sizeof g.f1205),
                       fieldText(g.f1207, sizeof g.f1207), fieldText(g.f1203, sizeof g.f1203),
                       fieldText(g.f1005, sizeof g.f1005), fieldText(g.f1016, sizeof g.f1016),
                       fieldText(g.f1030, sizeof g.f1030), margin);
}

bool isSessionHeadLoggedIn() { return g_head.f21010[0] != 0; }

std::string wtToGB18030(std::string_view utf8, size_t maxBytes) {
    std::string field(maxBytes + 1, '\0');
    ns::writeCString(utf8, ns::Encoding::GB18030, field.data(), field.size());
    field.resize(strnlen(field.data(), field.size()));
    return field;
}

std::string wtRedactedText(std::string_view text) {
    // The passwords (1030 trading, 1031 fund, 1032 and 1033 the new ones, 1189 bank), the check code
    // (1324), the verification data (2007) and the session ticket (21010); the customer's accounts
    // (1016 login, 1017 capital or fund, 1019 shareholder, 1020 fund company, 1406 collection), phone
    // numbers (1203, 2002, 1290) and personal data (1018 name, 1025 e-mail, 1182 address, 1183 identity
    // document, 1185 post code).
    static const std::string_view secret[] = {"1030=", "1031=", "1032=", "1033=", "1189=", "1324=", "2007=",
                                              "21010=", "1016=", "1017=", "1019=", "1020=", "1406=", "1203=",
                                              "2002=", "1290=", "1018=", "1025=", "1182=", "1183=", "1185="};
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\x01', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view field = text.substr(pos, end - pos);
        bool masked = false;
        for (auto tag : secret) {
            if (field.substr(0, tag.size()) == tag) {
                out.append(tag);
                out.append("***");
                masked = true;
                break;
            }
        }
        if (!masked) out.append(field);
        if (end < text.size()) out.push_back('|');
        pos = end + 1;
    }
    return out;
}

namespace {
// Whether a head is the session's as getDataHead writes it: its seven fields in their order, then the margin flag or
// not, then at most the one empty field a request may write after it. A value of it that held the field separator
// would have written a field of its own, or an empty one, where the head has none.
bool headWhole(std::string_view head) {
    static constexpr std::string_view kTags[] = {"21010=", "1205=", "1207=", "1203=", "1005=", "1016=", "1030="};
    if (!head.starts_with('\x01')) return false;
    head.remove_prefix(1);
    for (std::string_view tag : kTags) {
        const size_t end = head.find('\x01');
        if (end == std::string_view::npos || !head.substr(0, end).starts_with(tag)) return false;
        head.remove_prefix(end + 1);
    }
    if (head.starts_with("1552=1\x01")) head.remove_prefix(7);
    return head.empty() || head == "\x01";
}
}  // namespace

std::string wtRequestText(int function, WTHeadForm form, std::string_view head,
                          std::initializer_list<WTRequestField> fields) {
    return wtRequestText(function, form, head, std::span<const WTRequestField>(fields.begin(), fields.size()));
}

std::string wtRequestText(int function, WTHeadForm form, std::string_view head, std::span<const WTRequestField> fields) {
    // A value holding the field separator would write fields of its own (another function, another account): no
    // text is made, and the engine refuses the empty one, which names no function.
    if (form != WTHeadForm::C && !headWhole(head)) {
        ns::Log("WT request %d not made: a value of its session head holds the field separator", function);
        return {};
    }
    for (auto& [tag, value] : fields) {
        if (value.substr(0, value.find('\0')).find('\x01') != std::string_view::npos) {
            ns::Log("WT request %d not made: its value of %.*s holds the field separator", function, int(tag.size()),
                    tag.data());
            return {};
        }
    }
    std::string t = "8=QEL1.0\x01" "21004=" + std::to_string(function);
    if (form == WTHeadForm::A) t += '\x01';
    if (form == WTHeadForm::C) t += '\x01';
    else t.append(head);
    for (auto& [tag, value] : fields) {
        t.append(tag);
        t += '=';
        t.append(value.substr(0, value.find('\0')));  // the arguments are C texts: a zero ends them
        t += '\x01';
    }
    return t;
}
