#pragma once
// What a quote list shows, as data: its columns (copied from the "Config.xml" list columns by head type, plus
// the columns the list adds itself) and its rows (one cell per column, built from one quote record).
//
// The list, its table and the rows share one column set and one row list by reference: the table writes the
// sort marks into the columns, the rows read them to draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/value.h"

class StockBasicInf;

// One table column. Every value is the text of the configuration attribute, as the table reads them.
struct ColumnRecord {
    std::string listType;  // the head types that use the column ("COMM": every list)
    std::string title;     // shown in the head; also chooses the cell builder
    std::string order = "0";   // sort number sent to the server; "0": not sortable
    std::string statu = "0";   // "0" not the sort column, "1" descending, "2" ascending
    std::string showLR;        // part of the table: "L" left, "C" middle (scrolls sideways), "R" right
    std::string align;         // "L", "C" or "R"
    std::string width = "0";   // points
    int size = 0;              // font size of the cells (16 for configured columns; 0 when not set)

    static ColumnRecord fromConfig(const ns::Dictionary& item);
    int orderNumber() const;
    int statuNumber() const;
    int widthNumber() const;
    void setOrder(int n) { order = std::to_string(n); }
    void setStatu(int n) { statu = std::to_string(n); }
};
using Columns = std::vector<ColumnRecord>;
using ColumnsRef = std::shared_ptr<Columns>;

// One cell of a row. A text cell carries its text, colour and column title; an image cell an image file of
// the bundle folder, its declared size "w*h", a small number (the cells of a status strip, or a flag) and its
// tag (the row command of a button, the view tag of a status icon). Which one it is follows from the text:
// an image name contains ".png"; a text holding "$" is drawn as nothing.
struct RowCell {
    std::string text;
    uint32_t color = 0;  // ARGB, text cells
    std::string size;    // "w*h", image cells
    std::string flag;    // "1" for text cells
    std::string tag;

    static RowCell Text(std::string text, uint32_t color, const std::string& title);
    static RowCell Image(std::string file, std::string size, std::string flag, std::string tag);
    bool isImage() const;
};
using Row = std::vector<RowCell>;
using RowRef = std::shared_ptr<const Row>;
using Rows = std::vector<RowRef>;
using RowsRef = std::shared_ptr<Rows>;

// The list kinds and list numbers the columns and the reference price depend on.
namespace ListKind {
inline constexpr int Market = 0;
inline constexpr int Futures = 1;
inline constexpr int Fund = 2;
inline constexpr int Local = 3;
}  // namespace ListKind
namespace ListNumber {
inline constexpr int Members = 105;     // rows carry the number of their constituent list
inline constexpr int Recent = 106;      // recently viewed codes
inline constexpr int Favourites = 107;  // the user's own list
inline constexpr int OpenFunds = 2300;
inline constexpr int MoneyFunds = 2301;
}  // namespace ListNumber

// The head type of local lists, and the one whose columns they show.
inline constexpr const char* kLocalHeadType = "CMDC";
inline constexpr const char* kMemberHeadType = "CMDH";

// Row commands of the button cells.
namespace RowCommand {
inline constexpr const char* Move = "101";
inline constexpr const char* Members = "102";
inline constexpr const char* Details = "103";
inline constexpr const char* Delete = "104";
}  // namespace RowCommand
inline constexpr const char* kStatusIconTag = "100";

// The columns of a list of head type `headType` on list number `market`, from the configured columns in file
// order: each column whose "listType" holds the head type or is "COMM" ("委比" left out on the lists 101, 102
// and 17); a local list takes the columns of "CMDH" and, in edit mode, sorts on none of them and gets the
// delete and move columns before its last; the list 105 gets the constituent column before its last two.
// With fewer than two configured columns the added columns go at the end.
Columns CreateColumns(const ns::Array* config, const std::string& headType, int market, bool editMode);

// One row of cells for a record, one per column that has a cell builder (a column without one adds no cell).
// The change of a price is measured against the previous close; on a futures list against the previous
// settlement when there is one; on the open-end fund list (2300) against a net value of 1.
class RowBuilder {
public:
    RowBuilder(const Columns& columns, int reqType, int market);
    Row build(const StockBasicInf& s) const;

    // The prices a change is measured against.
    struct References {
        int32_t change;  // of "涨幅": all three rules
        int32_t diff;    // of "涨跌": the futures rule, else the previous close
    };
    using Cell = RowCell (*)(const StockBasicInf&, const References&, const std::string& title);
    // The builder of a column title; null for a title without one.
    static Cell cellOf(const std::string& title);

private:
    struct Column {
        Cell cell;
        std::string title;
    };
    std::vector<Column> cells_;
    int reqType_, market_;
};
