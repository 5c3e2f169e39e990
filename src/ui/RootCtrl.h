#pragma once
// What the framework asks of the main frame, which it reaches as the registry's root controller.
//
// The registry names the main frame's own class, which lives above this library; the framework sees it
// only through the protocols below. The application shell therefore tells the framework how to reach its
// root controller (SetRootCtrlProvider, once at start-up; tests install a fake).
#include <functional>

#include "foundation/object.h"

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
