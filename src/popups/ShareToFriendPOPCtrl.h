#pragma once
// Recommend the service to a friend by the friend's mobile number: the field keeps only "1" followed by
// digits (at most eleven), the confirm button sends a full number to the quote service (message 2908),
// and the reply is reported in a notice; on success the popup closes.
#include <optional>
#include <string>
#include <string_view>

#include "quote/QuoteRequester.h"
#include "ui/BtnEventDelegate.h"
#include "ui/POPCtrlB.h"
#include "uikit/text_field.h"

class AidTxtBtn01;

class ShareToFriendPOPCtrl : public POPCtrlB, public ui::TextFieldDelegate, public BtnEventDelegate {
public:
    static constexpr int kMaxDigits = 11;

    ns::Ref<ui::TextField> theUITextField;  // held by the window
    ns::Ref<AidTxtBtn01> theConfirmBtn;     // held by the window

    ~ShareToFriendPOPCtrl() override;
    void loadView() override;
    // The field's editing-changed event.
    void textFieldDidChange(ui::TextField& field);
    bool textFieldShouldReturn(ui::TextField& field) override;
    void OnBtnEvent(UIB* btn) override;
    // A reply of the quote service: the recommendation's (its status in params) is reported; others are
    // ignored.
    void OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void killObject() override;

    // The text the field keeps for a typed or pasted text: cut to eleven characters, then the longest
    // run of "1" and digits in it (the first of equal length), or nothing.
    static std::string FilterNumber(std::string_view text);
    // The first eleven-digit number beginning with "1" in the text, if any.
    static std::optional<std::string> FullNumber(std::string_view text);

private:
    QuoteRequester m_quote{"RecommUser", [this](const QuoteReply& r) {
        auto alive = weak_from_this().lock();  // the reply may close the popup
        OnNetDataBack(r.reqType, r.params);
    }};
};
