// The expat-based event parser over arbitrary documents, with a delegate that records every event and
// checks that starts and ends pair up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/xml_parser.h"

namespace {

struct Recorder : ns::XMLParserDelegate {
    // Names of the elements not yet closed, innermost last.
    std::vector<std::string> open;
    // For an element a holding b with the text hi, this becomes "<a<bhi>>".
    std::string events;
    int documentStarts = 0;
    int documentEnds = 0;
    int errors = 0;
    bool abortAfterFirstElement = false;

    void didStartDocument(ns::XMLParser&) override { ++documentStarts; }
    void didStartElement(ns::XMLParser& p, const std::string& name, const ns::Ref<ns::Dictionary>& attributes) override {
        // An element without attributes must still bring a dictionary, not null.
        if (!attributes) std::abort();
        open.push_back(name);
        events += "<" + name;
        if (abortAfterFirstElement) p.abortParsing();
    }
    void foundCharacters(ns::XMLParser&, const std::string& text) override {
        // Text may come only inside an element.
        if (open.empty()) std::abort();
        events += text;
    }
    void didEndElement(ns::XMLParser&, const std::string& name) override {
        // An end must name the innermost open element.
        if (open.empty() || open.back() != name) std::abort();
        open.pop_back();
        events += ">";
    }
    void didEndDocument(ns::XMLParser&) override { ++documentEnds; }
    void parseErrorOccurred(ns::XMLParser&, const ns::XMLError&) override { ++errors; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ns::Data bytes(data, data + size);
    // The same bytes are parsed twice, the second time stopping from within the start callback.
    for (bool abortEarly : {false, true}) {
        // Declared before the parser, which is given its address, so it is destroyed after it.
        Recorder r;
        r.abortAfterFirstElement = abortEarly;
        ns::XMLParser parser(bytes);
        parser.setDelegate(&r);
        const bool ok = parser.parse();
        // Success means one document end, no error and every element closed.
        if (ok && (r.documentEnds != 1 || r.errors != 0 || !r.open.empty())) std::abort();
        // A failed or stopped parse must not report the document's end.
        if (!ok && r.documentEnds != 0) std::abort();
    }
    return 0;
}
