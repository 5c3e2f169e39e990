#pragma once
// What the framework asks of the main frame, which it reaches as the registry's root controller.
//
// The registry names the main frame's own class, which lives above this library; the framework sees it
// only through the protocols below. The application shell therefore tells the framework how to reach its
// root controller (SetRootCtrlProvider, once at start-up; tests install a fake).
#include <functional>

#include "foundation/object.h"
#include "toolkit/global.h"

// Popups and page changes close the open popup through it: 1 or more with the closing animation, below 1
// at once.
class MainCtrlProtocol {
public:
    virtual ~MainCtrlProtocol() = default;
    virtual void OnCancel(int n) = 0;
};

// The root controller, or null (no registry, no controller, or no provider installed).
ns::Ref<ns::Object> RootCtrl();
// The root controller as an interface it may implement.
template <class T> ns::Ref<T> RootCtrlAs() { return std::dynamic_pointer_cast<T>(RootCtrl()); }
void SetRootCtrlProvider(std::function<ns::Ref<ns::Object>()> provider);

// Reads the root controller from the registry at each call (it is replaced at every restart). The
// application shell calls UseRegistryRootCtrl<FuturesHalvoraMainCtrl>() where that class is complete.
template <class Main> void UseRegistryRootCtrl() {
    SetRootCtrlProvider([]() -> ns::Ref<ns::Object> {
        ns::Ref<Main> root = Global::Instance()->IO_RootCtrl;
        return root;
    });
}
