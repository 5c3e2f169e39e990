#include "toolkit/global.h"

#include "foundation/log.h"

namespace {

ns::Ref<Global>& instanceSlot() {
    static ns::Ref<Global> instance;
    return instance;
}

}  // namespace

ns::Ref<Global> Global::Instance(bool drop) {
    auto& slot = instanceSlot();
    if (drop) {
        // Cleared before the old registry goes, so that code running from its tear-down finds no registry
        // rather than the dying one.
        auto old = std::move(slot);
        slot.reset();
        old.reset();
        return nullptr;
    }
    if (!slot) slot = std::make_shared<Global>();
    return slot;
}

void Global::InitDataPool(ns::Weak<ns::Object> delegate, ns::Weak<ns::Object> view, ns::Ref<ns::Object> controller) {
    IO_RootDelegate = std::move(delegate);
    IO_RootView = std::move(view);
    IO_RootCtrl = std::move(controller);
}

Global::~Global() { ns::DebugLog("dealloc:<Global: %p>", static_cast<void*>(this)); }
