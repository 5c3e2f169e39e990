#include "foundation/private_files.h"

#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace ns {

namespace {

std::string preferencesFolder() { return std::filesystem::path(UserDefaults::standardPath()).parent_path().string(); }

}  // namespace

bool writePrivateDocument(std::string_view name, const Data& bytes) {
    return ensureDocumentsFolder() && writeFileAtomically(documentPath(name), bytes, 0600);
}

bool writePrivatePropertyList(std::string_view name, const Value& v) {
    auto bytes = dataFromPropertyList(v);
    return bytes && writePrivateDocument(name, *bytes);
}

size_t removeStoreLeftovers() { return removeWriteLeftovers(documentsPath()) + removeWriteLeftovers(preferencesFolder()); }

std::string snapshotsFolder() { return documentPath("snapshots"); }

std::vector<std::string> snapshots() {
    std::error_code ec;
    std::vector<std::string> pictures;
    for (std::filesystem::directory_iterator it(snapshotsFolder(), ec), end; !ec && it != end; it.increment(ec))
        pictures.push_back(it->path().string());
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

std::vector<std::string> removeSnapshots() {
    std::vector<std::string> stayed;
    for (const std::string& picture : snapshots())
        if (!removeStoredFile(picture)) stayed.push_back(picture);
    return stayed;
}

namespace {

// The mark's names: its own, and a second where something else (a folder) stands at the first.
std::vector<std::string> markNames(std::string_view mark) { return {std::string(mark), std::string(mark) + ".1"}; }

bool isRegularFile(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool markWipeBegun(std::string_view mark) {
    if (!ensureDocumentsFolder()) return false;
    for (const std::string& name : markNames(mark)) {
        const std::string path = documentPath(name);
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;  // a folder stands at this name
        // Empty: a full disk still takes it.
        const int fd = beforeStoreOperation("mark " + name) ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
        if (fd < 0) continue;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced && syncFolder(documentsPath());
    }
    return false;
}

bool wipeBegun(std::string_view mark) {
    const std::vector<std::string> names = markNames(mark);
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return isRegularFile(documentPath(name)); });
}

bool markWipeFinished(std::string_view mark) {
    // What was removed stays removed after a power cut before the mark goes: else the next start would find the
    // mark gone and the data back.
    if (!syncFolder(documentsPath()) || !syncFolder(preferencesFolder()) || !syncFolder(snapshotsFolder())) return false;
    bool gone = true;
    for (const std::string& name : markNames(mark))
        if (isRegularFile(documentPath(name))) gone = removeStoredFile(documentPath(name)) && gone;
    return gone && syncFolder(documentsPath());
}

}  // namespace ns
