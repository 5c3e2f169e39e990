#include "foundation/private_files.h"

#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/user_defaults.h"

#include <filesystem>

namespace ns {

bool writePrivateDocument(std::string_view name, const Data& bytes) {
    return ensureDocumentsFolder() && writeFileAtomically(documentPath(name), bytes, 0600);
}

bool writePrivatePropertyList(std::string_view name, const Value& v) {
    auto bytes = dataFromPropertyList(v);
    return bytes && writePrivateDocument(name, *bytes);
}

size_t removeStoreLeftovers() {
    return removeWriteLeftovers(documentsPath()) +
           removeWriteLeftovers(std::filesystem::path(UserDefaults::standardPath()).parent_path().string());
}

}  // namespace ns
