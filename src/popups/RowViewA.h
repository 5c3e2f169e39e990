#pragma once
// One result row of the stock search: text cells drawn in the columns' fonts and colours, and image-button
// cells (the favourite star) as buttons the row keeps, tagged 100 + k for its k-th such cell.
#include <memory>
#include <string>
#include <vector>

#include "graphics/color.h"
#include "ui/UIB.h"

class AidImgBtn;
class RowViewA;

// One column of the result list.
struct SearchColumn {
    std::string title;
    int width = 0;
    char align = 'L';  // 'L' left, 'C' centre, 'R' right
    int size = 16;     // font size
};

// One cell: a text cell is {text} with its colour; an image-button cell is {image file name, "w*h",
// "columns*rows*shown column"} and its file name holds ".png".
struct SearchCell {
    std::vector<std::string> parts;
    cg::Color color = 0;
    bool isImage() const { return !parts.empty() && parts[0].find(".png") != std::string::npos; }
};
using SearchRow = std::vector<SearchCell>;

class RowViewADelegate {
public:
    virtual ~RowViewADelegate() = default;
    virtual void OnRowViewASelected(RowViewA& row) = 0;
    virtual void OnRowViewABtnClick(RowViewA& row, AidImgBtn& btn) = 0;
};

class RowViewA : public UIB {
public:
    static constexpr int kButtonTagBase = 100;
    static constexpr cg::Color kSeparator = 0x16ffffff;

    explicit RowViewA(const cg::Rect& frame);

    std::shared_ptr<const std::vector<SearchColumn>> rowConfig;
    std::shared_ptr<const SearchRow> rowData;
    void setRowData(std::shared_ptr<const SearchRow> row) { rowData = std::move(row); }
    void setRowConfig(std::shared_ptr<const std::vector<SearchColumn>> config) { rowConfig = std::move(config); }

    // Makes the row's buttons that are missing and shows each in its cell's state, then redraws.
    void Refresh();
    bool hasContent() const;
    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    // The row's button was tapped: tells the owner and answers 1 (the star steps to its next look).
    int OnItemBtnClick(UIB* btn);
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
};
