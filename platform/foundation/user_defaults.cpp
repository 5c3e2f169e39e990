/*
 * Keeps settings in one in-memory dictionary and writes the whole of it to a property-list file
 * after a change. Setters first check that a value can be serialized, then change the dictionary
 * and flush under the same lock. The dirty flag stays set until a write succeeds, so a failed one
 * is tried again at the next flush.
 */
#include "foundation/user_defaults.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/plist.h"

namespace ns {
namespace {

std::mutex g_standardMutex;
std::unique_ptr<UserDefaults> g_standard;

// Only dictionaries and arrays need copying here, as their Refs would share one mutable container
// with the caller.
Value copied(const Value& v) {
    if (auto d = v.dictionary()) return d->deepCopy();
    if (auto a = v.array()) return a->deepCopy();
    return v;
}

}  // namespace

std::string UserDefaults::standardPath() {
    // With Documents at "/a/Documents" this gives "/a/Library/Preferences/defaults.plist".
    return (std::filesystem::path(documentsPath()).parent_path() / "Library/Preferences/defaults.plist").string();
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(g_standardMutex);
    if (!g_standard) g_standard = std::make_unique<UserDefaults>(standardPath());
    return *g_standard;
}

// Destroys the instance, so references obtained from standard() before must not be used
// afterwards.
void UserDefaults::resetStandard() {
    std::lock_guard lock(g_standardMutex);
    g_standard.reset();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
    values_ = readPropertyList(path_).dictionary();
    if (values_) return;
    // A file that cannot be read is not overwritten by the first change: it holds the stored accounts.
    setAsideUnreadable(path_);
    // values_ is non-null from here on; the other methods use it without a test.
    values_ = Dictionary::create();
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return copied(values_->objectForKey(key));
}

bool UserDefaults::setObject(std::string_view key, Value v) {
    // Checked before anything changes, because one value that cannot be serialized would make
    // every later write of the whole dictionary fail.
    if (!v.isNull() && !dataFromPropertyList(v)) return false;
    std::lock_guard lock(mutex_);
    values_->setObject(key, copied(v));
    dirty_ = true;
    // On failure the new value stays in memory, unlike in setObjectOrKeep.
    return flushLocked();
}

bool UserDefaults::setObjectOrKeep(std::string_view key, Value v) {
    return setObjectsOrKeep({{std::string(key), std::move(v)}});
}

bool UserDefaults::setObjectsOrKeep(const std::vector<std::pair<std::string, Value>>& values) {
    for (const auto& [key, v] : values)
        if (!v.isNull() && !dataFromPropertyList(v)) return false;
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, Value>> before;
    for (const auto& [key, v] : values) {
        // A missing key is recorded as null, and setting null in the undo loop removes it again.
        // With "a" at 1 and given as 2 and then 3, before holds 1 and 2; undoing sets 2, then 1.
        before.emplace_back(key, values_->objectForKey(key));
        values_->setObject(key, copied(v));
    }
    dirty_ = true;
    if (flushLocked()) return true;
    // Undone in the reverse order: a key given twice gets back the value it had before the first.
    for (auto it = before.rbegin(); it != before.rend(); ++it) values_->setObject(it->first, it->second);
    return false;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!values_->contains(key)) return;
    values_->removeObjectForKey(key);
    dirty_ = true;
    flushLocked();
}

bool UserDefaults::removeObjectsForKeys(const std::vector<std::string>& keys) {
    std::lock_guard lock(mutex_);
    for (const std::string& key : keys) {
        if (!values_->contains(key)) continue;
        values_->removeObjectForKey(key);
        dirty_ = true;
    }
    // When none of the keys was present this writes nothing, unless an earlier change still waits
    // for the disk.
    return flushLocked();
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (auto d = v.data()) return *d;
    return std::nullopt;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return flushLocked();
}

// The caller must hold mutex_, which is not recursive, so this does not lock it.
bool UserDefaults::flushLocked() {
    if (!dirty_) return true;
    // The defaults hold stored accounts and verification codes: owner-only folder and file.
    std::error_code ec;
    auto folder = std::filesystem::path(path_).parent_path();
    // The error code keeps this from throwing; if the folder is missing, the write below fails and
    // reports it.
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    auto bytes = dataFromPropertyList(Value(values_));
    if (!bytes || !writeFileAtomically(path_, *bytes, 0600)) {
        // This message names only the file; the full path goes to DebugLog.
        Log("UserDefaults: cannot write %s", fileNameOf(path_).c_str());
        DebugLog("(%s)", path_.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace ns
