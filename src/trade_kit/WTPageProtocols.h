#pragma once
// How pages ask for other pages, and what the trade window hands to the pages of other areas, which implement these beside their page base
// (the window finds them with a dynamic cast and never links the areas).
#include <string>

// A trade page asks the trade window for another page; user info under the keys below.
inline constexpr const char* WTLoadSpecifiedPageNotification = "WTLoadSpecifiedPageNotification";
inline constexpr const char* kWTPageName = "WTPageName";
inline constexpr const char* kWTStockCode = "WTStockCode";
inline constexpr const char* kWTFundCompanyName = "WTFundCompanyName";

// The buy and sell pages ("EntrustBuy", "EntrustSell"): a security code to preselect.
class WTStockCodePage {
public:
    virtual ~WTStockCodePage() = default;
    virtual void setStockCode(const std::string& code) = 0;
};

// The fund redemption page ("FundAtone"): a fund code to preselect.
class WTFundCodePage {
public:
    virtual ~WTFundCodePage() = default;
    virtual void setFundCode(const std::string& code) = 0;
};

// The fund-account form ("FundOpenForm"): the fund company chosen before it.
class WTCompanyNamePage {
public:
    virtual ~WTCompanyNamePage() = default;
    virtual void setCompanyName(const std::string& name) = 0;
};

// Pages the header menu's "Refresh" reloads (the capital and order-cancel pages).
class WTRefreshablePage {
public:
    virtual ~WTRefreshablePage() = default;
    virtual void refreshDataWithDelay(int delay) = 0;
};
