// The registry of page classes and popups: what an area registers is built fresh at each request, as the
// type the caller asks for, until the area's maker is removed.
#include <gtest/gtest.h>

#include "ui/POPCtrlB.h"
#include "ui/ScreenRegistry.h"
#include "ui/WebViewCtrl.h"

namespace {

TEST(ScreenRegistry, BuildsARegisteredClassFreshEachTimeAndNothingElse) {
    EXPECT_FALSE(ScreenRegistry::MakePage("NoSuchCtrl"));
    ScreenRegistry::RegisterPageClass("WebViewCtrl", [] { return std::make_shared<WebViewCtrl>(); });
    ASSERT_TRUE(ScreenRegistry::HasPageClass("WebViewCtrl"));
    auto a = ScreenRegistry::MakePageAs<WebViewCtrl>("WebViewCtrl");
    auto b = ScreenRegistry::MakePageAs<VCtrlB>("WebViewCtrl");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(ScreenRegistry::MakePageAs<POPCtrlB>("WebViewCtrl"));  // not the type asked for
    ScreenRegistry::RegisterPageClass("WebViewCtrl", nullptr);
    EXPECT_FALSE(ScreenRegistry::HasPageClass("WebViewCtrl"));
    EXPECT_FALSE(ScreenRegistry::MakePage("WebViewCtrl"));

    EXPECT_FALSE(ScreenRegistry::MakePopup(102));
    ScreenRegistry::RegisterPopupClass(102, [] { return std::make_shared<POPCtrlB>(); });
    auto p = ScreenRegistry::MakePopup(102);
    ASSERT_TRUE(p);
    EXPECT_NE(p, ScreenRegistry::MakePopup(102));
    EXPECT_FALSE(ScreenRegistry::MakePopup(103));
    ScreenRegistry::RegisterPopupClass(102, nullptr);
    EXPECT_FALSE(ScreenRegistry::HasPopupClass(102));
}

}  // namespace
