#pragma once
// The stock search popup: a keypad panel (digit and letter keypads of 28 reusable keys, and a text field
// for the system keyboard) beside a result panel listing the best 50 instruments of the code tables.
// Searches run 0.3 s after the last input. Tapping a row opens the instrument's detail page once the
// cursor has moved to it; tapping a row's star adds the instrument to the favourites or removes it.
#include <memory>
#include <string>
#include <vector>

#include "popups/RowViewA.h"
#include "popups/StockSearch.h"
#include "ui/POPCtrlB.h"
#include "uikit/scroll_view.h"
#include "uikit/text_field.h"

class AidImgBtn;

class SeachStockPOPCtrl : public POPCtrlB, public ui::TextFieldDelegate, public RowViewADelegate {
public:
    static constexpr double kDebounce = 0.3;
    static constexpr double kCursorDuration = 0.3;
    static constexpr const char* kCursorAnimation = "UpdateCursorPos";
    static constexpr uint32_t kTextColour = 0xff52ffff;
    static constexpr int kMaxFavourites = 100;

    SeachStockPOPCtrl();

    int inputTime = 0;  // searches scheduled and not yet run
    ns::Ref<UIB> LeftView;
    ns::Ref<UIB> RightView;
    ns::Ref<UIB> ResultTable;
    ns::Ref<UIB> rowCursor;
    std::vector<std::string> Numbers;
    std::vector<std::string> Letters;
    ns::Ref<ui::TextField> theUITextField;
    int KeyBoardType = 1;  // 1 digits, 2 letters
    int SelectIndex = -1;
    std::string fscode;  // market + code of the selected row
    ns::Ref<ui::ScrollView> RightViewScroll;
    std::shared_ptr<const std::vector<SearchColumn>> ListHead;
    std::vector<std::shared_ptr<const SearchRow>> ListData;
    int ListItemHeight = 42;
    bool autoGo = false;

    void loadView() override;
    void CreateBtns();
    void CreateList();
    void UpdateCursorPos(ui::ScrollView* scroll);
    // 0 opens the selected instrument, 1 toggles it as a favourite.
    void DetialOperate(int n);
    void SeachCMD();
    int OnItemBtnClick(UIB* btn);
    void OnRowViewASelected(RowViewA& row) override;
    void OnRowViewABtnClick(RowViewA& row, AidImgBtn& btn) override;
    bool textFieldShouldBeginEditing(ui::TextField&) override { return true; }
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidChange(ui::TextField& field);
    bool UIB_drawRect(UIB& view, cg::Context& context) override;
    void animationFinished(const std::string& animationID, bool finished, void* context) override;
    void killObject() override;

    // The rows of ResultTable in order.
    std::vector<RowViewA*> rows() const;

private:
    // After an edit of the text: a search 0.3 s later, or an empty list at once.
    void textChanged();
    StockSearcher searcher_;
};
