#pragma once
// Protocol texts of the trade server: fields "tag=value", each closed by 0x01. Data texts start
// with "8=QEL1.0", control texts (the heartbeat) with "8=CTRL1.0"; the function number follows in
// tag 21004. Replies name the request's number plus one, failures the request's own number.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim::trade {

constexpr char kSep = '\x01';
constexpr std::string_view kDataVersion = "8=QEL1.0";
constexpr std::string_view kControlVersion = "8=CTRL1.0";

// A request text split into fields; empty fields (form A leaves one before the session head) are
// passed over.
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
