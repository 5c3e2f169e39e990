/*
 * Exercises the dynamic value type and its containers: how typed getters convert between kinds,
 * how arrays and dictionaries are shared, and when two values count as equal. Each test builds its
 * own containers through the create factories and reads them back, so no state passes from one
 * test to another.
 */
#include <gtest/gtest.h>

#include "foundation/value.h"

namespace {

using ns::Array;
using ns::Dictionary;
using ns::Value;

TEST(Value, TypedGettersFollowFoundationConversions) {
    auto d = Dictionary::create({
        {"text", " 42abc"},
        {"neg", "-3.75"},
        {"int", 7},
        {"real", 2.9},
        {"yes", true},
        {"big", int64_t{1} << 40},
        {"sub", Dictionary::create({{"k", "v"}})},
    });
    // Leading space and trailing letters are ignored, and a fraction is cut toward zero, so
    // "-3.75" gives -3 and not -4.
    EXPECT_EQ(d->intForKey("text"), 42);
    EXPECT_EQ(d->intForKey("neg"), -3);
    EXPECT_FLOAT_EQ(d->floatForKey("neg"), -3.75f);
    EXPECT_EQ(d->stringForKey("int"), "7");
    EXPECT_EQ(d->stringForKey("real"), "2.9");
    EXPECT_EQ(d->stringForKey("yes"), "1");
    EXPECT_EQ(d->intForKey("real"), 2);
    EXPECT_EQ(d->longLongForKey("big"), int64_t{1} << 40);
    EXPECT_TRUE(d->boolForKey("yes"));
    EXPECT_TRUE(d->boolForKey("int"));
    // Missing keys and values of another kind.
    EXPECT_EQ(d->stringForKey("missing"), "");
    EXPECT_EQ(d->intForKey("missing"), 0);
    EXPECT_FALSE(d->boolForKey("missing"));
    EXPECT_TRUE(d->objectForKey("missing").isNull());
    EXPECT_EQ(d->stringForKey("sub"), "");
    EXPECT_EQ(d->intForKey("sub"), 0);
    // A container getter asked for the wrong kind gives a null reference, not an empty container,
    // so callers must test it before use.
    EXPECT_FALSE(d->arrayForKey("sub"));
    EXPECT_FALSE(d->dictionaryForKey("text"));
    EXPECT_EQ(d->dictionaryForKey("sub")->stringForKey("k"), "v");
}

TEST(Value, ContainersAreSharedReferences) {
    auto list = Array::create({"SZ399001"});
    auto settings = Dictionary::create({{"SelfSelectStock", list}});
    // The getter hands out the stored array itself, so this insert also shows through list.
    settings->arrayForKey("SelfSelectStock")->insertObject("SH000001", 0);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_EQ(list->stringAtIndex(0), "SH000001");

    auto shallow = settings->copy();
    auto deep = settings->deepCopy();
    list->addObject("X");
    // The shallow copy still points at list and sees "X" as its third element; the deep copy has
    // its own array of two.
    EXPECT_EQ(shallow->arrayForKey("SelfSelectStock")->count(), 3u);
    EXPECT_EQ(deep->arrayForKey("SelfSelectStock")->count(), 2u);

    // Setting null removes; out-of-range indexes are harmless.
    settings->setObject("SelfSelectStock", nullptr);
    EXPECT_FALSE(settings->contains("SelfSelectStock"));
    EXPECT_TRUE(list->objectAtIndex(99).isNull());
    list->removeObjectAtIndex(99);
    // An insert past the end is dropped, not turned into an append, so the count stays 3.
    list->insertObject("Y", 99);
    list->exchangeObjectAtIndex(0, 99);
    EXPECT_EQ(list->count(), 3u);
}

TEST(Value, EqualityAndArrayOperations) {
    EXPECT_EQ(Value(1), Value(1.0));
    // Integers and reals compare by number, but a bool is a kind of its own.
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(Dictionary::create({{"a", Array::create({1, "x"})}})),
              Value(Dictionary::create({{"a", Array::create({1, "x"})}})));
    auto obj = std::make_shared<ns::Object>();
    // Containers compare by content, plain objects by identity.
    EXPECT_EQ(Value(obj), Value(obj));
    EXPECT_NE(Value(obj), Value(std::make_shared<ns::Object>()));
    EXPECT_EQ(Value(obj).object(), obj);
    EXPECT_TRUE(Value(ns::Ref<ns::Object>()).isNull());
    // A dictionary passed as a plain object is still seen as a dictionary.
    ns::Ref<ns::Object> asObject = Dictionary::create();
    EXPECT_EQ(Value(asObject).type(), Value::Type::Dictionary);

    auto a = Array::create({"10", "9", "b", "10"});
    EXPECT_EQ(a->indexOfObject("9"), 1u);
    // Removes every equal element, leaving "9" and "b".
    a->removeObject("10");
    EXPECT_EQ(a->count(), 2u);
    a->addObject("1");
    a->sort([](const Value& x, const Value& y) { return x.stringValue() < y.stringValue(); });
    EXPECT_EQ(a->stringAtIndex(0), "1");
    EXPECT_EQ(a->stringAtIndex(2), "b");
}

}  // namespace
