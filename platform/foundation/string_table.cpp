/*
 * Looks up display texts in tables that are read on first use and kept in a static map behind a
 * mutex.
 */
#include "foundation/string_table.h"

#include <map>
#include <mutex>

#include "foundation/paths.h"
#include "foundation/plist.h"

namespace ns {

std::string localizedString(std::string_view key, std::string_view table, std::string_view value) {
    static std::mutex mutex;
    static std::map<std::string, Ref<Dictionary>, std::less<>> tables;  // by file path

    std::string path = bundleResourcePath(std::string(table) + ".strings");
    Ref<Dictionary> texts;
    {
        std::lock_guard lock(mutex);
        auto it = tables.find(path);
        // A path that yields no dictionary is stored as a null Ref, so later calls skip the read
        // and go straight to the fallback.
        if (it == tables.end()) it = tables.emplace(path, readPropertyList(path).dictionary()).first;
        texts = it->second;
    }
    if (texts) {
        // Held in a variable because string() is deleted on temporaries.
        Value text = texts->objectForKey(key);
        if (text.string()) return *text.string();
    }
    return std::string(value.empty() ? key : value);
}

}  // namespace ns
