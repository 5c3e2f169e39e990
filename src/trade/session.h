#pragma once
// Session globals of the trade engine and the session head every request carries.
//
// g_head holds the head's seven values; a non-empty 21010 field (the session ticket) means logged
// in. The globals of a session are parts of one value, gSession, which the engine gives its default
// value whole when the session ends and when a login answer opens the next (TradeDataEngine::clearSession):
// a global added to it is cleared with the others. The trading password typed at login travels with the
// login request itself and reaches the head with its answer. All of it is main-thread state, except the
// idle-logout minutes of PROTECTOR (the device's setting, not the session's), which the idle-logout thread
// reads, so they are reached only through the functions below.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct WTSessionHead {
    char f21010[512];  // session ticket
    char f1205[100];   // always "15"
    char f1207[100];
    char f1203[100];  // cell number of the verified phone in use
    char f1005[100];  // branch code
    char f1016[100];  // login account
    char f1030[100];  // trading password
};
static_assert(sizeof(WTSessionHead) == 1112);

// What one customer's session holds in the process-wide globals.
struct WTSessionGlobals {
    WTSessionHead head{};
    uint8_t R11103[540]{};  // security record of the last code look-up
    uint8_t R11155[40]{};
    uint8_t PARAM11925[140]{};
    uint8_t TRADE_ACCOUNT[80]{};
};
extern WTSessionGlobals gSession;

// The globals by the names the protocol gives them.
inline WTSessionHead& g_head = gSession.head;
inline uint8_t (&R11103)[540] = gSession.R11103;
inline uint8_t (&R11155)[40] = gSession.R11155;
inline uint8_t (&PARAM11925)[140] = gSession.PARAM11925;
inline uint8_t (&TRADE_ACCOUNT)[80] = gSession.TRADE_ACCOUNT;

// PROTECTOR: two 20-byte text fields; the second holds the idle-logout minutes as decimal text, "0"
// meaning off. Thread-safe.
void setProtectorMinutesText(std::string_view text);
std::string protectorMinutesText();
int protectorMinutes();  // the integer value of the text, 0 when it does not read as a number

// Copies value into a fixed field of `size` bytes: cut on a character boundary (UTF-8), always
// zero-terminated, the rest zero-filled.
void wtCopyField(char* field, size_t size, std::string_view value);
// The longest prefix of value of at most maxBytes that does not split a UTF-8 character.
std::string_view wtCutText(std::string_view value, size_t maxBytes);

// The value of the first field of `tag` (given with its "=", e.g. "1005=") in a raw reply text with
// 0x01 separators, at most maxBytes: empty when the tag or the 0x01 after the value is missing. The tag
// is matched only at the start of a field, so "1016=" is not found inside "21016=".
std::string getHead(std::string_view text, std::string_view tag, size_t maxBytes);

// The head text written into requests: "\x01" "21010=…\x01" "1205=…\x01" … "1030=…\x01", with
// "1552=1\x01" added in margin mode. Empty, a head that no request takes, when a value holds the separator 0x01.
std::string getDataHead(std::string_view v21010, std::string_view v1205, std::string_view v1207,
                        std::string_view v1203, std::string_view v1005, std::string_view v1016,
                        std::string_view v1030, bool margin);
// The same from g_head.
std::string loginhead(bool margin);

// Head forms of request texts after "8=QEL1.0\x01" "21004=<fn>": A an empty field then the head, B the
// head directly, C no head (one 0x01).
enum class WTHeadForm { A, B, C };
// "8=QEL1.0\x01" "21004=<fn>", the head in its form, then "tag=value\x01" for each field in order. Empty (a text the
// engine refuses, as it names no function) when a value of the fields holds the separator 0x01, or, for forms A and
// B, when the head is not one getDataHead wrote (then followed by one empty field or not): a value of it held the
// separator.
using WTRequestField = std::pair<std::string_view, std::string_view>;
std::string wtRequestText(int function, WTHeadForm form, std::string_view head, std::span<const WTRequestField> fields);
std::string wtRequestText(int function, WTHeadForm form, std::string_view head,
                          std::initializer_list<WTRequestField> fields);
bool isSessionHeadLoggedIn();

// Text in GB18030, at most maxBytes, never ending inside a character (what the server expects of
// passwords and phone numbers).
std::string wtToGB18030(std::string_view utf8, size_t maxBytes);
// Log form of a protocol text (for the developer's trace: the operator's log has no protocol texts): the
// values of the tags that carry a password, a check code, verification data, the session ticket, or the
// customer's account and phone numbers and personal data masked.
std::string wtRedactedText(std::string_view text);
