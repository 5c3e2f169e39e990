#pragma once
// A row of drawn text buttons made, placed and styled by the row's owner. The row supplies the titles (one
// string split on ","), tags the buttons 100 + index, routes their taps back to the owner and keeps one
// button selected, writing the selected index through `sid` when the owner gave an address.
#include <string>

#include "ui/AidTxtBtn.h"
#include "ui/UIB.h"

class GroAidTxtBtn;

// The owner's side. A create answer of null means "not answered": that title gets no button and consumes no
// index. The event answer YES moves the selection to the tapped button.
class GroAidTxtBtnDelegate {
public:
    virtual ~GroAidTxtBtnDelegate() = default;
    // Makes the button for `title`, gives it its frame and look, adds it to the row (the next subview) and
    // returns it. hcpos is the row's running position, for the owner to read and advance.
    virtual AidTxtBtn* OnGroAidTxtBtnCreate(GroAidTxtBtn&, const std::string& title, int count, int index,
                                            cg::Point* hcpos) {
        (void)title, (void)count, (void)index, (void)hcpos;
        return nullptr;
    }
    virtual bool OnGroAidTxtBtnEvent(GroAidTxtBtn&, AidTxtBtn& btn, int sid) {
        (void)btn, (void)sid;
        return false;
    }
};

class GroAidTxtBtn : public UIB {
public:
    explicit GroAidTxtBtn(const cg::Rect& frame);

    void StartApp(const std::string& titles);
    // Selects subview n (others deselected), writes n through sid, redraws them all. An index outside the
    // buttons deselects every button and writes nothing.
    void SetSelectIndex(int index);
    // The buttons' touch-end action; always answers 0.
    int OnKLPClick(UIB* btn);

    int* sid = nullptr;  // not owned; must outlive the row
    cg::Point HCPos{0, 7};
};
