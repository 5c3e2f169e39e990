/*
 * The tests write small XML documents to disk, prepare a reader with start() and collect one
 * section per GBPS() call. A matching element becomes a dictionary: attributes under their own
 * names, its text under "value" and nested items under "list". The caller supplies the result
 * array, and the Boolean answer tells whether the pass worked, not whether it found anything.
 * start() has to come first, and one start() serves several passes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "toolkit/xml_center.h"

namespace {

std::string writeConfig(const std::string& name, const std::string& text) {
    const char* tmp = std::getenv("QEL_TEST_TMP");
    // One folder per test: ctest runs the tests of this file as parallel processes.
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "xml_center" / info->name();
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    // Binary mode keeps the bytes as given. The temporary stream closes here, so the file is
    // complete before its path is returned, and an earlier file of that name is overwritten.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Runs one pass over the document and answers the result list (null when the pass failed).
ns::Ref<ns::Array> section(const std::string& doc, std::string_view path) {
    XmlCenter reader;
    reader.start(writeConfig("config.xml", doc));
    auto list = ns::Array::create();
    // Null stands for a failed pass, so tests can tell it from a pass that found nothing, which
    // gives an empty list.
    return reader.GBPS(path, list) ? list : nullptr;
}

// The XML declaration must be the very first thing in a document, so the text starts right after
// the opening parenthesis with no line break.
const char* const kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <MainMenu>
    <item id="1" title="行情">Quotes
      <item id="11">Shanghai</item>
      <item id="12">Shenzhen
        <item id="121">ChiNext</item>
      </item>
    </item>
    <item id="2"/>
    <item id="3">
    </item>
    <item id="4">A &amp; B<!-- note --> and C</item>
  </MainMenu>
  <DDServers>
    <item host="127.0.0.1" port="9001">local</item>
    <item host="10.0.0.1" port="9001">remote<item host="inner">nested</item></item>
  </DDServers>
</ROOT>
)";

}  // namespace

TEST(XmlCenter, SectionTreeWithAttributesValuesAndNestedLists) {
    auto items = section(kConfig, "/ROOT/MainMenu/item");
    ASSERT_TRUE(items);
    // Item 2 is written empty and has no text at all, so it is not attached; item 3 holds only a line
    // break and indentation, which is text.
    ASSERT_EQ(items->count(), 3u);

    auto quotes = items->dictionaryAtIndex(0);
    EXPECT_EQ(quotes->stringForKey("id"), "1");
    EXPECT_EQ(quotes->stringForKey("title"), "行情");
    // In the document a line break and indentation follow "Quotes", so the text is trimmed at its
    // ends.
    EXPECT_EQ(quotes->stringForKey("value"), "Quotes");
    auto children = quotes->arrayForKey("list");
    ASSERT_EQ(children->count(), 2u);
    EXPECT_EQ(children->dictionaryAtIndex(0)->stringForKey("value"), "Shanghai");
    // An item without children still has a list, an empty one, so code that walks the tree can go
    // down without testing for it.
    EXPECT_EQ(children->dictionaryAtIndex(0)->arrayForKey("list")->count(), 0u);
    auto shenzhen = children->dictionaryAtIndex(1);
    EXPECT_EQ(shenzhen->stringForKey("value"), "Shenzhen");
    ASSERT_EQ(shenzhen->arrayForKey("list")->count(), 1u);
    EXPECT_EQ(shenzhen->arrayForKey("list")->dictionaryAtIndex(0)->stringForKey("id"), "121");

    // Index 1 is the item with id 3, because the empty item 2 took no place in the list.
    auto blank = items->dictionaryAtIndex(1);
    EXPECT_EQ(blank->stringForKey("id"), "3");
    // Trimming leaves nothing of the blank text, but the key is still set. Having text at all,
    // even only blanks, is what gets an item attached.
    EXPECT_TRUE(blank->contains("value"));
    EXPECT_EQ(blank->stringForKey("value"), "");

    // Text split by an entity and a comment is still the element's one text.
    EXPECT_EQ(items->dictionaryAtIndex(2)->stringForKey("value"), "A & B and C");
}

TEST(XmlCenter, OnlyTheRequestedSectionAndOnlyTextBeforeTheFirstChild) {
    auto servers = section(kConfig, "/ROOT/DDServers/item");
    ASSERT_TRUE(servers);
    ASSERT_EQ(servers->count(), 2u);
    EXPECT_EQ(servers->dictionaryAtIndex(0)->stringForKey("host"), "127.0.0.1");
    auto remote = servers->dictionaryAtIndex(1);
    EXPECT_EQ(remote->stringForKey("value"), "remote");
    ASSERT_EQ(remote->arrayForKey("list")->count(), 1u);
    EXPECT_EQ(remote->arrayForKey("list")->dictionaryAtIndex(0)->stringForKey("host"), "inner");

    // A child that is not an item ends the text as well: "second" is dropped, and x leaves no
    // entry in the list.
    auto tail = section("<ROOT><S><item>first<x/>second</item></S></ROOT>", "/ROOT/S/item");
    ASSERT_TRUE(tail);
    ASSERT_EQ(tail->count(), 1u);
    EXPECT_EQ(tail->dictionaryAtIndex(0)->stringForKey("value"), "first");
    EXPECT_EQ(tail->dictionaryAtIndex(0)->arrayForKey("list")->count(), 0u);
}

TEST(XmlCenter, NestedItemWithoutATextedParentGoesToTheResultList) {
    // The outer item has no text before its child, so it is never attached and cannot hold the
    // inner one. The inner item moves up to the result list instead of being lost.
    auto items = section("<ROOT><S><item><item>inner</item></item></S></ROOT>", "/ROOT/S/item");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->count(), 1u);
    EXPECT_EQ(items->dictionaryAtIndex(0)->stringForKey("value"), "inner");
}

TEST(XmlCenter, ElementsBeforeRootAreIgnored) {
    // Both items sit under an S, so the path alone would fit either; only the position before ROOT
    // rules out the first. The path also works without naming ROOT.
    const char* doc = "<doc><S><item>early</item></S><ROOT><S><item>late</item></S></ROOT></doc>";
    auto items = section(doc, "/S/item");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->count(), 1u);
    EXPECT_EQ(items->dictionaryAtIndex(0)->stringForKey("value"), "late");
}

TEST(XmlCenter, OnePassPerSectionOnTheSamePreparedDocument) {
    XmlCenter reader;
    reader.start(writeConfig("config.xml", kConfig));
    auto menu = ns::Array::create(), servers = ns::Array::create();
    EXPECT_TRUE(reader.GBPS("/ROOT/MainMenu/item", menu));
    EXPECT_TRUE(reader.GBPS("/ROOT/DDServers/item", servers));
    // A section that does not exist is no failure: the pass read the whole document and simply had
    // nothing to add.
    EXPECT_TRUE(reader.GBPS("/ROOT/Missing/item", ns::Array::create()));
    // The counts match those of a fresh reader for each section, so a pass leaves nothing behind
    // for the next one.
    EXPECT_EQ(menu->count(), 3u);
    EXPECT_EQ(servers->count(), 2u);
}

TEST(XmlCenter, FailuresAnswerNoAndLeaveTheListAsItWas) {
    XmlCenter unprepared;
    // The same list goes through all the failing calls, so the check at the end covers each of
    // them.
    auto list = ns::Array::create({"kept"});
    EXPECT_FALSE(unprepared.GBPS("/ROOT/S/item", list));

    XmlCenter missing;
    missing.start("/nonexistent/dir/Config.xml");
    // A file that cannot be opened shows only here, in the answer of the pass, so callers have to
    // check this result.
    EXPECT_FALSE(missing.GBPS("/ROOT/S/item", list));

    XmlCenter broken;
    // ROOT is never closed, so the error comes after two complete items have been read. They must
    // not reach the caller's list, which means a pass may hand over its items only once the whole
    // document has parsed.
    broken.start(writeConfig("broken.xml", "<ROOT><S><item>one</item><item>two</item></S>"));
    EXPECT_FALSE(broken.GBPS("/ROOT/S/item", list));
    EXPECT_FALSE(broken.GBPS("", list));

    XmlCenter notXml;
    notXml.start(writeConfig("plain.txt", "just text"));
    EXPECT_FALSE(notXml.GBPS("/ROOT/S/item", list));

    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(list->stringAtIndex(0), "kept");
}
