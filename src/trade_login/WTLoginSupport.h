#pragma once
// What the trade login's screens share: the phone entry of the broker being verified, the derivation of a
// communication password from verification data, the phone-field rule, the broker's attribute values, the
// fixed request fields, the alerts, the reply time-out and the layout of a form row.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/object.h"
#include "graphics/geometry.h"
#include "graphics/image.h"
#include "trade_kit/WTPageRequester.h"
#include "uikit/alert_view.h"
#include "uikit/label.h"
#include "uikit/text_field.h"
#include "uikit/text_view.h"

namespace ui {
class Button;
}

class MobileAccountList;
class TradeDataEngine;
class WTAccount;
class WTTrader;
class WTWaitingView;

namespace wtlogin {

// Bundle folder of the trade screens' images; a file's path is "<folder>/<file>".
inline constexpr const char* kTradeResFolder = "./res_FuturesHalvora/EntrustTrade";
cg::ImageRef TradeImage(const std::string& file);

// The size of the work area every screen of the login popup fills.
inline constexpr double kScreenWidth = 582, kScreenHeight = 434;

// Seconds a screen waits for the server's answer to one step before it gives up with kTimeoutMessage.
inline constexpr double kReplyTimeout = 20;
inline constexpr const char* kTimeoutMessage = "  服务器没有应答，请检查网络后重试。";
// The quote server's broker list was wanted and did not come (the quote server slow, silent or not reached).
inline constexpr const char* kDirectoryNotFetched = "  未能取得券商列表，请检查网络后重试。";

// A login screen's trade-page requester. A request that gets no answer (not sent, lost with its link again
// after it was asked again, no answer in time) ends the link to the trade server before its onNoAnswer runs,
// and the engine connects again with the next request: the server may have dropped it, and answers are paired
// with the requests of their link in order, so on that link the answer of a later request of its kind would
// be taken for the dropped one.
class LoginRequester {
public:
    // The port the login requesters made from now on send through: the engine's, unless another is set (tests give
    // one that refuses what it is handed). It must outlive them; null gives the engine's again.
    static void setPort(WTTradePort* port);
    // False when the engine refused the request at once.
    [[nodiscard]] bool send(WTRequest request);
    void appear() { trade_.appear(); }
    void disappear() { trade_.disappear(); }
    bool busy() const { return trade_.busy(); }
    WTPageRequester& requester() { return trade_; }

private:
    static WTTradePort& port();
    WTPageRequester trade_{port(), WTPageRequester::Scope::Login};
};

// A login screen's requester waits kReplyTimeout and tells a time-out with kTimeoutMessage.
void UseLoginTimings(LoginRequester& requester);
// The requester of a login screen that keys its own requests (a login, a verification): a refusal saying the server
// no longer knows the key its request went under (it restarted since the handshake) is the screen's to take, shaking
// hands anew (SendKeyedAgainOnce); never told as the end of a session, which no one logging in has.
void TakeUnknownKeys(LoginRequester& requester);

// How such a screen goes on with a request the server could not read: it shakes hands anew, as at a first attempt,
// and once keyed calls `sendAgain`, which sends the same request again (false: refused at once). Or, the handshake
// failing, it tells the handshake's words.
using KeyAgain = std::function<void(std::function<bool()> sendAgain)>;
// Logs that a request was refused as of a key the server no longer knows.
void LogKeyAgain();

// Sends `request` (a WTRequest, or an answer of the login exchange with the exchange's sending) with `send`, through a
// requester that takes unknown keys. Refused as of a key the server no longer knows, it was not read, so nothing of
// it was carried out: the refusal goes to `keyAgain` in place of onRefusal, once; sent again, every refusal of it is
// onRefusal's. A WTRequest's refusals are told by its onRefusal (showsRefusal false): the requester would tell the one
// that goes to `keyAgain` too. False when it was refused at once.
template <class Request, class Send> bool SendKeyedAgainOnce(Send send, Request request, KeyAgain keyAgain) {
    Request first = request;
    first.onRefusal = [send, request = std::move(request), keyAgain = std::move(keyAgain)](const WTOutcome& refusal) {
        if (!refusal.sessionEnded) {
            if (request.onRefusal) request.onRefusal(refusal);
            return;
        }
        LogKeyAgain();
        keyAgain([send, request] { return send(request); });
    };
    return send(std::move(first));
}

// Waits for an answer (the broker directory): start() (again) arms it, stop() disarms it; when it runs out it calls its
// handler once. Disarmed when destroyed. Runs on the main run loop's clock.
class ReplyTimer {
public:
    explicit ReplyTimer(std::function<void()> onTimeout) : onTimeout_(std::move(onTimeout)) {}
    ~ReplyTimer() { stop(); }
    ReplyTimer(const ReplyTimer&) = delete;
    ReplyTimer& operator=(const ReplyTimer&) = delete;
    void start(double seconds = kReplyTimeout);
    void stop();
    bool running() const;

private:
    std::function<void()> onTimeout_;
};

// Longest communication password a verification may derive: the 20-byte field of the send-an-SMS screen
// and the 100-byte field of the automatic verification, each less its terminator.
inline constexpr size_t kSmsPasswordChars = 19, kAutoPasswordChars = 99;
inline constexpr const char* kBadVerificationData = "  验证数据有误，无法生成通信密码，请重新验证。";

// ---- the verified phone of the broker in use ----------------------------------------------------------

// The engine's verified phone in use (TradeDataEngine::verifiedPhone); null when none is chosen.
ns::Ref<MobileAccountList> CurrentPhoneEntry();
// The phone entry of the broker: the first entry whose broker name equals `brokerName`, appended (empty
// number and password) when there is none; it becomes the selected entry. The file is not written.
ns::Ref<MobileAccountList> SelectPhoneEntry(const std::string& brokerName);
// Whether the device keeps the entry's phone and communication password as they stand: the phone file holds them,
// or the broker's saved accounts do (their group). A phone the customer was told is not kept, held for this run, is
// kept by neither: no saved account takes it later.
bool PhoneKept(const MobileAccountList& entry);
// A phone held for the run serves the logins of his accounts: those saved with its number (an older code), and those
// saved without a phone that it was verified or logged in for in this run (the saved account whose verification gave
// it, the account of the new-account login it keyed). Another account of the broker saved without a phone (another
// customer's, whose phone was not kept in an earlier run) is not given it. HoldPhoneFor records the account's use of
// the entry's phone as it now stands; HeldPhoneServes answers whether the entry, held for the run, serves the account.
void HoldPhoneFor(const ns::Ref<MobileAccountList>& entry, const WTAccount& account);
bool HeldPhoneServes(const MobileAccountList& entry, const WTAccount& account);

// ---- communication password from verification data ---------------------------------------------------

// Pair i of hexadecimal digits of `hex` XOR digit i of `phone`, each result in decimal without leading
// zeros, joined. A last odd character of `hex` is left out. Nothing when a pair is not hexadecimal, when
// there are more pairs than the phone has characters or one of those is not a digit, when there is no
// pair at all, or when the result would be longer than maxChars.
std::optional<std::string> DeriveCommunicationPassword(std::string_view hex, std::string_view phone,
                                                       size_t maxChars);

// ---- input ------------------------------------------------------------------------------------------

// The phone fields take decimal digits only: a replacement with any other character is refused,
// whether typed or pasted; deleting is always allowed.
bool AcceptsPhoneText(const std::string& replacement);
// The phone number a verification sends: eleven characters. Shows the two alerts of an empty field and of
// another length (button "返回") and answers false for them.
bool CheckPhoneNumber(const std::string& phone);

// ---- broker attributes ------------------------------------------------------------------------------

// Attribute "4": 2, 3, 4 and 5 as they are; every other value (and none) 1, the SMS code.
int VerifyTypeOf(const WTTrader* trader);
// Attribute "5": 2, 3 and 4 as they are; every other value (and none) 1, no check code.
int LoginTypeOf(const WTTrader* trader);

// ---- request fields ---------------------------------------------------------------------------------

// Text for a zero-filled field of `size` bytes: GB18030 (or UTF-8), at most size - 1 bytes, never cut
// inside a character.
std::string GBField(const std::string& utf8, size_t size);
std::string UTF8Field(const std::string& utf8, size_t size);
// The value of the global branch code field (PARAM12057) as text.
std::string BranchCode();
void SetBranchCode(const std::string& gbText);

// ---- alerts -----------------------------------------------------------------------------------------

// An alert titled "提示信息" with one button and no delegate.
ns::Ref<ui::AlertView> Notice(const std::string& message, const std::string& button);

// What the disk did not take (full, or not writable): the customer learns what is not kept and what follows
// from it. Texts go through the string table; the alert has "确定".
// A verified phone is kept twice: in the phone file, and with the broker's saved accounts (their group), which the
// next start's login and the broker's automatic verification read. Kept nowhere:
inline constexpr const char* kPhoneNotSaved =
    "  手机验证信息未能保存到本机（存储空间不足或无法写入）。本次登录不受影响，程序下次启动时需要重新验证手机号码。";
// Not in the phone file, but with the broker's accounts:
inline constexpr const char* kPhoneFileNotSaved =
    "  手机验证文件未能保存（存储空间不足或无法写入），手机号码及通信密码已随该券商的账号信息保存。本次登录不受影响，"
    "程序下次启动时不需要重新验证手机号码。";
// In the phone file, but not with the broker's saved accounts (they keep the code they had):
inline constexpr const char* kPhoneAccountsNotSaved =
    "  手机验证信息未能保存到已保存的账号中（存储空间不足或无法写入）。本次登录不受影响，程序下次启动时用已保存的账号"
    "登录需要重新验证手机号码。";
// A saved-account login whose account could not be stored as the last used one (the next login shows another):
inline constexpr const char* kLatestNotSaved =
    "  本次登录的账号未能记为最近使用的账号（存储空间不足或无法写入）。本次登录不受影响，下次登录时将先显示另一个已保存"
    "的账号，请在“账号”中重新选择。";
inline constexpr const char* kAccountNotSaved =
    "  账号未能保存到本机（存储空间不足或无法写入）。本次登录不受影响，下次登录时需要通过“添加账号”重新输入账号。";
// The same when the disk took the write but not the account: its broker's saved accounts hold its number under another
// type (a number is saved once), and the next login shows that record, not his.
inline constexpr const char* kAccountNumberNotSaved =
    "  账号未能保存到本机。本次登录不受影响，下次登录时需要通过“添加账号”重新输入账号。";
inline constexpr const char* kDeletionNotSaved =
    "  删除未能保存到本机（存储空间不足或无法写入），程序下次启动时该账号仍会出现。请清理存储空间后重新删除。";
ns::Ref<ui::AlertView> NotSaved(const char* message);

// ---- a login answered while the application is away ------------------------------------------------

inline constexpr const char* kLoginEndedAway =
    "  登录应答到达时程序不在前台，为了安全已退出交易登录，请重新登录。";
// The application ends the trade session whenever it leaves the front (its window minimised), so that none stays
// open unseen; a login that awaits its answer then goes on (with no customer logged in the logout closes
// nothing), and its answer decides. Called with a login's acceptance: while the application is away, the session
// it opened is ended at once and the customer is told (he reads it, on the login screen, when he is back): true.
// In front (or with no application life cycle): false, the login goes on.
bool EndLoginAcceptedAway();
// The login awaiting its answer is given up (its screen went, under another screen or with the popup): it opens no
// session whenever its answer would come, and the password typed for it is not kept.
void GiveUpLogin();

// ---- waiting veil ----------------------------------------------------------------------------------

// In front of its siblings and spinning / stopped and behind them, hidden (the screens are clear, so a
// veil behind them would still show).
void ShowVeil(WTWaitingView* veil);
void HideVeil(WTWaitingView* veil);

// ---- forms ------------------------------------------------------------------------------------------

// The label of a form row: right-aligned white text on a clear background.
ns::Ref<ui::Label> RowLabel(const std::string& text, const cg::Rect& frame, const cg::FontRef& font);
// A form field: white background, left-aligned text, the border given.
ns::Ref<ui::TextField> RowField(const cg::Rect& frame, const cg::FontRef& font, ui::TextBorderStyle border,
                                ns::Weak<ui::TextFieldDelegate> delegate);
// The root view of a screen: the work area's size, clear, following its host in width and height.
ns::Ref<ui::View> ScreenView();
// The phone row of the verification screens at y 35: "手机号码：" and a field `fieldWidth` wide (bezel border,
// Helvetica 21, number pad, clear button while editing), both added to `root`.
ns::Ref<ui::TextField> PhoneRow(ui::View& root, double fieldWidth, ns::Weak<ui::TextFieldDelegate> delegate);
// A titled button on the submit images (dark text), as large as its image, at `origin`; x < 0 centres it
// across the screen.
ns::Ref<ui::Button> SubmitButton(const std::string& title, cg::Point origin, std::function<void()> action);
// The instruction text of a verification screen: black Arial 18, clear, not editable, not scrolling,
// growing with the screen.
ns::Ref<ui::TextView> InstructionView(const cg::Rect& frame, ns::Weak<ui::TextViewDelegate> delegate);

}  // namespace wtlogin

// The branch code chosen during the login (GB18030 text of at most 19 bytes, zero-terminated): written by
// the branch selection and by the popup when the verification names the branch, read by the new-account
// login for request 11100.
extern char PARAM12057[20];
