#pragma once
// The base view of an order form: it carries the security code and the price being entered and reports
// to its delegate (the order page). The order pages' own form derives from it and overrides the two
// setters to show the values.
#include <string>

#include "uikit/view.h"

class WTTradeView;

class WTTradeViewDelegate {
public:
    virtual ~WTTradeViewDelegate() = default;
    virtual void onSubmitEntrust(WTTradeView& form) = 0;
    virtual void securitiesCodeDidFinishSetting(WTTradeView& form, const std::string& code) { (void)form, (void)code; }
    virtual void securitiesCodeDidEdited(WTTradeView& form, const std::string& value) { (void)form, (void)value; }
};

class WTTradeView : public ui::View {
public:
    explicit WTTradeView(const cg::Rect& frame) : ui::View(frame) {}

    void setDelegate(ns::Weak<WTTradeViewDelegate> d) { delegate_ = std::move(d); }
    ns::Ref<WTTradeViewDelegate> delegate() const { return delegate_.lock(); }
    const std::string& stockCode() const { return stockCode_; }
    virtual void setStockCode(const std::string& code) { stockCode_ = code; }
    const std::string& price() const { return price_; }
    virtual void setPrice(const std::string& price) { price_ = price; }

private:
    ns::Weak<WTTradeViewDelegate> delegate_;
    std::string stockCode_;
    std::string price_;
};
