#pragma once
// Reader of the XML configuration ("Config.xml"): for a section path such as "/ROOT/MainMenu/item" it
// gives the matching elements as dictionaries of their attributes, "value" (their text before the first
// child element, trimmed) and "list" (the matching elements nested in them). One full parse per section.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/object.h"
#include "foundation/value.h"
#include "foundation/xml_parser.h"

class XmlCenter : public ns::Object, public ns::XMLParserDelegate {
public:
    XmlCenter() = default;

    // Reads the whole file and prepares a parser over it; parses nothing yet. A file that cannot be read
    // prepares nothing, and every pass then answers NO.
    void start(const std::string& path);
    // One full pass for a section path, appending the outermost matching elements to `data`. NO without a
    // prepared parser or a section path, or when the document is not well-formed (then `data` keeps
    // only what it held before).
    bool GBPS(std::string_view path, const ns::Ref<ns::Array>& data);
    // The list into which an element at depth `classid` goes: the "list" of the last dictionary of `root`,
    // one level further down for every level above 2.
    static ns::Ref<ns::Array> getArrByClassID(int32_t classid, const ns::Ref<ns::Array>& root);

    // Parser events.
    void didStartElement(ns::XMLParser&, const std::string& name, const ns::Ref<ns::Dictionary>& attributes) override;
    void foundCharacters(ns::XMLParser&, const std::string& text) override;
    void didEndElement(ns::XMLParser&, const std::string& name) override;
    void didEndDocument(ns::XMLParser&) override;

private:
    bool matches() const;
    void attachPending();

    std::unique_ptr<ns::XMLParser> DataPool;    // the prepared parser (the field keeps its historic name)
    std::string TmpPath;                        // section path of the pass under way
    ns::Ref<ns::Array> Rdata;                   // the caller's result list of the pass under way
    std::optional<std::string> CurrentElement;  // "R:" and "/name" for each open element from ROOT down
    ns::Ref<ns::Dictionary> DicForParse;        // matching element built but not yet attached
    std::optional<std::string> PendingText;     // its text so far, once it has any
    int32_t Classid = 0;                        // nesting depth of the open matching elements
};
