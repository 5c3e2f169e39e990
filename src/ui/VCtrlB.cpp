/*
 * Gives a controller a clear UIB as its root view and makes itself the owner, so that the root's
 * drawing and touches come back to it. loadView sizes the root for the current orientation and
 * then calls ResetRect, which here, like the other notification methods, only writes a debug line.
 * killObject cuts the links to the root and to the controller's own delegate.
 */
#include "ui/VCtrlB.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "foundation/log.h"
#include "toolkit/util.h"

namespace {

std::string className(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangled name is allocated with malloc and belongs to the caller; it is freed only
    // after being copied. On failure the pointer is null, which free accepts, and the raw type
    // name is used.
    std::free(name);
    return out;
}

}  // namespace

VCtrlB::VCtrlB() = default;

// The class name is written out because in this destructor the derived part is already gone and
// typeid would no longer name the subclass.
VCtrlB::~VCtrlB() { ns::DebugLog("dealloc:<VCtrlB: %p>", static_cast<void*>(this)); }

std::string VCtrlB::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    // typeid looks at the running object, so a subclass appears under its own name.
    return "<" + className(typeid(*this)) + ": " + address + ">";
}

UIB* VCtrlB::rootView() { return dynamic_cast<UIB*>(view()); }

void VCtrlB::loadView() {
    cg::Rect real = Util::GetRealRect(interfaceOrientation());
    auto root = std::make_shared<UIB>(cg::Rect(0, 0, real.width(), real.height()));
    root->setBackgroundColor(cg::kClear);
    // The root holds the controller weakly; a strong reference would form a cycle, as the
    // controller owns the view.
    root->setTheDelegate(weak_from_this());
    // The view must be installed before ResetRect, which reads its frame.
    setView(root);
    ResetRect(root->frame());
}

void VCtrlB::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    setView(nullptr);
}

void VCtrlB::ResetRect(const cg::Rect&) {
    // Asking an unloaded controller for its view would load it just for a log line, so zeros are
    // printed instead.
    ns::DebugLog("ResetRect:%s:%f:%f", description().c_str(), isViewLoaded() ? view()->frame().width() : 0.0,
                 isViewLoaded() ? view()->frame().height() : 0.0);
}

void VCtrlB::SetHorOrVer(const cg::Rect&) { ns::DebugLog("SetHorOrVerA:%s", title().c_str()); }
void VCtrlB::SetHorOrVer() { ns::DebugLog("SetHorOrVerB:%s", title().c_str()); }
void VCtrlB::CreateAppMenu() { ns::DebugLog("CreateAppMenu:%s", title().c_str()); }
void VCtrlB::OnSubCtrlCallRect(VCtrlB* child) {
    ns::DebugLog("OnSubCtrlCallRect:%s", child ? child->title().c_str() : "(null)");
}
void VCtrlB::ResetTimeDelay(const std::string& delay) {
    ns::DebugLog("ResetTimeDelay:%s:%s", title().c_str(), delay.c_str());
}
void VCtrlB::ContentShowed() { ns::DebugLog("ShowedContent:%s:%s", title().c_str(), "显示"); }
void VCtrlB::ContentHiddened() { ns::DebugLog("HiddenedContent:%s:%s", title().c_str(), "隐藏"); }

void VCtrlB::killObject() {
    // The count comes from a weak reference and so adds nothing to it.
    ns::DebugLog("KILLOBJECT:%s retainCount:%ld", description().c_str(), weak_from_this().use_count());
    if (UIB* root = rootView()) root->setTheDelegate({});
    theDelegate_.reset();
}
