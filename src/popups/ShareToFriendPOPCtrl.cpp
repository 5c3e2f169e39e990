/*
 * Asks for a friend's mobile number and sends it to the quote service as a recommendation. While
 * the user types, FilterNumber keeps a single run of digits that starts with 1; on the button,
 * FullNumber has to find a complete number in the field before the request goes out. The reply
 * comes back through OnNetDataBack, which shows a notice and, on success, calls OnCancel on the
 * root controller. m_quote carries the request, so killObject closes it before the base class
 * teardown.
 */
#include "popups/ShareToFriendPOPCtrl.h"

#include "foundation/encoding.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "popups/PopupSupport.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "toolkit/draw_tool.h"
#include "ui/AidTxtBtn01.h"
#include "ui/QELMainCtrlProtocol.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest run of "1" and digits after it (the first of equal length) as (start, length).
std::pair<size_t, size_t> longestRun(std::string_view text) {
    // In "21 138001" the run at index 1 has length 1 and the one at index 3 has length 6, so (3,
    // 6) is returned. Text without a "1" gives length 0.
    size_t bestAt = 0, best = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '1') continue;
        size_t n = 1;
        while (i + n < text.size() && isDigit(text[i + n])) ++n;
        if (n > best) best = n, bestAt = i;
    }
    return {bestAt, best};
}

}  // namespace

std::string ShareToFriendPOPCtrl::FilterNumber(std::string_view typed) {
    std::string text = ns::utf16Length(typed) > size_t(kMaxDigits) ? ns::utf16Substring(typed, 0, kMaxDigits)
                                                                      : std::string(typed);
    if (text.empty()) return text;
    auto [at, n] = longestRun(text);
    // Without a "1" nothing is kept, so the field stays empty until one is typed.
    if (n == 0) return std::string();
    if (n == ns::utf16Length(text)) return text;
    // The run is plain ASCII, so its length counts bytes and characters alike; "86138" becomes
    // "138".
    return text.substr(at, n);
}

std::optional<std::string> ShareToFriendPOPCtrl::FullNumber(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '1') continue;
        // Stops at kMaxDigits, so a longer run yields its first kMaxDigits digits, and a shorter
        // one sends the search on to the next "1".
        size_t n = 1;
        while (n < size_t(kMaxDigits) && i + n < text.size() && isDigit(text[i + n])) ++n;
        if (n == size_t(kMaxDigits)) return std::string(text.substr(i, n));
    }
    return std::nullopt;
}

ShareToFriendPOPCtrl::~ShareToFriendPOPCtrl() = default;

void ShareToFriendPOPCtrl::loadView() {
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 526, 250));
    computeWorkArea();
    const cg::Rect& wa = WorkArea;

    theUITextField = popups::InputField(cg::Rect(wa.minX() + 150, wa.minY() + 46, 190, 30),
                                        ns::Weak<ui::TextFieldDelegate>(ns::self(this)));
    auto& f = *theUITextField;
    f.setPlaceholder("输入好友手机号码");
    f.setReturnKeyType(ui::ReturnKeyType::Done);
    f.setKeyboardType(ui::KeyboardType::NumberPad);
    // Weak, so the field's handler doesn't keep the popup alive while the popup owns the field.
    ns::Weak<ShareToFriendPOPCtrl> weak = ns::self(this);
    f.addTarget(this, [weak](ui::Control& sender) {
        if (auto me = weak.lock()) me->textFieldDidChange(static_cast<ui::TextField&>(sender));
    }, ui::ControlEventEditingChanged);
    ContentView->addSubview(theUITextField);

    // Starts 150 + 190 + 6 = 346 points into the work area, 6 to the right of the field.
    theConfirmBtn = AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(wa.minX() + 150 + 190 + 6, wa.minY() + 44, 80, 32),
                                                          std::string("确 定"));
    theConfirmBtn->setTheDelegate(weak_from_this());
    ContentView->addSubview(theConfirmBtn);
}

void ShareToFriendPOPCtrl::textFieldDidChange(ui::TextField& field) {
    std::string kept = FilterNumber(field.text());
    // Written back only when the filter changed something, which leaves accepted typing alone.
    // Filtered text passes the filter unchanged, so this settles after one step.
    if (kept != field.text()) field.setText(kept);
}

bool ShareToFriendPOPCtrl::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void ShareToFriendPOPCtrl::OnBtnEvent(UIB*) {
    if (!theUITextField) return;
    theUITextField->resignFirstResponder();
    const std::string& text = theUITextField->text();
    if (text.empty()) {
        popups::Notice("提示", "\n请输入您的手机号码！", "确定");
    } else if (auto number = FullNumber(text)) {
        // The number FullNumber found goes out, not the field's raw text.
        m_quote.send(&NetDataCenter::RequestRecommUser, "", *number);
    } else {
        popups::Notice("提示", "\n手机号码不足11位", "确定");
    }
}

void ShareToFriendPOPCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) {
    if (reqType != QuoteMsg::RecommUser || !params) return;
    if (params->intForKey("sendStatu") == 0) {
        popups::Notice("提示", "\n推荐成功", "确定");
        // Called on success only; after a failure this method leaves the popup and the typed
        // number as they are, so it can be sent again.
        if (auto root = RootCtrl()) root->OnCancel(1);
    } else {
        popups::Notice("提示", "\n推荐失败", "确定");
    }
}

bool ShareToFriendPOPCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    if (&v != ContentView.get()) return POPCtrlB::UIB_drawRect(v, c);
    DrawWindowFrame(c);
    const double W = v.bounds().width();
    const cg::Rect& wa = WorkArea;
    const double wx = wa.minX(), wy = wa.minY(), bottom = wa.maxY();
    c.setShouldAntialias(false);
    // A light line directly over a dark one reads as a groove, 70 points above the bottom; W - wx
    // gives the right end the same margin as the left.
    DrawTool::PRTL(c, cg::Rect(wx, bottom - 71, W - wx, bottom - 71), 0x32FFFFFF, 1, cg::Size());
    DrawTool::PRTL(c, cg::Rect(wx, bottom - 70, W - wx, bottom - 70), 0x1E000000, 1, cg::Size());
    c.setShouldAntialias(true);

    auto centred = [&](const std::string& text, const cg::Rect& box, const cg::FontRef& font) {
        // Centres the line by its measured height: text 20 high in a box of 30 starts 5 down.
        double h = cg::measureText(text, *font).height;
        cg::drawText(c, text, cg::Rect(box.minX(), box.minY() + (box.height() - h) / 2, box.width(), h), *font,
                     cg::LineBreakMode::TailTruncation, cg::TextAlignment::Center);
    };
    c.setFillColor(cg::kBlack);
    centred("手机号码：", cg::Rect(wx + 50, wy + 50, 105, 30), cg::Font::boldSystemFont(18));
    c.setFillColor(cg::RGBA{0, 0, 0, 0.4});
    centred("提示：", cg::Rect(wx + 25, bottom - 70 + 25, 60, 25), cg::Font::boldSystemFont(18));
    std::string notice = std::string("推荐好友共享Qelvor，可以增加您的积分，参与更多Qelvor惊喜活动。客服电话：") +
                         popups::kServicePhone;
    cg::drawText(c, notice, cg::Rect(wx + 95, bottom - 70 + 16, 380, 40), *cg::Font::boldSystemFont(16),
                 cg::LineBreakMode::WordWrap, cg::TextAlignment::Left);
    if (!title().empty()) {
        // Centred across the title bar, one point up and left, on a black shadow.
        cg::FontRef font = cg::Font::boldSystemFont(16);
        double th = cg::measureText(title(), *font).height;
        // Saved and restored so that the shadow stays with the title alone.
        c.save();
        c.setShadow(v.ShadowV, 0, cg::kBlack);
        c.setFillColor(cg::RGBA{0.8, 0.8, 0.8, 1});
        cg::drawText(c, title(), cg::Rect(-1, borderSize + (titleHeight - th) / 2 - 1, W, th), *font,
                     cg::LineBreakMode::TailTruncation, cg::TextAlignment::Center);
        c.restore();
    }
    return true;
}

void ShareToFriendPOPCtrl::killObject() {
    // A reply for a closed popup is not wanted: its queued request goes too.
    m_quote.close();
    POPCtrlB::killObject();
}
