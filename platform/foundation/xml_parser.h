#pragma once
// Event-driven XML parser on expat.
//
// Character data between two tags reaches the delegate in one foundCharacters call, even where the
// document splits it with entities, character references, line breaks or CDATA sections. Comments and
// processing instructions are skipped. Parsing is synchronous; the delegate must outlive parse().
#include <string>
#include <string_view>

#include "foundation/data.h"
#include "foundation/value.h"

namespace ns {

class XMLParser;

struct XMLError {
    int code = 0;  // expat's error code; 0 when the delegate aborted
    int line = 0;
    int column = 0;
    std::string message;
};

class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartDocument(XMLParser&) {}
    // attributes: a fresh dictionary of text values that the delegate may keep.
    virtual void didStartElement(XMLParser&, const std::string& name, const Ref<Dictionary>& attributes) {}
    virtual void foundCharacters(XMLParser&, const std::string& text) {}
    virtual void didEndElement(XMLParser&, const std::string& name) {}
    virtual void didEndDocument(XMLParser&) {}
    virtual void parseErrorOccurred(XMLParser&, const XMLError&) {}
};

class XMLParser {
public:
    explicit XMLParser(std::string document) : doc_(std::move(document)) {}
    explicit XMLParser(const Data& document) : doc_(document.begin(), document.end()) {}

    void setDelegate(XMLParserDelegate* d) { delegate_ = d; }
    // True when the whole document was parsed; didEndDocument is sent only then.
    bool parse();
    // From a delegate callback: stop after the current event; parse() answers false.
    void abortParsing() { aborted_ = true; }
    const XMLError& error() const { return error_; }

private:
    std::string doc_;
    XMLParserDelegate* delegate_ = nullptr;
    bool aborted_ = false;
    XMLError error_;
    friend struct XMLParserImpl;
};

}  // namespace ns
