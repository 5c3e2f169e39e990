#pragma once
// Column layouts of the table replies: which tags the server sends as columns, in which order and
// under which titles. The login reply carries those the login asks for in tag 1325; the table
// replies of the server use the same tags.
#include <string>
#include <utility>
#include <vector>

namespace sim::trade {

struct TableLayout {
    int function = 0;  // the table reply's number
    std::vector<std::pair<std::string, std::string>> columns;  // tag, title
};

const std::vector<TableLayout>& tableLayouts();
const TableLayout* findLayout(int function);

// One layout as a field value: "fn,k," then "tag=title:;" for each column.
std::string layoutText(const TableLayout& layout);

// The tables named by a 1325 value: a count, then the numbers, comma-separated. The count is
// believed only as far as numbers follow it.
std::vector<int> requestedTables(const std::string& value);

}  // namespace sim::trade
