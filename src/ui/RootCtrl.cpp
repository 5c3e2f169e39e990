/*
 * Keeps one replaceable provider function and calls it for each request, answering null while none
 * is installed.
 */
#include "ui/RootCtrl.h"

namespace {

std::function<ns::Ref<ns::Object>()>& provider() {
    static std::function<ns::Ref<ns::Object>()> fn;
    return fn;
}

}  // namespace

ns::Ref<ns::Object> RootCtrl() { return provider() ? provider()() : nullptr; }

void SetRootCtrlProvider(std::function<ns::Ref<ns::Object>()> fn) { provider() = std::move(fn); }
