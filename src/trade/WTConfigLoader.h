#pragma once
// The trade configuration "WTConfig.plist" of the bundle: what differs between the brokers a build
// serves (trade menus, order types, currencies, idle-logout choices, login check-code types, flags and
// texts, the fixed broker's directory entry).
//
// Each user makes its own loader when it needs a value; the file is read anew each time. Every key is
// optional; an absent key gives no value, false or 0. With a fixed broker ("WTTraderCode" at the top
// level), a key of that broker's section under "WTTraderConfigList" wins over the top-level key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/object.h"
#include "foundation/value.h"

class WTTrader;

inline constexpr const char* kWTTraderCode = "WTTraderCode";
inline constexpr const char* kWTTraderConfigList = "WTTraderConfigList";
inline constexpr const char* kMainPageTitle = "MainPageTitle";
inline constexpr const char* kkMainPageURL = "MainPageURL";
inline constexpr const char* kWTCustomerServiceMenu = "CustomerServiceMenu";
inline constexpr const char* kInitAnimationImages = "InitAnimationImgs";
inline constexpr const char* kWTHasMultipleEntrustType = "WTHasMultipleEntrustType";
inline constexpr const char* kIsSupportInterestedStock = "supportInterestedStock";
inline constexpr const char* kInterestedStockType = "InterestedStockType";
inline constexpr const char* kWTHideLoginTraderName = "hideLoginTraderName";
inline constexpr const char* kWTHideLoginDepartment = "hideLoginDepartmentName";
inline constexpr const char* kFundRiskMessage = "FundRiskMessage";
inline constexpr const char* kCreateAccountMessage = "CreateAccountMessage";
inline constexpr const char* kWTMainMenu = "WTMainMenu";
inline constexpr const char* kWTMainMenuEx = "WTMainMenuEx";
inline constexpr const char* kWTMainMenuMargin = "WTMainMenuMargin";
inline constexpr const char* kWTMarginTradingMenu = "WTMarginTradingMenu";
inline constexpr const char* kWTHeaderMenu = "WTHeaderMenu";
inline constexpr const char* kWTPopupMenu = "WTPopupMenu";
inline constexpr const char* kWTEntrsutTypeMenu = "WTEntrustTypeMenu";
inline constexpr const char* kWTQuickEntrustMenu = "WTQuickEntrustMenu";
inline constexpr const char* kWTSysConfigMenu = "WTSysConfigMenu";
inline constexpr const char* kWTCurrency = "WTCurrency";
inline constexpr const char* kWTTimeoutSetting = "WTTimeoutSetting";
inline constexpr const char* kWTCheckCodeType = "WTCheckCodeType";
inline constexpr const char* kWTEntrustTradeTypes = "WTEntrustTradeTypes";

class WTConfigLoader : public ns::Object {
public:
    // Reads the file (loadConfigFile).
    WTConfigLoader();

    // The parsed file; null when the file is missing or its root is not a dictionary.
    ns::Ref<ns::Dictionary> configData;

    // "<bundle>/res_FuturesHalvora/EntrustTrade/WTConfig.plist".
    static std::string filePath();
    void loadConfigFile();

    // The fixed broker's value of the key when its section has one, else the top-level value.
    ns::Value getConfigOfKey(std::string_view key) const;
    // True when no broker is fixed: no "WTTraderCode" at the top level, or one reading as 0.
    bool isCommonVersion() const;

    // The objects are the loader's own; a caller that keeps one and changes it takes a copy.
    ns::Ref<ns::Array> mainMenuItems() const { return array(kWTMainMenu); }
    ns::Ref<ns::Array> mainMenuExItems() const { return array(kWTMainMenuEx); }
    ns::Ref<ns::Array> marginMainMenuItems() const { return array(kWTMainMenuMargin); }
    ns::Ref<ns::Array> marginTradingItems() const { return array(kWTMarginTradingMenu); }
    ns::Ref<ns::Array> headerMenuItems() const { return array(kWTHeaderMenu); }
    ns::Ref<ns::Array> popupMenuItems() const { return array(kWTPopupMenu); }
    ns::Ref<ns::Array> entrustTypeMenuItems() const { return array(kWTEntrsutTypeMenu); }
    ns::Ref<ns::Array> quickEntrustMenuItems() const { return array(kWTQuickEntrustMenu); }
    ns::Ref<ns::Array> currency() const { return array(kWTCurrency); }
    ns::Ref<ns::Array> timeoutSetting() const { return array(kWTTimeoutSetting); }
    ns::Ref<ns::Array> checkCodeTypes() const { return array(kWTCheckCodeType); }
    ns::Ref<ns::Array> initAnimationImages() const { return array(kInitAnimationImages); }
    ns::Ref<ns::Array> customerServiceMenu() const { return array(kWTCustomerServiceMenu); }
    ns::Ref<ns::Array> sysConfigMenu() const { return array(kWTSysConfigMenu); }
    ns::Ref<ns::Array> entrustTypes() const { return array(kWTEntrustTradeTypes); }

    std::optional<std::string> mainPageTitle() const { return text(kMainPageTitle); }
    std::optional<std::string> mainPageURL() const { return text(kkMainPageURL); }
    std::optional<std::string> fundRiskMessage() const { return text(kFundRiskMessage); }
    std::optional<std::string> createAccountMessage() const { return text(kCreateAccountMessage); }

    bool hasMultipleEntrustType() const { return getConfigOfKey(kWTHasMultipleEntrustType).boolValue(); }
    bool isSupportInterestedStock() const { return getConfigOfKey(kIsSupportInterestedStock).boolValue(); }
    int32_t intrestedStockType() const { return getConfigOfKey(kInterestedStockType).intValue(); }
    bool hideLoginTraderName() const { return getConfigOfKey(kWTHideLoginTraderName).boolValue(); }
    bool hideLoginDepartment() const { return getConfigOfKey(kWTHideLoginDepartment).boolValue(); }

    // The fixed broker's directory entry from its section ("Name", "PinYin", "SearchKey",
    // "AttributeList", "AddressList"); null without a broker code or a section for it. A section
    // without "AddressList" gives a broker without addresses.
    ns::Ref<WTTrader> configTrader() const;

private:
    // The fixed broker's section under "WTTraderConfigList", or null (common version, no section).
    ns::Ref<ns::Dictionary> traderSection() const;
    // The top-level broker code as text; a number there is taken as its decimal text.
    std::string traderCode() const;
    ns::Ref<ns::Array> array(std::string_view key) const { return getConfigOfKey(key).array(); }
    std::optional<std::string> text(std::string_view key) const;
};
