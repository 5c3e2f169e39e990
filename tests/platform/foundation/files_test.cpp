#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/string_table.h"
#include "scratch.h"

namespace {

unsigned modeOf(const std::filesystem::path& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

TEST(Files, PasswordFilesAreOwnerOnly) {
    testutil::ScratchDocuments docs;
    auto folder = docs.root / "Documents";
    auto accounts = ns::Array::create({"13800138000", "secret", "券商"});
    ASSERT_TRUE(ns::writePrivatePropertyList("mobileaccount.qel", accounts));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "mobileaccount.qel"), 0600u);
    EXPECT_EQ(ns::readPropertyList((folder / "mobileaccount.qel").string()), ns::Value(accounts));

    // An existing, wider folder is narrowed; a rewrite keeps the file private.
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(ns::writePrivateDocument("mobileaccount.qel", ns::dataFrom("x")));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "mobileaccount.qel"), 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(Files, StringTableAnswersTheKeyWhenMissing) {
    auto root = testutil::scratchFolder();
    ns::setBundlePath(root.string());
    auto table = ns::Dictionary::create({{"StreamSocketReadTimeoutError", "读超时"}, {"确 定", "OK"}});
    ASSERT_TRUE(ns::writePropertyList(table, (root / "StreamSocket.strings").string()));
    ASSERT_TRUE(ns::writePropertyList(table, (root / "Localizable.strings").string()));

    EXPECT_EQ(ns::localizedString("StreamSocketReadTimeoutError", "StreamSocket", "Read operation timed out"), "读超时");
    EXPECT_EQ(ns::localizedString("StreamSocketWriteTimeoutError", "StreamSocket", "Write operation timed out"),
              "Write operation timed out");
    EXPECT_EQ(ns::localizedString("确 定"), "OK");
    EXPECT_EQ(ns::localizedString("不再提示"), "不再提示");
    EXPECT_EQ(ns::localizedString("提示", "NoSuchTable"), "提示");
    ns::setBundlePath("");
}

}  // namespace
