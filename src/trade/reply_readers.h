#pragma once
// The readings the reply decoders of every slot area share: paged tables, numbered records, one-value
// replies, value lists, generic lists and whole-text searches. Each replaces nothing by itself; the
// decoder resets its slots first and hands them in. Nothing is ever read past the text, and records
// are made only for what the text holds, whatever count it declares.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "trade/records.h"
#include "trade/reply_fields.h"

namespace wt {

inline bool contains(std::initializer_list<int> tags, int tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A new record, with empty WTHead/WTField lists in the layout form.
template <class R> std::shared_ptr<R> newRecord(bool layout) {
    auto r = std::make_shared<R>();
    if (layout) {
        r->WTHead.emplace();
        r->WTField.emplace();
    }
    return r;
}

// The paged-table family: "1289=" total, then the "21000=" block. With a column layout every field
// becomes a column of the record; without one only the kept tags are stored. extra(tag, value) sees
// every data field of the fixed-column branch (for the member's single text slots). fixedLimit, when
// not negative, replaces the declared count in the fixed-column branch.
template <class R, class Extra>
void readPagedTable(const char* p, int32_t len, WTRecordList<R>& list, int32_t& count, const WTTextList& headers,
                    std::initializer_list<int> kept, Extra extra, int fixedLimit = -1) {
    list.clear();
    FieldCursor c{p, len};
    if (len < 7 || !c.startsWith("1289=")) return;
    count = leadingInt(c.text().substr(5));
    c.next();
    const bool layout = !headers.empty();
    readList(
        c, nullptr, [&] { return newRecord<R>(layout); },
        [&](std::shared_ptr<R>& r, const FieldCursor& f) {
            int tag = f.tag();
            if (layout) {
                r->appendField(std::to_string(tag), f.value());
                return;
            }
            std::string v = f.value();
            if (contains(kept, tag)) r->setTag(tag, v);
            extra(tag, v);
        },
        [&](std::shared_ptr<R>& r) { list.push_back(r); }, layout ? -1 : fixedLimit);
}

inline void noExtra(int, const std::string&) {}

// Numbered records without record objects: onField(tag, value) for every data field.
template <class Field> void readNumberedFields(const char* p, int32_t len, Field onField) {
    readNumbered(
        p, len, [](int) {}, [&](const FieldCursor& f) { onField(f.tag(), f.value()); }, [](int) {});
}

// One-value replies: the slot is reset, then takes the value of its tag from every record.
void readOneValue(const char* p, int32_t len, int tag, std::string& slot);

// The value of the first field of tag (with its "=") in a raw reply text with 0x01 separators, matched
// only at a field's start and only when the field is terminated; nothing when there is none.
std::optional<std::string> rawField(const std::string& raw, std::string_view tag);

// Value-list reading of the areas and branches: the head fields in either order, then `passes`
// records (the "1289=" total when fixedPasses is negative); the last value of each tag in a record is
// appended to its list after the record. Both lists are replaced first.
void readValueList(const char* p, int32_t len, int tagA, WTTextList& listA, int tagB, WTTextList& listB,
                   int fixedPasses);
// The same with the head in one fixed order: "1289=" then "21000=" with the number of passes.
void readStrictValueList(const char* p, int32_t len, int tagA, WTTextList& listA, int tagB, WTTextList& listB);

// Generic records: every data field goes to WTHead and WTField; with named, the record's own tag
// fields are set as well. c stands at the "21000=" field.
template <class R> void readGenericList(FieldCursor& c, WTRecordList<R>& list, int* count, bool named = false) {
    readList(
        c, count, [] { return newRecord<R>(true); },
        [named](std::shared_ptr<R>& r, const FieldCursor& f) {
            r->appendField(std::to_string(f.tag()), f.value());
            if (named) r->setTag(f.tag(), f.value());
        },
        [&](std::shared_ptr<R>& r) { list.push_back(r); });
}

// A generic list with the "1289=" total first; the list is replaced, the total kept when it is missing.
template <class R> void readTotalledList(const char* p, int32_t len, WTRecordList<R>& list, int32_t& total) {
    list.clear();
    FieldCursor c{p, len};
    if (len < 7 || !c.startsWith("1289=")) return;
    total = leadingInt(c.text().substr(5));
    c.next();
    readGenericList(c, list, nullptr);
}

// Indexed records of one class, fixed form: a 21001 field ends the block and drops the record it
// stands in; done(record) runs on each completed record before it is appended.
template <class R, class Done>
void readIndexedRecords(const char* p, int32_t len, WTRecordList<R>& list, Done done) {
    std::shared_ptr<R> r;
    readNumbered(
        p, len, [&](int) { r = std::make_shared<R>(); }, [&](const FieldCursor& f) { r->setTag(f.tag(), f.value()); },
        [&](int) {
            done(*r);
            list.push_back(r);
        });
}

}  // namespace wt
