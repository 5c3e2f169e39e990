/*
 * Checks which observers a post reaches, in what order, and what happens when handlers change the
 * observer list or post again during delivery. Observers are identified by address, here that of a
 * local variable, and most handlers append to a shared vector. Comparing that vector afterwards
 * fixes the order of delivery as well as the set of handlers reached. Each test builds its own
 * centre, so no registration carries over.
 */
#include <gtest/gtest.h>

#include "foundation/notification_center.h"

namespace {

TEST(NotificationCenter, FiltersByNameAndSender) {
    ns::NotificationCenter c;
    int field1 = 0, field2 = 0;
    std::vector<std::string> heard;
    // One observer address holds three registrations at once, told apart by name and sender; a
    // null sender or an empty name matches everything.
    c.addObserver(&heard, "TextDidChange", &field1, [&](const ns::Notification& n) { heard.push_back("field1"); });
    c.addObserver(&heard, "TextDidChange", nullptr, [&](const ns::Notification& n) { heard.push_back("any"); });
    c.addObserver(&heard, "", nullptr, [&](const ns::Notification& n) { heard.push_back("all:" + n.name); });
    // The sender is field2, so the registration bound to field1 stays silent.
    c.post("TextDidChange", &field2);
    c.post("Other");
    EXPECT_EQ(heard, (std::vector<std::string>{"any", "all:TextDidChange", "all:Other"}));

    heard.clear();
    auto info = ns::Dictionary::create({{"kWTPopMenuPageIndex", 3}});
    int index = -1;
    c.addObserver(&index, "PopMenu", nullptr, [&](const ns::Notification& n) { index = n.userInfo->intForKey("kWTPopMenuPageIndex"); });
    c.post("PopMenu", nullptr, info);
    EXPECT_EQ(index, 3);

    // Only the registration with this name and sender goes; the other two still hear field1.
    // "all:PopMenu" leads the list because heard was not cleared after the previous post.
    c.removeObserver(&heard, "TextDidChange", &field1);
    c.post("TextDidChange", &field1);
    EXPECT_EQ(heard, (std::vector<std::string>{"all:PopMenu", "any", "all:TextDidChange"}));
    // Without a name or sender, the address loses all its remaining registrations.
    c.removeObserver(&heard);
    heard.clear();
    c.post("TextDidChange", &field1);
    EXPECT_TRUE(heard.empty());
}

TEST(NotificationCenter, RemovalAndAdditionDuringPostAreSafe) {
    ns::NotificationCenter c;
    std::vector<std::string> heard;
    int a = 0, b = 0, late = 0;
    // a removes itself and b (later in the same post) and adds a new observer.
    c.addObserver(&a, "Logout", nullptr, [&](const ns::Notification&) {
        heard.push_back("a");
        c.removeObserver(&a);
        c.removeObserver(&b);
        c.addObserver(&late, "Logout", nullptr, [&](const ns::Notification&) { heard.push_back("late"); });
    });
    // The handler owns state that must stay valid while it runs, though it removes itself.
    auto token = std::make_shared<std::string>("b");
    c.addObserver(&b, "Logout", nullptr, [&, token](const ns::Notification&) { heard.push_back(*token); });
    c.post("Logout");
    // b was registered before the post yet is skipped once removed, while late has to wait for the
    // next post.
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    c.post("Logout");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "late"}));

    // An observer that removes itself from inside its own handler.
    heard.clear();
    int self = 0;
    auto held = std::make_shared<int>(5);
    c.addObserver(&self, "Timeout", nullptr, [&c, &self, &heard, held](const ns::Notification&) {
        c.removeObserver(&self);
        heard.push_back(std::to_string(*held));  // captured state still alive after removal
    });
    // From here only the handler's capture keeps the 5 alive, so reading it after removal needs
    // the running handler to outlive its registration.
    held.reset();
    c.post("Timeout");
    c.post("Timeout");
    EXPECT_EQ(heard, std::vector<std::string>{"5"});

    // A post from inside a handler (nested) is delivered synchronously too.
    heard.clear();
    int outer = 0, inner = 0;
    c.addObserver(&outer, "Outer", nullptr, [&](const ns::Notification&) {
        heard.push_back("outer");
        c.post("Inner");
        heard.push_back("outer-done");
    });
    c.addObserver(&inner, "Inner", nullptr, [&](const ns::Notification&) { heard.push_back("inner"); });
    c.post("Outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer", "inner", "outer-done"}));
}

}  // namespace
