#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "common/cut_writes.h"
#include "foundation/log.h"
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

// Unreadable bytes are set aside once: the same bytes again find their copy, but bytes of the same length that
// differ get a copy of their own. A copy that cannot be removed stays and is named, and the others still go.
TEST(Files, UnreadableBytesGetACopyOfTheirOwnAndAStuckCopyLeavesTheOthersToGo) {
    testutil::ScratchDocuments docs;
    std::filesystem::create_directories(docs.root / "Documents");
    const std::string store = (docs.root / "Documents" / "mobileaccount.qel").string();
    auto write = [&](const std::string& bytes) { std::ofstream(store, std::ios::binary) << bytes; };
    write("13800138000 aaaa");
    const std::string first = ns::setAsideUnreadable(store, true);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ns::setAsideUnreadable(store, true), first);  // the same bytes: kept already
    write("13800138000 bbbb");                                // the same length, other bytes
    const std::string second = ns::setAsideUnreadable(store, true);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(testsupport::readText(second), "13800138000 bbbb");
    EXPECT_EQ(ns::setAsideCopies(store).size(), 2u);

    // The first copy cannot be removed (a folder stands in its place): the second goes all the same.
    std::filesystem::remove(first);
    std::filesystem::create_directories(first + "/in-use");
    EXPECT_FALSE(ns::removeSetAside(store));
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::exists(first));
}

// The wipe's mark takes its second name where a folder stands at its first; the wipe counts as begun by either, and
// finishing it removes whichever stands.
TEST(Files, TheWipesMarkTakesItsSecondNameWhereAFolderStands) {
    testutil::ScratchDocuments docs;
    const auto documents = docs.root / "Documents";
    std::filesystem::create_directories(documents / "wipe.mark" / "in-use");
    EXPECT_FALSE(ns::wipeBegun("wipe.mark"));
    ASSERT_TRUE(ns::markWipeBegun("wipe.mark"));
    EXPECT_TRUE(std::filesystem::is_regular_file(documents / "wipe.mark.1"));
    EXPECT_TRUE(ns::wipeBegun("wipe.mark"));
    ASSERT_TRUE(ns::markWipeFinished("wipe.mark"));
    EXPECT_FALSE(ns::wipeBegun("wipe.mark"));
    EXPECT_TRUE(std::filesystem::is_directory(documents / "wipe.mark"));
    // A disk that makes no new file: no mark, at either name.
    std::filesystem::remove_all(documents / "wipe.mark");
    ns::setStoreRefusal([](const std::string& what) { return what.rfind("mark ", 0) == 0; });
    EXPECT_FALSE(ns::markWipeBegun("wipe.mark"));
    ns::setStoreRefusal(nullptr);
    EXPECT_FALSE(ns::wipeBegun("wipe.mark"));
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

// The stores' own lines in the operator's log name the file, never its folder: the data folder's path holds the
// login name of the machine's user. The developer's trace has the path. Each line: leftovers swept, an
// unreadable store set aside, and the user defaults that a full disk did not take.
TEST(Files, TheReleaseLogNamesAStoreWithoutItsFolder) {
    testutil::ScratchDocuments docs;
    const auto documents = docs.root / "Documents";
    const auto preferences = std::filesystem::path(ns::UserDefaults::standardPath()).parent_path();
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(preferences);
    auto logged = [&](bool trace) {
        const bool was = ns::debugLogEnabled();
        ns::setDebugLogEnabled(trace);
        std::string lines;
        ns::setLogObserver([&](const std::string& l) { lines += l + "\n"; });
        std::ofstream(documents / "mobileaccount.qel.tmp-a1B2c3") << "x";
        std::ofstream(preferences / "defaults.plist") << "not a property list";
        ns::removeStoreLeftovers();
        ns::UserDefaults defaults(ns::UserDefaults::standardPath());  // sets the unreadable file aside
        {
            testsupport::CutWrites full(0);
            defaults.setObject("qelAccountGroups", "13800138000");
        }
        ns::setLogObserver(nullptr);
        ns::setDebugLogEnabled(was);
        std::filesystem::remove_all(preferences);
        std::filesystem::create_directories(preferences);
        return lines;
    };
    const std::string release = logged(false);
    EXPECT_EQ(release,
              "1 temporary files left by interrupted writes removed from Documents\n"
              "defaults.plist cannot be read whole: it is kept as defaults.plist.unreadable\n"
              "UserDefaults: cannot write defaults.plist\n");
    EXPECT_EQ(release.find(docs.root.string()), std::string::npos);
    EXPECT_NE(logged(true).find((preferences / "defaults.plist").string()), std::string::npos);
    EXPECT_EQ(ns::fileNameOf("/home/someone/.local/share/qel/Documents/"), "Documents");
    EXPECT_EQ(ns::fileNameOf("defaults.plist"), "defaults.plist");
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
