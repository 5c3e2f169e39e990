#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/cut_writes.h"
#include "common/scratch.h"
#include "foundation/plist.h"
#include "foundation/user_defaults.h"
#include "scratch.h"

namespace {

TEST(UserDefaults, PersistsAcrossInstancesAtEveryWrite) {
    testutil::ScratchDocuments docs;
    std::string path = (docs.root / "prefs.plist").string();
    {
        ns::UserDefaults d(path);
        EXPECT_TRUE(d.objectForKey("QelWTTimeoutValue").isNull());
        EXPECT_EQ(d.integerForKey("QelWTTimeoutValue"), 0);
        d.setObject("QelWTTimeoutValue", 5);
        d.setObject("QelIsCommonVersion", true);
        d.setObject("kWTCurrentGroupName", "默认");
        d.setObject("qelLatestUsedAccount", ns::Data{1, 2, 3});
        d.setObject("qelAccountGroups", ns::Array::create({ns::Data{9}, ns::Data{8, 7}}));
        d.setObject("gone", "x");
        d.removeObjectForKey("gone");
        // Not storable: refused, nothing written.
        EXPECT_FALSE(d.setObject("bad", std::make_shared<ns::Object>()));
    }
    // No synchronize() call: every change is already on disk.
    ns::UserDefaults d(path);
    EXPECT_EQ(d.integerForKey("QelWTTimeoutValue"), 5);
    EXPECT_TRUE(d.boolForKey("QelIsCommonVersion"));
    EXPECT_EQ(d.stringForKey("kWTCurrentGroupName"), "默认");
    EXPECT_EQ(*d.dataForKey("qelLatestUsedAccount"), (ns::Data{1, 2, 3}));
    EXPECT_EQ(d.arrayForKey("qelAccountGroups")->count(), 2u);
    EXPECT_TRUE(d.objectForKey("gone").isNull());
    EXPECT_TRUE(d.objectForKey("bad").isNull());
    EXPECT_TRUE(ns::readPropertyList(path).dictionary());
    // Stored accounts and verification codes live here: owner-only file and folder.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(docs.root).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // A container read from the defaults is a copy: changing it changes nothing stored.
    d.arrayForKey("qelAccountGroups")->removeAllObjects();
    EXPECT_EQ(d.arrayForKey("qelAccountGroups")->count(), 2u);
}

TEST(UserDefaults, StandardLivesBesideDocuments) {
    testutil::ScratchDocuments docs;
    ns::UserDefaults::resetStandard();
    ns::UserDefaults::standard().setObject("QelTraderCRC", 4660);
    EXPECT_EQ(ns::UserDefaults::standard().path(),
              (docs.root / "Library/Preferences/defaults.plist").string());
    ns::UserDefaults::resetStandard();
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey("QelTraderCRC"), 4660);
    ns::UserDefaults::resetStandard();
}

// The defaults hold the saved accounts: a write cut half-way leaves the file as it was, and a file that cannot be
// read is set aside rather than overwritten by the next change.
TEST(UserDefaults, ACutWriteOrAnUnreadableFileLosesNothing) {
    testutil::ScratchDocuments docs;
    const std::string path = (docs.root / "prefs.plist").string();
    ns::UserDefaults d(path);
    ASSERT_TRUE(d.setObject("qelAccountGroups", ns::Array::create({ns::Data(600, 7)})));
    const std::string before = testsupport::readText(path);
    {
        testsupport::CutWrites cut;
        EXPECT_FALSE(d.setObject("kWTCurrentGroupName", "测试证券"));
    }
    EXPECT_EQ(testsupport::readText(path), before);
    EXPECT_EQ(testsupport::fileMode(path), 0600u);
    EXPECT_TRUE(testsupport::leftovers(path).empty());
    // The change is not lost either: the next write takes it along.
    EXPECT_TRUE(d.setObject("QelWTTimeoutValue", 5));
    EXPECT_EQ(ns::UserDefaults(path).stringForKey("kWTCurrentGroupName"), "测试证券");

    // Unreadable: a cut file from elsewhere, or another kind of property list.
    for (const std::string& stored : {before.substr(0, before.size() / 2), std::string("<plist><array/></plist>")}) {
        std::filesystem::remove(path + ".unreadable");
        { std::ofstream(path) << stored; }
        ns::UserDefaults again(path);
        EXPECT_TRUE(again.objectForKey("qelAccountGroups").isNull());
        EXPECT_TRUE(again.setObject("QelWTTimeoutValue", 5));
        EXPECT_EQ(testsupport::readText(path + ".unreadable"), stored);
        EXPECT_EQ(ns::UserDefaults(path).integerForKey("QelWTTimeoutValue"), 5);
    }
}

// Keys changed together are written together: when the file does not take the write, every one of them stays as it
// was, in memory too (a key added goes, a key removed comes back), so that a later write of another key carries none.
TEST(UserDefaults, KeysChangedTogetherAreWrittenAllOrNone) {
    testutil::ScratchDocuments docs;
    const std::string path = (docs.root / "prefs.plist").string();
    ns::UserDefaults d(path);
    ASSERT_TRUE(d.setObject("qelAccountGroups", "old"));
    ASSERT_TRUE(d.setObject("QelWTDepartmentCode", "0101"));
    const std::vector<std::pair<std::string, ns::Value>> change = {
        {"qelAccountGroups", "new"}, {"qelLatestUsedAccount", "new"}, {"QelWTDepartmentCode", ns::Value()}};
    auto held = [](const ns::UserDefaults& defaults) {
        return std::vector<std::string>{defaults.stringForKey("qelAccountGroups"),
                                        defaults.stringForKey("qelLatestUsedAccount"),
                                        defaults.stringForKey("QelWTDepartmentCode")};
    };
    {
        testsupport::RefuseOneWrite refused("prefs.plist", 1);
        EXPECT_FALSE(d.setObjectsOrKeep(change));
    }
    const std::vector<std::string> before{"old", "", "0101"};
    EXPECT_EQ(held(d), before);
    EXPECT_TRUE(d.setObject("QelWTTimeoutValue", 5));
    EXPECT_EQ(held(ns::UserDefaults(path)), before);

    EXPECT_TRUE(d.setObjectsOrKeep(change));
    EXPECT_EQ(held(ns::UserDefaults(path)), (std::vector<std::string>{"new", "new", ""}));
}

}  // namespace
