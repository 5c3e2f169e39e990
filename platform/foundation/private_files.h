#pragma once
// Files that hold passwords: written through a temporary file and a rename, with mode 0600, into the
// Documents folder, which is created (or narrowed) to mode 0700 first.
#include <string_view>

#include "foundation/data.h"
#include "foundation/value.h"

namespace ns {

// name is relative to the Documents folder.
bool writePrivateDocument(std::string_view name, const Data& bytes);
bool writePrivatePropertyList(std::string_view name, const Value& v);

// Removes what writes cut short left beside the stores (the Documents folder's and the user defaults'):
// copies of phone passwords, verification codes and the service login. Answers how many files went.
size_t removeStoreLeftovers();

}  // namespace ns
