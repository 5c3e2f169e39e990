#pragma once
// The registry of one run of the application: how every part reaches the application delegate, the
// window, the main frame controller and the quote data object. Dropped and recreated on every restart so
// nothing of the previous run survives in it. Main thread only.
//
// The registry sits below every library that knows those classes, so it holds them as plain objects;
// the layers that know the types answer them typed (ui: RootCtrl(), RootDelegate(); quote: AppDataPool()).
#include "foundation/object.h"

class Global : public ns::Object {
public:
    // With drop NO: the registry, created on first use. With YES: releases it (and so the root controller
    // and the data object it holds) and answers null; the next call with NO makes a fresh, empty one.
    static ns::Ref<Global> Instance(bool drop = false);

    // Records the delegate and the view without owning them and takes the root controller.
    void InitDataPool(ns::Weak<ns::Object> delegate, ns::Weak<ns::Object> view, ns::Ref<ns::Object> controller);

    ns::Weak<ns::Object> IO_RootDelegate;  // the application delegate, not owned
    ns::Weak<ns::Object> IO_RootView;      // the window, not owned
    ns::Ref<ns::Object> IO_RootCtrl;       // the main frame controller
    ns::Ref<ns::Object> IO_AppDPool;       // the quote data object of this run

    ~Global() override;
};
