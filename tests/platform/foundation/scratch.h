#pragma once
// A fresh scratch folder per test under $QEL_TEST_TMP, with Documents pointed into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/paths.h"

namespace testutil {

inline std::filesystem::path scratchFolder() {
    const char* base = std::getenv("QEL_TEST_TMP");
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp/qel-test") / "foundation" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct ScratchDocuments {
    std::filesystem::path root = scratchFolder();
    ScratchDocuments() { ns::setDocumentsPath((root / "Documents").string()); }
    ~ScratchDocuments() { ns::setDocumentsPath(""); }
};

}  // namespace testutil
