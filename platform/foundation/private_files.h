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

}  // namespace ns
