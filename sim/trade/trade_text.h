#pragma once
// Protocol texts of the trade server: fields "tag=value", each closed by 0x01. Data texts start
// with "8=QEL1.0", control texts (the heartbeat) with "8=CTRL1.0"; the function number follows in
// tag 21004. Replies name the request's number plus one, failures the request's own number.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim::trade {

constexpr char kSep = '\x01';
constexpr std::string_view kDataVersion = "8=QEL1.0";
constexpr std::string_view kControlVersion = "8=CTRL1.0";

// A request text split into fields. Empty fields stay, as an empty tag with an empty value: where
// they stand tells the head forms apart (form A leaves one before the session head).
struct RequestText {
    bool control = false;  // "8=CTRL1.0"
    bool wellFormed = false;  // starts with a version and a 21004 field
    int function = -1;
    std::vector<std::pair<std::string, std::string>> fields;  // after the function number, in order

    // The value of the first field with this tag, or nothing.
    const std::string* find(std::string_view tag) const;
    std::string value(std::string_view tag) const {
        const std::string* v = find(tag);
        return v ? *v : std::string();
    }
};
RequestText parseRequest(std::string_view text);

// How a function's request carries the session head, the fields 21010, 1205, 1207, 1203, 1005, 1016
// and 1030 (followed by 1552=1 in the margin form):
//   A: an empty field, then the head;  B: the head right after the function number;  C: no head.
// A few functions follow the head with one empty field.
enum class HeadForm { A, B, C };
struct HeadRule {
    HeadForm form = HeadForm::C;
    bool emptyAfterHead = false;
};
// The rule of a data function, by the packet it came in (the long forms of 11916 and 11924 come in
// clear, without a head); nothing for a function the server does not know.
std::optional<HeadRule> headRule(int function, bool plainPacket);
// Whether the request's fields begin the way the rule says.
bool followsHeadRule(const RequestText& request, const HeadRule& rule);

// Builds a reply text: "8=QEL1.0", "21004=" and the number, then the fields appended.
class ReplyText {
public:
    explicit ReplyText(int function, bool control = false);
    ReplyText& field(std::string_view tag, std::string_view value);
    ReplyText& field(std::string_view tag, long long value) { return field(tag, std::to_string(value)); }
    // A record block of the numbered form: "21000=" count, records "21002=" i ... "21003=" i, "21001=" count.
    ReplyText& beginBlock(size_t count);
    ReplyText& beginRecord(size_t index);
    ReplyText& endRecord(size_t index);
    ReplyText& endBlock(size_t count);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A failure under the request's own number: 21008 with the code right after the number, 21009
// with the message right after it, and 1459 with the code.
std::string errorReply(int function, int code, std::string_view message);

}  // namespace sim::trade
