// The main of every test program. Each test process keeps the files the platform writes by default
// (Documents, user defaults) in a folder of its own under the test folder, removed at the end: tests that
// run side by side never share them, and nothing lands in the user's own data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // ctest names the test folder; a program run by hand uses the build's, never the working folder.
    setenv("QEL_TEST_TMP", QEL_BUILD_DIR "/test-tmp", 0);
    const std::string home = std::string(std::getenv("QEL_TEST_TMP")) + "/process-" + std::to_string(getpid());
    setenv("QEL_DOCUMENTS", (home + "/Documents").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
