#pragma once
// The main bundle's string tables. A table is the file "<bundle>/<table>.strings" holding a
// property-list dictionary (XML or binary) of texts by key; it is read once per bundle folder.
#include <string>
#include <string_view>

namespace ns {

// The table's text for the key; when the table or the key is missing, `value` if it is not empty,
// else the key itself.
std::string localizedString(std::string_view key, std::string_view table = "Localizable",
                            std::string_view value = "");

}  // namespace ns
