#pragma once
// The base controller of the client's screens: a root UIB sized to the usable screen of the current
// orientation, drawn and touched through the controller itself, and the page contract through which
// containers lay a controller out, tell it that it was shown or covered, and tear it down. The defaults
// of the contract only write a console line.
//
// Tear-down convention: the owner sends killObject, removes the view from its superview where needed,
// and then releases the controller. Controllers live in shared pointers (they are delegates of their
// views and are called back later).
#include <string>

#include "foundation/object.h"
#include "graphics/geometry.h"
#include "ui/UIB.h"
#include "uikit/view_controller.h"

class VCtrlB : public ui::ViewController, public UIBDelegate {
public:
    VCtrlB();
    ~VCtrlB() override;

    // The receiver of the controller's callbacks to its owner (OnCancel from a popup, OnMenuChange from
    // the tree menu, AppCtrlAdded from the page stack, OnSubCtrlCallRect from a web screen). Not owned.
    ns::Ref<ns::Object> theDelegate() const { return theDelegate_.lock(); }
    void setTheDelegate(ns::Weak<ns::Object> delegate) { theDelegate_ = std::move(delegate); }
    template <class T> ns::Ref<T> delegateAs() const { return std::dynamic_pointer_cast<T>(theDelegate_.lock()); }

    // The root view (loaded on first access).
    UIB* rootView();

    // A root UIB of GetRealRect's size for the interface orientation, clear, delegate the controller;
    // then ResetRect with its frame.
    void loadView() override;
    // Drops the view.
    void viewDidUnload() override;

    // ---- page contract --------------------------------------------------------------------------------
    virtual void ResetRect(const cg::Rect& rect);
    // Full pages and bars: lay out for the rectangle.
    virtual void SetHorOrVer(const cg::Rect& rect);
    // Sub pages: lay out inside the host page.
    virtual void SetHorOrVer();
    virtual void CreateAppMenu();
    virtual void OnSubCtrlCallRect(VCtrlB* child);
    virtual void ResetTimeDelay(const std::string& delay);
    virtual void ContentShowed();
    virtual void ContentHiddened();
    // Clears the root view's delegate and this controller's delegate (loading the view if needed).
    virtual void killObject();

    // "<Class: 0x...>" for the console lines.
    std::string description() const;

private:
    ns::Weak<ns::Object> theDelegate_;
};
