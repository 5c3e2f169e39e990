#pragma once
// The "账号设置" page of the system settings: the quote-service login state with a login or logout
// button, the user name, and the fifteen service rights with their state and end date, all read from the
// login record "UserLoginInf" of the user settings. Logging out here resets that record to the guest.
#include <string>
#include <vector>

#include "foundation/value.h"
#include "ui/BtnEventDelegate.h"
#include "ui/UIB.h"

class AidTable;
class AidTxtBtn01;

class AccountSettingView : public UIB, public BtnEventDelegate {
public:
    static constexpr const char* kRightNames[15] = {"全球指数",   "外汇市场",   "港股市场", "股市直播",   "阶段统计",
                                                    "专家荐股",   "Qelvor研究", "深圳Level2", "上海Level2", "BS指标信号",
                                                    "黄金内参",   "股票池权限", "DDE权限",  "实时主题监控", "投资顾问"};

    // Told when the settings file does not take a logout (a full disk): the login stays.
    static constexpr const char* kLogoutNotSaved =
        "\n注销未能保存（存储空间不足或无法写入），账号仍为登录状态。请清理存储空间后重新注销。";

    static ns::Ref<AccountSettingView> create(const cg::Rect& frame);
    explicit AccountSettingView(const cg::Rect& frame);  // use create

    ns::Ref<AidTable> table1;
    ns::Ref<AidTable> table2;
    ns::Ref<AidTable> table3;
    ns::Ref<AidTxtBtn01> theAidTxtBtn;

    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void OnBtnEvent(UIB* btn) override;
    void loadTable1();
    void loadTable2();
    void loadTable3();

    // The cells of the three tables for a login record (null: none), row by row.
    static bool IsLoggedIn(const ns::Ref<ns::Dictionary>& inf);
    static std::vector<std::string> StateCells(const ns::Ref<ns::Dictionary>& inf);
    static std::vector<std::string> UserCells(const ns::Ref<ns::Dictionary>& inf);
    static std::vector<std::string> RightCells(const ns::Ref<ns::Dictionary>& inf);

private:
    void build();
    ns::Ref<ns::Dictionary> record() const;
};
