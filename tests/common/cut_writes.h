#pragma once
// A write cut half-way, as a full disk or a killed process leaves it: while a CutWrites lives, no write of this
// process reaches past `limit` bytes into a regular file. The write that crosses the limit comes back short,
// the next one fails (EFBIG). Pipes and terminals are not touched, so the test's own output still flows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/plist.h"

namespace testsupport {

class CutWrites {
public:
    explicit CutWrites(rlim_t limit = 100) {
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit would end the process otherwise
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit cut{limit, old_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
    }
    ~CutWrites() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    CutWrites(const CutWrites&) = delete;
    CutWrites& operator=(const CutWrites&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// While it lives, the disk refuses one write of the named file, the n-th from now (1: the next one), and takes every
// other: room for one write and not for the next, or the reverse.
class RefuseOneWrite {
public:
    RefuseOneWrite(const std::string& file, int n) {
        // The count is shared: the seam runs a copy of the function at each operation.
        ns::setStoreRefusal([what = "write " + file, n, seen = std::make_shared<int>(0)](const std::string& operation) {
            return operation == what && ++*seen == n;
        });
    }
    ~RefuseOneWrite() { ns::setStoreRefusal(nullptr); }
    RefuseOneWrite(const RefuseOneWrite&) = delete;
    RefuseOneWrite& operator=(const RefuseOneWrite&) = delete;
};

// The permission bits of a file (0600 for an owner-only one).
inline unsigned fileMode(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Temporary files a write of `path` left beside it.
inline std::vector<std::string> leftovers(const std::string& path) {
    std::vector<std::string> out;
    const auto file = std::filesystem::path(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

}  // namespace testsupport
