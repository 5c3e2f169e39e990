#pragma once
// The "基本设置" page of the system settings: up to seven rows (quote server, start page, commentary
// display, theme colour, three refresh periods), each shown when the settings menu item's "config" names
// its keyword. A change is stored in the user settings at once; a new server or theme colour offers to
// restart the application, since both take effect only in a new frame. A change the settings file does not
// take is undone and told.
#include <string>
#include <vector>

#include "foundation/value.h"
#include "ui/AidSelectBtn.h"
#include "ui/SettingNotSaved.h"
#include "ui/VCtrlB.h"
#include "uikit/alert_view.h"

class HGroupTxtBtn;

class BasicSettingCtrl : public VCtrlB, public AidSelectBtnDelegate, public ui::AlertViewDelegate {
public:
    static constexpr int kTagListPeriod = 2010, kTagTrendPeriod = 2011, kTagIndexPeriod = 2012;
    static constexpr int kTagNewsWay = 2014, kTagStartPage = 2015, kTagColour = 2016, kTagServer = 2017;
    static constexpr int kRestartTag = 40;

    BasicSettingCtrl();

    std::vector<std::string> DefaultStartPageArr;
    std::vector<std::string> ServersNameArr;
    std::vector<std::string> RefurbishTimeArr;
    std::vector<std::string> RealNewOpenWayArr;
    std::vector<std::string> ColorNameArr;
    std::vector<uint32_t> ColorValueArr;

    const std::string& ShowConfig() const { return showConfig_; }
    void setShowConfig(std::string config) { showConfig_ = std::move(config); }

    void loadView() override;
    void OnAidSelectBtnChange(AidSelectBtn& btn) override;
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int index) override;
    // A period button was touched; answers YES.
    int OnGroupTxtBtnClick(HGroupTxtBtn* group);
    void ResetRect(const cg::Rect& rect) override;

    // The y of row n (0-6).
    static double RowY(int n) { return 30 + 54.0 * n; }

    // The choice of a row as the settings hold it; -1 when none of its choices is stored.
    int storedChoice(int tag) const;
    static constexpr const char* kNotSaved = kSettingNotSaved;

private:
    void offerRestart(const std::string& message);
    static const char* periodKey(int tag);
    // Stores one setting; when the settings file does not take it the setting keeps its old value, the customer
    // is told, and the answer is false.
    bool storeSetting(const char* key, ns::Value value);
    std::string showConfig_;
};
