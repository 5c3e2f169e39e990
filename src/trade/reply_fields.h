#pragma once
// Reading the fields of a reply body: zero-separated "tag=value" fields from the first field after the
// function number to the end of the text. Every read stays inside [p, p + len): a field is read only
// while at least eight bytes of text remain from its start, and values end at the field's terminator
// or at the end of the text, whichever comes first.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wt {

// The leading decimal number of text (optional sign), saturated to the int range; 0 when none.
inline int leadingInt(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (negative) return int(-v);
    return int(v > INT32_MAX ? INT32_MAX : v);
}

struct FieldCursor {
    const char* p;
    int32_t len;
    int32_t pos = 0;

    bool readable() const { return pos >= 0 && len - pos >= 8; }
    bool inside() const { return pos >= 0 && pos < len; }
    const char* field() const { return p + pos; }
    // The field's text up to its terminator (or the end of the text).
    std::string_view text() const {
        if (!inside()) return {};
        return std::string_view(field(), strnlen(field(), size_t(len - pos)));
    }
    int tag() const { return leadingInt(text()); }
    bool startsWith(std::string_view prefix) const { return text().substr(0, prefix.size()) == prefix; }
    // The number after the field's first six characters (the block count after "21000=").
    int count() const {
        auto t = text();
        return t.size() > 6 ? leadingInt(t.substr(6)) : 0;
    }
    void next() {
        if (!inside()) {
            pos = len;
            return;
        }
        pos += int32_t(text().size()) + 1;
        if (pos > len) pos = len;
    }
    // The value: the field's text from its sixth character (four-digit tags).
    std::string value() const { return valueFrom(5); }
    std::string valueFrom(size_t offset) const {
        auto t = text();
        return t.size() > offset ? std::string(t.substr(offset)) : std::string();
    }
};

// Numbered records: a count field (its tag not examined), then records each opened by exactly
// "21002=<i>" and closed by a field with tag 21003. A missing or wrong marker ends the reading.
// Inside a record every other field goes to onField(cursor); tag 21001 ends the block (the record
// it stands in is not completed). onBegin(i) runs once the marker matched, onEnd(i) after a
// completed record. Reading never goes past the text. Answers true when every declared record was
// read whole; *endPos is then where the text goes on after the last record.
template <class Begin, class Field, class End>
bool readNumbered(const char* p, int32_t len, Begin onBegin, Field onField, End onEnd, int32_t* endPos = nullptr) {
    if (len <= 7) return false;
    FieldCursor c{p, len};
    int m = c.count();
    c.next();
    for (int i = 0; i < m; ++i) {
        std::string marker = "21002=" + std::to_string(i);
        if (!c.inside() || c.text() != marker) return false;
        onBegin(i);
        c.next();
        bool closed = false;
        while (c.readable()) {
            int tag = c.tag();
            if (tag == 21003) {
                c.next();
                closed = true;
                break;
            }
            if (tag == 21001) return false;
            onField(c);
            c.next();
        }
        onEnd(i);
        if (!closed) return false;
    }
    if (endPos) *endPos = c.pos;
    return true;
}

// List reading after the optional total: c at the "21000=" field. Records are read while the block
// is open and text remains; tags 21000 and 21002 are passed over, 21003 closes the record, 21001
// ends the block (the record it stands in is dropped). Records are never invented for a count the
// text does not hold. newRecord() makes a record, onField(record, cursor) stores a field,
// keep(record) appends a completed record. Returns false when the "21000=" field is missing.
template <class New, class Field, class Keep>
bool readList(FieldCursor& c, int* countOut, New newRecord, Field onField, Keep keep, int limit = -1) {
    if (!c.readable() || !c.startsWith("21000=")) return false;
    int m = c.count();
    if (countOut) *countOut = m;
    if (limit >= 0) m = limit;
    c.next();
    bool open = true;
    for (int i = 0; i < m && open && c.readable(); ++i) {
        auto record = newRecord();
        while (c.readable()) {
            int tag = c.tag();
            if (tag == 21003) {
                c.next();
                break;
            }
            if (tag == 21001) {
                c.next();
                open = false;
                break;
            }
            if (tag != 21000 && tag != 21002) onField(record, c);
            c.next();
        }
        if (open) keep(record);
    }
    return true;
}

}  // namespace wt
