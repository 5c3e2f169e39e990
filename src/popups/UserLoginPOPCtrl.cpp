/*
 * Provides two windows, one for logging in to the quote service and one that shows the
 * registration web page. In the login window OnBtnEvent checks the fields and sends the name and
 * password through m_quote; OnNetDataBack then compares the reply with the stored login record and
 * either closes the window or shows a notice. The registration window creates its web controller
 * in the constructor, fits it to the work area and loads the page. Both pass killObject on to what
 * they own before the base class runs its own.
 */
#include "popups/UserLoginPOPCtrl.h"

#include "graphics/font.h"
#include "graphics/text.h"
#include "popups/PopupSupport.h"
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "toolkit/draw_tool.h"
#include "ui/AidTxtBtn01.h"
#include "ui/QELMainCtrlProtocol.h"
#include "ui/WebViewCtrl.h"

namespace {

void drawCentred(cg::Context& c, const std::string& text, const cg::Rect& box, const cg::FontRef& font) {
    // drawText is given a box only as high as the text, moved down by half of what is left: text
    // 20 high in a box of 30 starts 5 below the top. Horizontal centring is left to the alignment
    // argument.
    const double h = cg::measureText(text, *font).height;
    cg::drawText(c, text, cg::Rect(box.minX(), box.minY() + (box.height() - h) / 2, box.width(), h), *font,
                 cg::LineBreakMode::TailTruncation, cg::TextAlignment::Center);
}

}  // namespace

UserLoginPOPCtrl::UserLoginPOPCtrl() {
    Closing = false;
    borderSize = 14;
    titleHeight = 28;
}

void UserLoginPOPCtrl::loadView() {
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 380, 290));
    centreWindow();
    computeWorkArea();
    const cg::Rect wa = WorkArea;
    // Builds both input fields alike, differing just in their distance from the top of the work
    // area. This popup is their delegate, so Return ends up in textFieldShouldReturn.
    auto field = [&](double y) {
        auto f = popups::InputField(cg::Rect(wa.minX() + 150, wa.minY() + y, 160, 30),
                                    ns::Weak<ui::TextFieldDelegate>(ns::self(this)));
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        f->setKeyboardType(ui::KeyboardType::NumberPad);
        ContentView->addSubview(f);
        return f;
    };
    theUserNameUITF = field(36);
    thePassWordUITF = field(86);
    // A password is not shown on screen.
    thePassWordUITF->setSecureTextEntry(true);
    // OnBtnEvent recognises the two buttons by these titles, inner space included, so a changed
    // title must be changed there too.
    theConfirmBtn = AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(wa.minX() + 90, wa.minY() + 140, 80, 32),
                                                          std::string("确 定"));
    theCancelBtn = AidTxtBtn::initWithFrame<AidTxtBtn01>(
        cg::Rect(wa.minX() + wa.width() - 170, wa.minY() + 140, 80, 32), std::string("取 消"));
    for (auto& b : {theConfirmBtn, theCancelBtn}) {
        b->setTheDelegate(weak_from_this());
        ContentView->addSubview(b);
    }
}

bool UserLoginPOPCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    computeWorkArea();
    if (&v != ContentView.get()) return true;
    DrawWindowFrame(c);
    const cg::Rect& wa = WorkArea;
    const double W = v.bounds().width(), bottom = wa.maxY();
    c.setShouldAntialias(false);
    // The rectangle holds the line's two end points. The right end mirrors the left inset: with
    // minX at 14 in the 380 wide window, the line runs from 14 to 366.
    DrawTool::PRTL(c, cg::Rect(wa.minX(), bottom - 35, W - wa.minX(), bottom - 35), 0x32FFFFFF, 1, cg::Size());
    DrawTool::PRTL(c, cg::Rect(wa.minX(), bottom - 34, W - wa.minX(), bottom - 34), 0x1E000000, 1, cg::Size());
    c.setShouldAntialias(true);
    c.setFillColor(cg::kBlack);
    drawCentred(c, "登陆账号：", cg::Rect(wa.minX() + 50, wa.minY() + 40, 105, 30), cg::Font::boldSystemFont(18));
    drawCentred(c, "登陆密码：", cg::Rect(wa.minX() + 50, wa.minY() + 90, 105, 30), cg::Font::boldSystemFont(18));
    c.setFillColor(cg::RGBA{0, 0, 0, 0.4667});
    cg::drawText(c, std::string("客服电话：") + popups::kServicePhone, cg::Rect(wa.minX(), bottom - 28, wa.width(), 40),
                 *cg::Font::systemFont(16), cg::LineBreakMode::WordWrap, cg::TextAlignment::Center);
    popups::DrawSettingsTitle(c, *this, v);
    return true;
}

void UserLoginPOPCtrl::OnBtnEvent(UIB* btn) {
    auto* b = dynamic_cast<AidTxtBtn*>(btn);
    // Events from other kinds of views, or arriving before loadView has made the fields, are
    // ignored.
    if (!b || !b->ShowTitle || !theUserNameUITF) return;
    if (*b->ShowTitle == "取 消") {
        if (auto root = RootCtrl()) root->OnCancel(1);
        return;
    }
    if (*b->ShowTitle != "确 定") return;
    theUserNameUITF->resignFirstResponder();
    thePassWordUITF->resignFirstResponder();
    auto pool = m_quote.pool();
    // The login record must already exist, because the reply is later checked against it. Without
    // one no request is sent, and the user gets the same notice as for an empty field.
    auto record = pool ? pool->GetUserConfigByKey("UserLoginInf").dictionary() : nullptr;
    const std::string& name = theUserNameUITF->text();
    const std::string& password = thePassWordUITF->text();
    if (name.empty() || password.empty() || !record) {
        popups::Notice("提示", "\n您是不是忘记输入账号和密码了！", "确定");
        return;
    }
    // Nothing is written before the service has answered: the reply handling stores the name and the
    // password only when it accepts them.
    m_quote.send(&NetDataCenter::RequestUserInf, name, password);
}

void UserLoginPOPCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>& params) {
    if (reqType != QuoteMsg::UserInf || !params) return;
    // Logged in only when the reply was taken whole and the login record now holds this user's login.
    auto pool = m_quote.pool();
    auto record = pool ? pool->GetUserConfigByKey("UserLoginInf").dictionary() : nullptr;
    const ns::Value status = params->objectForKey("sendStatu");
    // All parts must agree: the status is a number, the record holds that same status as text, and
    // the names match. A reply with status 1 therefore needs a record whose loginStatu is "1"
    // under the same loginName; a record left from another user does not pass.
    const bool stored = record && status.isNumber() && record->stringForKey("loginStatu") == status.stringValue() &&
                        params->stringForKey("loginName") == record->stringForKey("loginName");
    if (stored && popups::IsLoggedInStatus(status.intValue())) {
        if (auto root = RootCtrl()) {
            // The login button is refreshed first and the cancel comes last, since closing may
            // release this popup and nothing here may use it afterwards.
            root->TopCtrl_RefurbishLoginBTN();
            root->OnCancel(1);
        }
    } else if (params->boolForKey(NetDataCenter::kLoginNotSavedKey)) {
        // The service took the login, the disk did not: kept only in memory it would be gone at the next start.
        popups::Notice("提示", kLoginNotSaved, "确定");
    } else {
        popups::Notice("提示", "\n登陆失败", "确定");
    }
}

// Return just puts the keyboard away; the login is sent by the confirm button alone.
bool UserLoginPOPCtrl::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void UserLoginPOPCtrl::killObject() {
    // The requester is closed before the base teardown, so the quote side is dealt with while the
    // popup is still whole.
    m_quote.close();
    POPCtrlB::killObject();
}

// ---- UserRegisterPOPCtrl --------------------------------------------------------------------------------

UserRegisterPOPCtrl::UserRegisterPOPCtrl() {
    Closing = false;
    borderSize = 14;
    titleHeight = 28;
    theWebViewCtrl = std::make_shared<WebViewCtrl>();
}

void UserRegisterPOPCtrl::loadView() {
    // The constructor cannot do this: weak_from_this() is empty until a shared pointer owns the
    // object.
    theWebViewCtrl->setTheDelegate(weak_from_this());
    POPCtrlB::loadView();
    ContentView->setFrame(cg::Rect(0, 0, 380, 470));
    centreWindow();
    computeWorkArea();
    theWebViewCtrl->weburl = popups::kRegisterURL;
    ContentView->addSubview(theWebViewCtrl->viewRef());
    // The frame needs the work area computed above, and the page is loaded last, once its address
    // and size are set.
    theWebViewCtrl->view()->setFrame(WorkArea);
    theWebViewCtrl->LoadWebUrl();
}

bool UserRegisterPOPCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    computeWorkArea();
    if (&v != ContentView.get()) return true;
    DrawWindowFrame(c);
    popups::DrawSettingsTitle(c, *this, v);
    return true;
}

void UserRegisterPOPCtrl::OnSubCtrlCallRect(VCtrlB* child) {
    // The check avoids asking for a view that has not been loaded yet; loadView sizes the web view
    // itself. WorkArea is the one last computed, by loadView or by drawing.
    if (child && child->isViewLoaded()) child->view()->setFrame(WorkArea);
}

void UserRegisterPOPCtrl::killObject() {
    if (theWebViewCtrl) theWebViewCtrl->killObject();
    POPCtrlB::killObject();
}
