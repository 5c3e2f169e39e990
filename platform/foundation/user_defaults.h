#pragma once
// User defaults: one property-list file of settings, written through at every change.
//
// Stored containers are copied on the way in and out, so changing a dictionary or array read from
// the defaults does not change the stored one behind the file's back.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/value.h"

namespace ns {

class UserDefaults {
public:
    // The file "<Documents>/../Library/Preferences/defaults.plist" (the Documents folder of paths.h).
    static UserDefaults& standard();
    // Forgets the standard instance; the next standard() reads the file again (tests that move
    // the Documents folder).
    static void resetStandard();
    static std::string standardPath();

    explicit UserDefaults(std::string path);  // reads the file if present

    Value objectForKey(std::string_view key) const;
    // Null removes the key. Values that cannot be stored in a property list are refused (false).
    bool setObject(std::string_view key, Value v);
    void removeObjectForKey(std::string_view key);
    // Removes the keys with one write of the file, so that none outlives another; false when the file did not take
    // it (the keys are gone from memory all the same).
    bool removeObjectsForKeys(const std::vector<std::string>& keys);
    // setObject for a change that is not to outlive a write the file did not take (a full disk): then the key
    // keeps its old value, in memory too, and the answer is false.
    bool setObjectOrKeep(std::string_view key, Value v);
    // The same for several keys in one write of the file: the file takes all of them or none, and when none, each
    // keeps its old value in memory too. Null removes a key.
    bool setObjectsOrKeep(const std::vector<std::pair<std::string, Value>>& values);

    std::string stringForKey(std::string_view key) const { return objectForKey(key).stringValue(); }
    int64_t integerForKey(std::string_view key) const { return objectForKey(key).longLongValue(); }
    double doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }
    float floatForKey(std::string_view key) const { return objectForKey(key).floatValue(); }
    bool boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }
    std::optional<Data> dataForKey(std::string_view key) const;
    Ref<Array> arrayForKey(std::string_view key) const { return objectForKey(key).array(); }
    Ref<Dictionary> dictionaryForKey(std::string_view key) const { return objectForKey(key).dictionary(); }

    // Writes the file now; every change already does, so this only reports whether the last write
    // reached the disk.
    bool synchronize();
    const std::string& path() const { return path_; }

private:
    bool flushLocked();
    mutable std::mutex mutex_;
    std::string path_;
    Ref<Dictionary> values_;
    bool dirty_ = false;
};

}  // namespace ns
