// The one way a page holds a chosen item of a list: by its key through every list that comes again, none in
// place of one the list lacks, the first list's default, and the step rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade_kit/WTChoice.h"

namespace {

// An item: its key and a value that may move between lists (an amount, a price).
struct Item {
    std::string key, value;
};
using Choice = WTChoice<Item, std::string>;
Choice byKey(Choice::DefaultOf defaultOf = Choice::firstItem, WTChosenBy chosenBy = WTChosenBy::Customer) {
    return Choice([](const Item& i) { return i.key; }, std::move(defaultOf), chosenBy);
}
// "a,b,c" as items of those keys, each valued "1".
std::vector<Item> list(const std::string& keys, const std::string& value = "1") {
    std::vector<Item> out;
    for (size_t from = 0; from < keys.size();) {
        const size_t comma = keys.find(',', from);
        const size_t end = comma == std::string::npos ? keys.size() : comma;
        out.push_back({keys.substr(from, end - from), value});
        from = end + 1;
    }
    return out;
}
std::string chosen(const Choice& c) { return c.chosen() ? c.chosen()->key : "-"; }

// A chosen item through the list that comes next.
TEST(Choice, ALaterListKeepsTheChosenItemByItsKeyOrChoosesNone) {
    struct Case {
        const char* name;
        const char* first;  // the first list
        int steps;          // his steps forward from the default
        const char* next;   // the list that comes again
        const char* kept;   // what is chosen then ("-": none)
    } cases[] = {
        {"the same list", "a,b,c", 1, "a,b,c", "b"},
        {"in another order", "a,b,c", 1, "c,a,b", "b"},
        {"without his item", "a,b,c", 1, "a,c", "-"},
        {"empty", "a,b,c", 1, "", "-"},
        {"the default kept", "a,b,c", 0, "b,c,a", "a"},
        {"a first list that came empty", "", 0, "c,a", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choice choice = byKey();
        choice.take(list(c.first));
        for (int i = 0; i < c.steps; ++i) choice.step(1);
        choice.take(list(c.next));
        EXPECT_EQ(chosen(choice), c.kept);
        if (choice.chosen()) EXPECT_EQ(choice.items()[*choice.placeShown()].key, c.kept);
        else EXPECT_FALSE(choice.placeShown());
    }
}

// An item that left the list and comes back is not chosen again in its absence's place: none stays none until he
// chooses (the place it had names another item now).
TEST(Choice, NoneStaysNoneWhenTheItemComesBack) {
    Choice choice = byKey();
    choice.take(list("a,b,c"));
    choice.step(1);
    choice.take(list("a,c"));
    choice.take(list("a,b,c"));
    EXPECT_EQ(chosen(choice), "-");
    choice.take(list("a,b"));
    choice.take(list(""));
    choice.take(list("a,b"));
    EXPECT_EQ(chosen(choice), "-");
}

// Chosen by the lists alone (a page without a selector), the item last chosen comes back by its key when a later
// list holds it again, wherever it stands, and nothing else is chosen meanwhile; an item chosen since is the one
// that comes back, and none chosen on purpose (or a clear) leaves nothing to come back.
TEST(Choice, ChosenByTheListsAloneTheItemLastChosenComesBack) {
    Choice choice = byKey(Choice::firstItem, WTChosenBy::ListsAlone);
    std::string told;
    choice.onChange([&told](const Item* i, bool another) { told += (i ? i->key : std::string("-")) + (another ? "*" : "") + " "; });
    choice.take(list("a,b,c"));
    choice.chooseAt(1);
    choice.take(list("a,c"));
    choice.take(list(""));
    choice.take(list("c,a"));
    EXPECT_EQ(chosen(choice), "-");
    choice.take(list("c,b,a"));
    EXPECT_EQ(chosen(choice), "b");
    EXPECT_EQ(choice.placeShown(), 1u);
    EXPECT_EQ(told, "a b* -* - - b* ");
    // Another chosen (the list's default account) is the one that comes back.
    choice.chooseAt(2);
    choice.take(list("b,c"));
    choice.take(list("b,a"));
    EXPECT_EQ(chosen(choice), "a");
    for (bool cleared : {false, true}) {
        if (cleared) choice.clear();
        else choice.chooseNone();
        choice.take(list("c"));
        choice.take(list("a,c"));
        EXPECT_EQ(chosen(choice), cleared ? "c" : "-") << cleared;  // cleared: a first list, its default
    }
    Choice noDefault = byKey(Choice::noItem, WTChosenBy::ListsAlone);
    noDefault.take(list("a,b"));
    noDefault.chooseAt(1);
    noDefault.clear();
    noDefault.take(list("a,b"));  // a first list whose rule names none
    noDefault.take(list("b,a"));
    EXPECT_EQ(chosen(noDefault), "-");
    // On a page where he chooses, none stays none (NoneStaysNoneWhenTheItemComesBack).
}

// Of two items alike, the one chosen stays chosen while one of its key stands at its place; else the first of its key.
TEST(Choice, OfTwoAlikeTheOneChosenStays) {
    Choice choice = byKey();
    choice.take(list("x,a,x"));
    choice.chooseAt(2);
    choice.take(list("x,a,x"));
    EXPECT_EQ(choice.placeShown(), 2u);
    choice.take(list("a,x,b,x"));
    EXPECT_EQ(choice.placeShown(), 1u);
}

// The first list chooses the default its description names: the first item, another, or none.
TEST(Choice, TheFirstListChoosesItsDefault) {
    Choice first = byKey(), none = byKey(Choice::noItem),
           flagged = byKey([](const std::vector<Item>& l) -> std::optional<size_t> {
               for (size_t i = 0; i < l.size(); ++i)
                   if (l[i].key == "b") return i;
               return std::nullopt;
           });
    for (Choice* c : {&first, &none, &flagged}) c->take(list("a,b,c"));
    EXPECT_EQ(chosen(first) + chosen(none) + chosen(flagged), "a-b");
    // A later list has no default: none stays none.
    none.take(list("b,a"));
    EXPECT_EQ(chosen(none), "-");
    // chooseDefault: the default of the list as it stands, at once, whatever was chosen; later lists keep what he
    // chooses after it.
    first.step(1);
    first.take(list("c,a,b"));
    EXPECT_EQ(chosen(first), "b");
    first.chooseDefault();
    EXPECT_EQ(chosen(first), "c");
    first.step(1);
    first.take(list("b,c,a"));
    EXPECT_EQ(chosen(first), "a");
    flagged.take(list("a,c"));
    flagged.step(1);
    flagged.chooseDefault();  // the rule names none in this list
    EXPECT_EQ(chosen(flagged), "-");
    flagged.take(list("b,a"));
    flagged.chooseDefault();
    EXPECT_EQ(chosen(flagged), "b");
    // clear: the next list is a first list again.
    flagged.chooseNone();
    flagged.clear();
    EXPECT_TRUE(flagged.items().empty());
    flagged.take(list("c,b"));
    EXPECT_EQ(chosen(flagged), "b");
}

// From none, forward is the first and back the last; from an item one place on, wrapping at either end.
TEST(Choice, StepsWrapAndStartFromNoneAtEitherEnd) {
    struct Case {
        bool fromNone;
        int direction, times;
        const char* lands;
    } cases[] = {
        {true, 1, 1, "a"}, {true, -1, 1, "c"}, {true, -1, 2, "b"},
        {false, 1, 1, "b"}, {false, -1, 1, "c"}, {false, 1, 3, "a"}, {false, -1, 4, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromNone) + " " + std::to_string(c.direction) + "x" + std::to_string(c.times));
        Choice choice = byKey();
        choice.take(list("a,b,c"));
        if (c.fromNone) choice.chooseNone();
        for (int i = 0; i < c.times; ++i) EXPECT_TRUE(choice.step(c.direction));
        EXPECT_EQ(chosen(choice), c.lands);
    }
    Choice empty = byKey();
    empty.take({});
    EXPECT_FALSE(empty.step(1));
    EXPECT_FALSE(empty.chooseAt(0));
    EXPECT_FALSE(empty.choose("a"));
    EXPECT_EQ(chosen(empty), "-");
}

// Choosing by key or by what an item holds chooses the first such item; none found changes nothing.
TEST(Choice, ChoosingByKeyOrByWhatItHoldsChangesNothingWhenNoneHasIt) {
    Choice choice = byKey();
    choice.take({{"a", "1"}, {"b", "2"}, {"c", "2"}});
    EXPECT_TRUE(choice.chooseWhere([](const Item& i) { return i.value == "2"; }));
    EXPECT_EQ(chosen(choice), "b");
    EXPECT_FALSE(choice.chooseWhere([](const Item& i) { return i.value == "3"; }));
    EXPECT_FALSE(choice.choose("d"));
    EXPECT_EQ(chosen(choice), "b");
    EXPECT_TRUE(choice.choose("c"));
    EXPECT_EQ(chosen(choice), "c");
}

// What the page is told: after every list and choice, the item chosen with its new values, and whether it is
// another (so that a secret typed for the one before is dropped). The first list's default is no other item: it
// replaces nothing (a secret typed while that list was on its way stays), also when the first list came empty
// before it, and after a clear; the default chosen on purpose later replaces what was chosen.
TEST(Choice, ThePageIsToldWhenTheChosenItemIsAnother) {
    Choice choice = byKey();
    std::string told;
    choice.onChange([&told](const Item* i, bool another) {
        told += (i ? i->key + i->value : std::string("-")) + (another ? "*" : "") + " ";
    });
    choice.take({});                 // a first list that came empty
    choice.take(list("a,b", "1"));   // the first list's default
    choice.take(list("b,a", "2"));   // kept, with its new value
    choice.step(1);                  // b
    choice.chooseAt(0);              // b again: the same
    choice.take(list("a", "3"));     // b left
    choice.take(list("a,b", "4"));   // none stays
    choice.step(-1);                 // the last
    choice.chooseDefault();          // a, on purpose
    choice.take({});                 // empty
    choice.take(list("b,a", "5"));   // not a first list: none stays
    choice.step(1);                  // from none, the first
    choice.clear();                  // b goes
    choice.take(list("c,a", "6"));   // a first list again
    EXPECT_EQ(told, "- a1 a2 b2* b2 -* - b4* a4* -* - b5* -* c6 ");
}

}  // namespace
