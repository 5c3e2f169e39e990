#pragma once
// The rows of a committed reference file of the indicator tests (fixtures/): each line split at blanks,
// with the "|" that group its columns and the "#" comment lines left out; "nan" reads as a value that is
// not a number.
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace charttest {

inline std::vector<std::vector<std::string>> referenceRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(CHART_FIXTURES) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<std::string> row;
        for (std::string w; ss >> w;)
            if (w != "|") row.push_back(w);
        rows.push_back(std::move(row));
    }
    return rows;
}

inline double referenceNumber(const std::string& s) {
    return s == "nan" ? std::numeric_limits<double>::quiet_NaN() : std::stod(s);
}

}  // namespace charttest
