/*
 * Checks the event-driven XML parser by flattening its callbacks into a list of strings, so that
 * one comparison covers both content and order. A recorder is attached as delegate before parse()
 * runs and is read afterwards. The parser gets only its address, so the recorder has to outlive
 * the parse.
 */
#include <gtest/gtest.h>

#include "foundation/xml_parser.h"

namespace {

// Records events as lines: "<name k=v>", "'text'", "</name>", "END", "ERROR line".
struct Recorder : ns::XMLParserDelegate {
    std::vector<std::string> events;
    std::string abortAt;
    void didStartElement(ns::XMLParser& p, const std::string& name, const ns::Ref<ns::Dictionary>& atts) override {
        std::string e = "<" + name;
        // Attributes follow the dictionary's order, not the document's: the first test writes
        // title before id and expects id first.
        for (auto& [k, v] : *atts) e += " " + k + "=" + v.stringValue();
        events.push_back(e + ">");
        // The start event is recorded before the abort, so it is the last one in the list.
        if (name == abortAt) p.abortParsing();
    }
    void foundCharacters(ns::XMLParser&, const std::string& text) override { events.push_back("'" + text + "'"); }
    void didEndElement(ns::XMLParser&, const std::string& name) override { events.push_back("</" + name + ">"); }
    void didEndDocument(ns::XMLParser&) override { events.push_back("END"); }
    void parseErrorOccurred(ns::XMLParser&, const ns::XMLError& e) override {
        events.push_back("ERROR " + std::to_string(e.line));
    }
};

std::vector<std::string> parse(const std::string& xml, Recorder& r) {
    ns::XMLParser p(xml);
    p.setDelegate(&r);
    p.parse();
    return r.events;
}

TEST(XMLParser, TextSplitByEntitiesCdataAndLinesArrivesWhole) {
    Recorder r;
    auto events = parse(
        "<ROOT><item title=\"A&amp;B\" id='1'> 上海&lt;1&gt;&#x4E2D;\n"
        "second line<![CDATA[<raw>&]]>tail<!-- note -->after<sub/>rest</item></ROOT>",
        r);
    std::vector<std::string> expected = {
        "<ROOT>",
        "<item id=1 title=A&B>",
        "' 上海<1>中\nsecond line<raw>&tail'",  // a comment ends a run, as markup does
        "'after'",
        "<sub>",
        "</sub>",
        "'rest'",
        "</item>",
        "</ROOT>",
        "END",
    };
    EXPECT_EQ(events, expected);
}

TEST(XMLParser, ErrorsAndAbort) {
    {
        Recorder r;
        ns::XMLParser p(std::string("<ROOT>\n<item>\n</ROOT>"));
        p.setDelegate(&r);
        EXPECT_FALSE(p.parse());
        EXPECT_EQ(r.events.back(), "ERROR 3");
        EXPECT_NE(p.error().code, 0);
        EXPECT_FALSE(p.error().message.empty());
    }
    {
        Recorder r;
        EXPECT_EQ(parse("", r), std::vector<std::string>{"ERROR 1"});
    }
    {
        Recorder r;
        r.abortAt = "b";
        ns::XMLParser p(std::string("<a>x<b>y</b><c/></a>"));
        p.setDelegate(&r);
        EXPECT_FALSE(p.parse());
        // An abort makes parse() return false but reports neither END nor ERROR, and the pending
        // end tags are not delivered.
        EXPECT_EQ(r.events, (std::vector<std::string>{"<a>", "'x'", "<b>"}));
    }
    {
        // No delegate: parsing still checks the document.
        ns::XMLParser ok(ns::dataFrom("<a/>")), bad(ns::dataFrom("<a>"));
        EXPECT_TRUE(ok.parse());
        // With no delegate, the return value alone tells that the element was left open.
        EXPECT_FALSE(bad.parse());
    }
}

}  // namespace
