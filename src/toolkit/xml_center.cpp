/*
 * Collects the elements of one section from an XML document into nested dictionaries. Each pass
 * parses the whole document, and the parser's events keep a path string of the open elements that
 * is tested against the requested section. A matching element is held back while its text arrives,
 * then attached when its first child starts or it ends. The nesting count chooses the list that
 * receives it.
 */
#include "toolkit/xml_center.h"

#include <fstream>
#include <iterator>

#include "foundation/text.h"

void XmlCenter::start(const std::string& path) {
    DataPool.reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    DataPool = std::make_unique<ns::XMLParser>(std::move(bytes));
    DataPool->setDelegate(this);
}

bool XmlCenter::GBPS(std::string_view path, const ns::Ref<ns::Array>& data) {
    if (!DataPool || path.empty()) return false;
    TmpPath = std::string(path);
    Rdata = data ? data : ns::Array::create();
    Classid = 0;
    CurrentElement.reset();
    DicForParse.reset();
    PendingText.reset();
    // The list may already hold entries, so this count marks where a failed pass must cut back to.
    const size_t before = Rdata->count();

    bool ok = DataPool->parse();
    if (!ok) {
        // A broken document gives no half-read section.
        while (Rdata->count() > before) Rdata->removeLastObject();
    }
    Rdata.reset();
    DicForParse.reset();
    PendingText.reset();
    CurrentElement.reset();
    return ok;
}

// For depth 3 the loop steps into the last entry's "list", then returns the "list" of that one's
// last entry. Where a level has none, the list reached so far is returned.
ns::Ref<ns::Array> XmlCenter::getArrByClassID(int32_t classid, const ns::Ref<ns::Array>& root) {
    ns::Ref<ns::Array> list = root;
    for (int32_t d = classid;; --d) {
        auto last = list->lastObject().dictionary();
        auto inner = last ? last->arrayForKey("list") : nullptr;
        if (!inner) return list;
        if (d - 1 > 1) {
            list = inner;
            continue;
        }
        return inner;
    }
}

// A substring test, so whatever is nested in a matching element matches too.
bool XmlCenter::matches() const { return CurrentElement && CurrentElement->find(TmpPath) != std::string::npos; }

void XmlCenter::didStartElement(ns::XMLParser&, const std::string& name, const ns::Ref<ns::Dictionary>& attributes) {
    // The parent must be attached before the count rises, since its children are placed through
    // the last dictionary attached.
    attachPending();
    if (name == "ROOT") CurrentElement = std::string("R:");
    if (!CurrentElement) return;
    *CurrentElement += "/";
    *CurrentElement += name;
    if (!matches()) return;
    DicForParse = attributes ? attributes->copy() : ns::Dictionary::create();
    DicForParse->setObject("list", ns::Array::create());
    ++Classid;
}

void XmlCenter::foundCharacters(ns::XMLParser&, const std::string& text) {
    if (!CurrentElement || !matches() || !DicForParse) return;
    // An element's text is all its character data up to its first child or its end, however the parser
    // cuts it (entities, comments, CDATA): gathered here, attached when that child or end comes.
    if (!PendingText) PendingText.emplace();
    *PendingText += text;
}

void XmlCenter::attachPending() {
    if (DicForParse && PendingText) {
        DicForParse->setObject("value", ns::trim(*PendingText));
        // A nested match whose outer element was dropped goes to the top level while the result is
        // empty.
        if (Classid == 1 || Rdata->empty())
            Rdata->addObject(DicForParse);
        else
            getArrByClassID(Classid, Rdata)->addObject(DicForParse);
    }
    // Without text the element is not attached: its dictionary is dropped.
    DicForParse.reset();
    PendingText.reset();
}

void XmlCenter::didEndElement(ns::XMLParser&, const std::string&) {
    attachPending();
    if (!CurrentElement) return;
    // Tested before the name is cut off, while the path still includes the closing element.
    if (matches()) --Classid;
    size_t slash = CurrentElement->rfind('/');
    if (slash != std::string::npos) CurrentElement->erase(slash);
}

void XmlCenter::didEndDocument(ns::XMLParser&) { CurrentElement.reset(); }
