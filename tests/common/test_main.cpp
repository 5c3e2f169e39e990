// The main of every test program. Each test process keeps the files the platform writes by default
// (Documents, user defaults) in a folder of its own under the test folder, removed at the end: tests that
// run side by side never share them, and nothing lands in the user's own data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_THREAD__)
// The text stack (pango, fontconfig, cairo, glib) is not built for ThreadSanitizer: pango starts threads of
// its own that hand fonts over through glib's locks, which the sanitizer cannot see, so every font would be
// a race. Its calls are not watched; the code of this project still is, on every thread.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libfontconfig.so\n"
           "called_from_lib:libcairo.so\n"
           "called_from_lib:libpango-1.0.so\n"
           "called_from_lib:libpangoft2-1.0.so\n"
           "called_from_lib:libpangocairo-1.0.so\n"
           "called_from_lib:libharfbuzz.so\n"
           "called_from_lib:libfreetype.so\n";
}
#endif

int main(int argc, char** argv) {
    // ctest names the test folder, one test at a time. A program run by hand has one of its own under the build's
    // (never the working folder): copies of it side by side never share a test's scratch folder. It goes when
    // every test passed, and stays to be looked into when one failed.
    const std::string pid = std::to_string(getpid());
    std::string byHand;
    if (!std::getenv("QEL_TEST_TMP")) {
        byHand = QEL_BUILD_DIR "/test-tmp/by-hand-" + pid;
        setenv("QEL_TEST_TMP", byHand.c_str(), 1);
    }
    const std::string home = std::string(std::getenv("QEL_TEST_TMP")) + "/process-" + pid;
    setenv("QEL_DOCUMENTS", (home + "/Documents").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (!byHand.empty()) {
        if (result == 0) std::filesystem::remove_all(byHand, ignored);
        else std::fprintf(stderr, "scratch files of this run: %s\n", byHand.c_str());
    }
    return result;
}
