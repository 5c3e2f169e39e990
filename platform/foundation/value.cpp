/*
 * Implements a variant-based value and the two shared containers built from it. Getters look at
 * the stored kind and convert it, passing texts to the parsers of number.h, and answer a neutral
 * value for kinds that do not convert. Containers hold values, and values hold Refs to containers,
 * so copying and comparing recurse between the two. Plain copies share nested containers; only
 * deepCopy separates them. Nothing here locks, so callers that share a container between threads
 * must guard it themselves.
 */
#include "foundation/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/number.h"

namespace ns {

// A null Ref leaves the value null instead of making an empty Dictionary kind; operator== relies
// on this when it dereferences the container.
Value::Value(Ref<ns::Dictionary> d) {
    if (d) v_ = std::move(d);
}

Value::Value(Ref<ns::Array> a) {
    if (a) v_ = std::move(a);
}

Value Value::fromObject(Ref<Object> o) {
    if (!o) return Value();
    // The casts find the real kind behind a Ref<Object>. Without them a dictionary passed that way
    // would be stored as a plain object, compared by identity and missed by dictionary().
    if (auto d = std::dynamic_pointer_cast<ns::Dictionary>(o)) return Value(std::move(d));
    if (auto a = std::dynamic_pointer_cast<ns::Array>(o)) return Value(std::move(a));
    Value v;
    v.v_ = ObjectRef{std::move(o)};
    return v;
}

Value::Type Value::type() const {
    // Indexed by the variant's position, so the order must follow the alternatives of v_: index 2
    // is int64_t, hence Int. A new alternative needs its entry at the same place.
    static constexpr Type kinds[] = {Type::Null, Type::Bool, Type::Int,    Type::Real,       Type::String,
                                     Type::Data, Type::Date, Type::Object, Type::Dictionary, Type::Array};
    return kinds[v_.index()];
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return static_cast<double>(std::get<int64_t>(v_));
    case Type::Real: return std::get<double>(v_);
    // The ns:: prefix selects the parser of number.h; the bare name would find this member
    // function.
    case Type::String: return ns::doubleValue(std::get<std::string>(v_));
    default: return 0;
    }
}

float Value::floatValue() const { return static_cast<float>(doubleValue()); }

int64_t Value::longLongValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<int64_t>(v_);
    case Type::Real: {
        double d = std::get<double>(v_);
        // NaN would pass both range tests below, as its comparisons are false, and reach the
        // undefined conversion. The upper test uses >= because the limit is 2^63, one more than
        // the largest int64_t.
        if (std::isnan(d)) return 0;
        // Saturate instead of the undefined conversion of an out-of-range double.
        if (d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
        // Truncates toward zero: -2.7 gives -2.
        return static_cast<int64_t>(d);
    }
    case Type::String: return ns::longLongValue(std::get<std::string>(v_));
    default: return 0;
    }
}

int Value::intValue() const {
    // Texts go to their own 32-bit parser. Numbers keep their low 32 bits: 4294967297 gives 1, and
    // 1e30 first saturates to 2^63 - 1, whose low bits are all ones, giving -1.
    if (type() == Type::String) return ns::intValue(std::get<std::string>(v_));
    // A number is truncated to 32 bits, as a C cast of a 64-bit number would.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(longLongValue())));
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<int64_t>(v_) != 0;
    // Compared as a double, so 0.5 is true although longLongValue() makes it 0.
    case Type::Real: return std::get<double>(v_) != 0;
    case Type::String: return ns::boolValue(std::get<std::string>(v_));
    default: return false;
    }
}

std::string Value::stringValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Type::Int: return std::to_string(std::get<int64_t>(v_));
    case Type::Real: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));  // shortest exact form
        // to_chars writes no terminating zero, so the end comes from r.ptr. 32 bytes hold the
        // shortest form of every double; 1.0 gives "1".
        return std::string(buf, r.ptr);
    }
    case Type::String: return std::get<std::string>(v_);
    default: return "";
    }
}

std::optional<ns::Date> Value::date() const {
    if (auto d = std::get_if<ns::Date>(&v_)) return *d;
    return std::nullopt;
}

Ref<ns::Dictionary> Value::dictionary() const {
    if (auto d = std::get_if<Ref<ns::Dictionary>>(&v_)) return *d;
    return nullptr;
}

Ref<ns::Array> Value::array() const {
    if (auto a = std::get_if<Ref<ns::Array>>(&v_)) return *a;
    return nullptr;
}

Ref<Object> Value::object() const {
    if (auto o = std::get_if<ObjectRef>(&v_)) return o->p;
    if (auto d = dictionary()) return d;
    // Also the answer for null, numbers, texts, data and dates: array() gives a null Ref for them.
    return array();
}

bool Value::operator==(const Value& other) const {
    Type a = type(), b = other.type();
    // Integers are compared as integers because a double cannot tell 9007199254740993 from
    // 9007199254740992.
    if (a == Type::Int && b == Type::Int) return std::get<int64_t>(v_) == std::get<int64_t>(other.v_);
    if (isNumber() && other.isNumber()) {
        // A bool equals only a bool: true and 1 differ, although both read as 1.
        if ((a == Type::Bool) != (b == Type::Bool)) return false;
        return doubleValue() == other.doubleValue();
    }
    if (a != b) return false;
    switch (a) {
    case Type::Null: return true;
    case Type::String: return *string() == *other.string();
    case Type::Data: return *data() == *other.data();
    case Type::Date: return *date() == *other.date();
    case Type::Object: return object() == other.object();
    // The same container is equal at once; otherwise the contents are compared, item by item and
    // into nested containers.
    case Type::Dictionary: return dictionary() == other.dictionary() || *dictionary() == *other.dictionary();
    case Type::Array: return array() == other.array() || *array() == *other.array();
    default: return false;
    }
}

// ---- Dictionary

Ref<Dictionary> Dictionary::create(std::initializer_list<Map::value_type> items) {
    auto d = create();
    // Going through setObject makes the last of several equal keys win, and a null item removes an
    // earlier one with its key.
    for (auto& [k, v] : items) d->setObject(k, v);
    return d;
}

Ref<Dictionary> Dictionary::copy() const {
    auto d = create();
    // Copies the map but not what its Refs point to: a change inside a nested array shows in both
    // dictionaries.
    d->map_ = map_;
    return d;
}

namespace {
// Other objects are not cloned; the copy refers to the same ones.
Value deepCopyOf(const Value& v) {
    if (auto d = v.dictionary()) return d->deepCopy();
    if (auto a = v.array()) return a->deepCopy();
    return v;
}
}  // namespace

// A container reached through two keys becomes two separate copies. Containers must not hold
// themselves, directly or through others, or the recursion would not end.
Ref<Dictionary> Dictionary::deepCopy() const {
    auto d = create();
    for (auto& [k, v] : map_) d->map_.emplace(k, deepCopyOf(v));
    return d;
}

Value Dictionary::objectForKey(std::string_view key) const {
    auto it = map_.find(key);
    // A nested container comes back as a shared Ref, so changing it changes this dictionary's
    // content too.
    return it == map_.end() ? Value() : it->second;
}

void Dictionary::setObject(std::string_view key, Value v) {
    if (v.isNull()) {
        removeObjectForKey(key);
        return;
    }
    // The map's transparent comparison finds a string_view directly; a std::string is built only
    // for a new key.
    auto it = map_.find(key);
    if (it != map_.end())
        it->second = std::move(v);
    else
        map_.emplace(std::string(key), std::move(v));
}

void Dictionary::removeObjectForKey(std::string_view key) {
    auto it = map_.find(key);
    if (it != map_.end()) map_.erase(it);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(map_.size());
    // The keys are copies in ascending order, so the dictionary may be changed while a caller
    // walks the list.
    for (auto& kv : map_) keys.push_back(kv.first);
    return keys;
}

Ref<Array> Dictionary::arrayForKey(std::string_view key) const { return objectForKey(key).array(); }

std::optional<ns::Data> Dictionary::dataForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (auto d = v.data()) return *d;
    return std::nullopt;
}

// ---- Array

Ref<Array> Array::create(std::initializer_list<Value> items) { return create(std::vector<Value>(items)); }

Ref<Array> Array::create(std::vector<Value> items) {
    auto a = create();
    // Nulls are kept as items, unlike in a dictionary, so the positions do not shift.
    a->items_ = std::move(items);
    return a;
}

Ref<Array> Array::copy() const { return create(items_); }

Ref<Array> Array::deepCopy() const {
    auto a = create();
    a->items_.reserve(items_.size());
    for (auto& v : items_) a->items_.push_back(deepCopyOf(v));
    return a;
}

void Array::addObject(Value v) { items_.push_back(std::move(v)); }

void Array::insertObject(Value v, size_t i) {
    // i equal to the count is allowed here and appends; anything beyond is ignored.
    if (i <= items_.size()) items_.insert(items_.begin() + static_cast<ptrdiff_t>(i), std::move(v));
}

void Array::replaceObjectAtIndex(size_t i, Value v) {
    if (i < items_.size()) items_[i] = std::move(v);
}

void Array::removeObjectAtIndex(size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
}

void Array::removeLastObject() {
    if (!items_.empty()) items_.pop_back();
}

// Uses Value's equality: removing 1 also removes 1.0, but not true.
void Array::removeObject(const Value& v) { std::erase(items_, v); }

void Array::exchangeObjectAtIndex(size_t i, size_t j) {
    if (i < items_.size() && j < items_.size()) std::swap(items_[i], items_[j]);
}

std::optional<size_t> Array::indexOfObject(const Value& v) const {
    // Finds the first equal item; for containers equal content is enough.
    auto it = std::find(items_.begin(), items_.end(), v);
    if (it == items_.end()) return std::nullopt;
    return static_cast<size_t>(it - items_.begin());
}

void Array::sort(const std::function<bool(const Value&, const Value&)>& less) {
    // less must be a strict ordering that answers false for equal items, as the standard algorithm
    // requires.
    std::stable_sort(items_.begin(), items_.end(), less);
}

}  // namespace ns
