#pragma once
// The registry of one run of the application: how every part reaches the application delegate, the
// window, the main frame controller and the quote data object. Dropped and recreated on every restart so
// nothing of the previous run survives in it. Main thread only.
#include "foundation/object.h"

class DataPool;
class FuturesHalvoraMainCtrl;

class Global : public ns::Object {
public:
    // With drop NO: the registry, created on first use. With YES: releases it (and so the root controller
    // and the data object it holds) and answers null; the next call with NO makes a fresh, empty one.
    static ns::Ref<Global> Instance(bool drop = false);

    // Records the delegate and the view without owning them and takes the root controller.
    void InitDataPool(ns::Weak<ns::Object> delegate, ns::Weak<ns::Object> view,
                      ns::Ref<FuturesHalvoraMainCtrl> controller);

    ns::Weak<ns::Object> IO_RootDelegate;              // the application delegate, not owned
    ns::Weak<ns::Object> IO_RootView;                  // the window, not owned
    ns::Ref<FuturesHalvoraMainCtrl> IO_RootCtrl;       // the main frame controller
    ns::Ref<DataPool> IO_AppDPool;                     // the quote data object of this run

    ~Global() override;
};
