#pragma once
// Reading the detail page's label/value tables as a user does: the text beside a label.
#include <string>

#include "ui/AidTable.h"

namespace detailtest {

// The text of the value cell after the cell whose text is `label` ("text|0xcolour|align" cells).
inline std::string valueBeside(const AidTable& table, const std::string& label) {
    if (!table.DataPoolB) return "(no rows)";
    const auto& cells = *table.DataPoolB;
    auto text = [](const std::string& cell) { return cell.substr(0, cell.find('|')); };
    for (size_t i = 0; i + 1 < cells.size(); ++i)
        if (text(cells[i]) == label) return text(cells[i + 1]);
    return "(no " + label + ")";
}

}  // namespace detailtest
