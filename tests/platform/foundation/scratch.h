#pragma once
// A fresh scratch folder per test under $QEL_TEST_TMP, with Documents pointed into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/scratch.h"
#include "foundation/paths.h"

namespace testutil {

inline std::filesystem::path scratchFolder() { return testsupport::scratchFolder("foundation"); }

struct ScratchDocuments {
    std::filesystem::path root = scratchFolder();
    ScratchDocuments() { ns::setDocumentsPath((root / "Documents").string()); }
    ~ScratchDocuments() { ns::setDocumentsPath(""); }
};

}  // namespace testutil
