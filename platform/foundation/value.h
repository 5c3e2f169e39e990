#pragma once
// Values held by dictionaries and arrays that pass among parties with open keys (request parameters,
// settings, config trees, property lists, notification user info).
//
// Dictionary and Array are reference objects: copies of a Ref share one mutable container, as the
// parties that hold them expect. Typed getters follow Foundation's conversions: a text read as a number
// parses like intValue, a number read as a text gives its decimal form, and a missing key or index (or a
// value of another kind) gives null, 0, false or "".
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/data.h"
#include "foundation/date.h"
#include "foundation/object.h"

namespace ns {

class Dictionary;
class Array;

class Value {
public:
    enum class Type { Null, Bool, Int, Real, String, Data, Date, Object, Dictionary, Array };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Value(I i) : v_(static_cast<int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(ns::Data d) : v_(std::move(d)) {}
    Value(ns::Date d) : v_(d) {}
    Value(Ref<ns::Dictionary> d);
    Value(Ref<ns::Array> a);
    // Any other object (a record, a view); a null Ref gives a null value.
    template <class T>
        requires std::derived_from<T, Object>
    Value(Ref<T> o) : Value(fromObject(std::static_pointer_cast<Object>(std::move(o)))) {}

    Type type() const;
    bool isNull() const { return v_.index() == 0; }
    explicit operator bool() const { return !isNull(); }

    // Foundation conversions.
    bool boolValue() const;
    int intValue() const;
    int64_t longLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    std::string stringValue() const;  // text as is; numbers in decimal; bool "1"/"0"; else ""

    // Exact access: null when the value is of another kind.
    // (Pointers into the value: not on a temporary, which would leave them dangling.)
    const std::string* string() const& { return std::get_if<std::string>(&v_); }
    const ns::Data* data() const& { return std::get_if<ns::Data>(&v_); }
    const std::string* string() const&& = delete;
    const ns::Data* data() const&& = delete;
    std::optional<ns::Date> date() const;
    Ref<ns::Dictionary> dictionary() const;
    Ref<ns::Array> array() const;
    Ref<Object> object() const;  // also gives dictionaries and arrays
    template <class T> Ref<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }
    bool isNumber() const { return type() == Type::Int || type() == Type::Real || type() == Type::Bool; }

    // Deep equality for containers, identity for other objects; 1 and 1.0 are equal, as numbers are.
    bool operator==(const Value& other) const;

private:
    static Value fromObject(Ref<Object> o);
    struct ObjectRef {
        Ref<Object> p;
    };
    std::variant<std::monostate, bool, int64_t, double, std::string, ns::Data, ns::Date, ObjectRef,
                 Ref<ns::Dictionary>, Ref<ns::Array>>
        v_;
};

// A dictionary with text keys, kept in key order (so written files are stable).
class Dictionary : public Object {
public:
    using Map = std::map<std::string, Value, std::less<>>;

    static Ref<Dictionary> create() { return std::make_shared<Dictionary>(); }
    static Ref<Dictionary> create(std::initializer_list<Map::value_type> items);
    Ref<Dictionary> copy() const;      // a new container holding the same values
    Ref<Dictionary> deepCopy() const;  // nested dictionaries and arrays copied too

    size_t count() const { return map_.size(); }
    bool contains(std::string_view key) const { return map_.find(key) != map_.end(); }
    Value objectForKey(std::string_view key) const;
    // Setting null removes the key (a dictionary holds no nulls).
    void setObject(std::string_view key, Value v);
    void removeObjectForKey(std::string_view key);
    void removeAllObjects() { map_.clear(); }
    std::vector<std::string> allKeys() const;

    std::string stringForKey(std::string_view key) const { return objectForKey(key).stringValue(); }
    int intForKey(std::string_view key) const { return objectForKey(key).intValue(); }
    int64_t longLongForKey(std::string_view key) const { return objectForKey(key).longLongValue(); }
    float floatForKey(std::string_view key) const { return objectForKey(key).floatValue(); }
    double doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }
    bool boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }
    Ref<Dictionary> dictionaryForKey(std::string_view key) const { return objectForKey(key).dictionary(); }
    Ref<Array> arrayForKey(std::string_view key) const;
    std::optional<ns::Data> dataForKey(std::string_view key) const;

    Map::const_iterator begin() const { return map_.begin(); }
    Map::const_iterator end() const { return map_.end(); }
    bool operator==(const Dictionary& other) const { return map_ == other.map_; }

private:
    Map map_;
};

class Array : public Object {
public:
    static Ref<Array> create() { return std::make_shared<Array>(); }
    static Ref<Array> create(std::initializer_list<Value> items);
    static Ref<Array> create(std::vector<Value> items);
    Ref<Array> copy() const;
    Ref<Array> deepCopy() const;

    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Out-of-range indexes give null (and are ignored by the setters) instead of raising.
    Value objectAtIndex(size_t i) const { return i < items_.size() ? items_[i] : Value(); }
    Value lastObject() const { return items_.empty() ? Value() : items_.back(); }
    // Out of line: inlined, GCC 12 at -O2 takes the move of a value just built for a read of the variant's
    // other kinds (-Wmaybe-uninitialized, at every caller).
    void addObject(Value v);
    void insertObject(Value v, size_t i);
    void replaceObjectAtIndex(size_t i, Value v);
    void removeObjectAtIndex(size_t i);
    void removeLastObject();
    void removeObject(const Value& v);  // every equal item
    void removeAllObjects() { items_.clear(); }
    void exchangeObjectAtIndex(size_t i, size_t j);
    std::optional<size_t> indexOfObject(const Value& v) const;
    bool containsObject(const Value& v) const { return indexOfObject(v).has_value(); }
    // Stable sort with a "less than" comparator.
    void sort(const std::function<bool(const Value&, const Value&)>& less);

    std::string stringAtIndex(size_t i) const { return objectAtIndex(i).stringValue(); }
    int intAtIndex(size_t i) const { return objectAtIndex(i).intValue(); }
    int64_t longLongAtIndex(size_t i) const { return objectAtIndex(i).longLongValue(); }
    double doubleAtIndex(size_t i) const { return objectAtIndex(i).doubleValue(); }
    Ref<Dictionary> dictionaryAtIndex(size_t i) const { return objectAtIndex(i).dictionary(); }
    Ref<Array> arrayAtIndex(size_t i) const { return objectAtIndex(i).array(); }

    const std::vector<Value>& items() const { return items_; }
    std::vector<Value>::const_iterator begin() const { return items_.begin(); }
    std::vector<Value>::const_iterator end() const { return items_.end(); }
    bool operator==(const Array& other) const { return items_ == other.items_; }

private:
    std::vector<Value> items_;
};

}  // namespace ns
