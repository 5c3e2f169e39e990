#pragma once
// Scratch folders and bundles of the running test. Every test program is built with QEL_SOURCE_DIR, the
// source tree, whose resources hold the application's bundle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace testsupport {

// A fresh folder of the running test under the test folder (QEL_TEST_TMP, else /tmp):
// <area>/<suite>.<test>. Test programs running side by side never share one, nor copies of one program run by
// hand (each has a test folder of its own, test_main.cpp).
inline std::string scratchFolder(const std::string& area) {
    const char* base = std::getenv("QEL_TEST_TMP");
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string(base ? base : "/tmp") + "/" + area + "/" + info->test_suite_name() + "." +
                            info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// The application's own resource folder in the source tree.
inline std::string bundleSource() { return std::string(QEL_SOURCE_DIR) + "/resources/res_FuturesHalvora"; }

// The application's bundle (its string tables and resource folder) copied to <root>/bundle but for the
// files named in `leaveOut`; answers the copy's resource folder.
inline std::string copyBundle(const std::string& root, std::initializer_list<const char*> leaveOut = {}) {
    namespace fs = std::filesystem;
    const std::string src = bundleSource(), res = root + "/bundle/res_FuturesHalvora";
    fs::create_directories(res);
    auto kept = [&leaveOut](const fs::path& file) {
        for (const char* name : leaveOut)
            if (file.filename() == name) return false;
        return true;
    };
    for (auto& e : fs::directory_iterator(fs::path(src).parent_path()))
        if (e.path().extension() == ".strings" && kept(e.path()))
            fs::copy_file(e.path(), root + "/bundle/" + e.path().filename().string());
    for (auto& e : fs::recursive_directory_iterator(src)) {
        const std::string to = res + "/" + fs::relative(e.path(), src).string();
        if (e.is_directory()) {
            fs::create_directories(to);
            continue;
        }
        if (kept(e.path())) fs::copy_file(e.path(), to);
    }
    return res;
}

}  // namespace testsupport
