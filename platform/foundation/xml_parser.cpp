/*
 * Feeds a whole in-memory document to expat in one call and turns expat's callbacks into delegate
 * events. parse() builds a short-lived XMLParserImpl on its stack and hands it to expat as user
 * data, which the static handlers cast back. Text only gathers in a buffer, and whatever ends a
 * run flushes it before its own event goes out, so the delegate sees events in document order. The
 * owner's abort flag is shared by parse() and the handlers.
 */
#include "foundation/xml_parser.h"

#include <expat.h>

#include <climits>
#include <memory>

namespace ns {

struct XMLParserImpl {
    XMLParser& owner;
    XML_Parser expat;
    std::string text;  // character data not yet delivered

    void flushText() {
        if (text.empty()) return;
        // Empties the buffer before the delegate runs, so the same text cannot go out twice.
        std::string run;
        run.swap(text);
        if (owner.delegate_ && !owner.aborted_) owner.delegate_->foundCharacters(owner, run);
        stopIfAborted();
    }
    void stopIfAborted() {
        // Expat may still make some callbacks after a stop, which is why the handlers test
        // aborted_ again before they notify.
        if (owner.aborted_) XML_StopParser(expat, XML_FALSE);
    }

    static void onStart(void* ud, const XML_Char* name, const XML_Char** atts) {
        auto self = static_cast<XMLParserImpl*>(ud);
        self->flushText();
        if (self->owner.aborted_) return;
        auto attributes = Dictionary::create();
        // Expat passes names and values alternately, ended by a null: a="1" b="2" arrives as a, 1,
        // b, 2, null.
        for (size_t i = 0; atts[i]; i += 2) attributes->setObject(atts[i], std::string(atts[i + 1]));
        if (self->owner.delegate_) self->owner.delegate_->didStartElement(self->owner, name, attributes);
        self->stopIfAborted();
    }
    static void onEnd(void* ud, const XML_Char* name) {
        auto self = static_cast<XMLParserImpl*>(ud);
        self->flushText();
        if (self->owner.aborted_) return;
        if (self->owner.delegate_) self->owner.delegate_->didEndElement(self->owner, name);
        self->stopIfAborted();
    }
    static void onText(void* ud, const XML_Char* s, int len) {
        static_cast<XMLParserImpl*>(ud)->text.append(s, static_cast<size_t>(len));
    }
    // Comments and processing instructions end a text run as markup does.
    static void onComment(void* ud, const XML_Char*) { static_cast<XMLParserImpl*>(ud)->flushText(); }
    static void onInstruction(void* ud, const XML_Char*, const XML_Char*) {
        static_cast<XMLParserImpl*>(ud)->flushText();
    }
};

bool XMLParser::parse() {
    aborted_ = false;
    error_ = XMLError{};
    // The explicit encoding overrides the one the document declares.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> expat(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!expat) {
        error_.message = "out of memory";
        return false;
    }
    XMLParserImpl impl{*this, expat.get(), {}};
    XML_SetUserData(expat.get(), &impl);
    XML_SetElementHandler(expat.get(), XMLParserImpl::onStart, XMLParserImpl::onEnd);
    XML_SetCharacterDataHandler(expat.get(), XMLParserImpl::onText);
    XML_SetCommentHandler(expat.get(), XMLParserImpl::onComment);
    XML_SetProcessingInstructionHandler(expat.get(), XMLParserImpl::onInstruction);

    if (delegate_) delegate_->didStartDocument(*this);
    if (aborted_) return false;
    // XML_Parse takes the length as an int, so a larger size would not survive the cast.
    if (doc_.size() > INT_MAX) {
        error_.message = "document too large";
        if (delegate_) delegate_->parseErrorOccurred(*this, error_);
        return false;
    }
    XML_Status status = XML_Parse(expat.get(), doc_.data(), static_cast<int>(doc_.size()), XML_TRUE);
    // Tested before the status, since a stopped parse also ends in an error status and would be
    // reported to the delegate.
    if (aborted_) {
        error_.message = "aborted";
        return false;
    }
    if (status != XML_STATUS_OK) {
        XML_Error code = XML_GetErrorCode(expat.get());
        error_.code = static_cast<int>(code);
        error_.line = static_cast<int>(XML_GetCurrentLineNumber(expat.get()));
        error_.column = static_cast<int>(XML_GetCurrentColumnNumber(expat.get()));
        error_.message = XML_ErrorString(code);
        if (delegate_) delegate_->parseErrorOccurred(*this, error_);
        return false;
    }
    impl.flushText();  // text after the root element is whitespace only, but deliver it consistently
    if (delegate_ && !aborted_) delegate_->didEndDocument(*this);
    return !aborted_;
}

}  // namespace ns
