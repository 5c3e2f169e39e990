#pragma once
// The surroundings of the application in a test: the running test's scratch folder with a Documents folder
// and a copy of the bundle made the process's, fresh user defaults and no proxy; and the way back for the
// next test of the process.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "common/scratch.h"
#include "foundation/paths.h"
#include "foundation/user_defaults.h"
#include "net/proxy.h"

namespace testsupport {

struct ScratchApp {
    std::string root;       // the scratch folder: Documents and bundle
    std::string resources;  // the bundle copy's resource folder
};

// The bundle is copied but for the files named in `leaveOut` (the test writes its own).
inline ScratchApp enterScratchApp(const std::string& area, std::initializer_list<const char*> leaveOut = {}) {
    cf::setProxyProvider(std::make_shared<cf::FixedProxyProvider>(std::nullopt));
    ScratchApp s;
    s.root = scratchFolder(area);
    std::filesystem::create_directories(s.root + "/Documents");
    s.resources = copyBundle(s.root, leaveOut);
    ns::setDocumentsPath(s.root + "/Documents");
    ns::setBundlePath(s.root + "/bundle");
    ns::UserDefaults::resetStandard();
    return s;
}

inline void leaveScratchApp() {
    ns::setDocumentsPath("");
    ns::setBundlePath("");
    ns::UserDefaults::resetStandard();
    cf::setProxyProvider(nullptr);
}

}  // namespace testsupport
