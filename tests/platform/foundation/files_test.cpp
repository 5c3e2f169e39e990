#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/private_files.h"
#include "foundation/string_table.h"
#include "foundation/user_defaults.h"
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

// A write killed before its rename leaves "<store>.tmp-XXXXXX" beside the store, with what the store holds. The
// sweep takes those from the Documents folder and the user defaults' folder, and nothing else: not the stores,
// not names that only look alike, not folders.
TEST(Files, LeftoversOfCutWritesAreRemovedAndNothingElse) {
    testutil::ScratchDocuments docs;
    const auto documents = docs.root / "Documents";
    const auto preferences = std::filesystem::path(ns::UserDefaults::standardPath()).parent_path();
    ASSERT_EQ(preferences, docs.root / "Library/Preferences");
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(preferences);
    auto make = [](const std::filesystem::path& p) { std::ofstream(p) << "13800138000 secret"; };
    const std::vector<std::filesystem::path> left = {
        documents / "mobileaccount.qel.tmp-a1B2c3", documents / "UserConfig1.stk.tmp-ZZZZZZ",
        preferences / "defaults.plist.tmp-000000"};
    const std::vector<std::filesystem::path> kept = {
        documents / "mobileaccount.qel",      documents / "notes.tmp-1",
        documents / "a.tmp-abcdefg",          documents / "a.tmp-abc-ef",
        documents / ".tmp-abcdef",            preferences / "defaults.plist"};
    for (const auto& p : left) make(p);
    for (const auto& p : kept) make(p);
    std::filesystem::create_directories(documents / "folder.tmp-abcdef");

    EXPECT_EQ(ns::removeStoreLeftovers(), left.size());
    for (const auto& p : left) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(std::filesystem::is_directory(documents / "folder.tmp-abcdef"));
    EXPECT_EQ(ns::removeStoreLeftovers(), 0u);
}

// A sweep while this process writes a store leaves that write's own temporary file alone: every write lands.
TEST(Files, ASweepSparesAWriteUnderWay) {
    testutil::ScratchDocuments docs;
    ASSERT_TRUE(ns::ensureDocumentsFolder());
    const ns::Data big(256 * 1024, 'x');
    std::atomic<bool> writing{true};
    int failed = 0;
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) failed += !ns::writePrivateDocument("mobileaccount.qel", big);
        writing = false;
    });
    while (writing) ns::removeStoreLeftovers();
    writer.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(ns::readFile((docs.root / "Documents/mobileaccount.qel").string())->size(), big.size());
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
