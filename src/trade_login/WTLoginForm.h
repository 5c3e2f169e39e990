#pragma once
// What the two login forms (saved account, new account) share: the geometry of their rows, the drop-down
// fields and the string lists they open, the check-code rows of each login type, and the check-code values
// of login request 11100.
#include <optional>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/value.h"
#include "graphics/font.h"
#include "graphics/geometry.h"
#include "uikit/popover.h"

class WTTableViewPopoverController;
class WTTableViewPopoverDelegate;
class WTTextField;
class WTTextFieldDelegate;
namespace ui {
class View;
class Label;
class TextField;
}  // namespace ui

namespace wtlogin {

// Rows: a label at x 80, 120 wide, its field at x 210, 230 wide, both 30 high, 10 points apart, the first
// at y 35; the random check code at x 450.
inline constexpr double kRowTop = 35, kRowHeight = 30, kLineSpace = 10, kLabelX = 80, kLabelWidth = 120,
                        kFieldX = 210, kFieldWidth = 230, kRandomCodeX = 450, kRandomCodeWidth = 120;
// 21 points: the row height divided by 4 in whole numbers, times 3.
inline double RowFontSize() { return double(int(kRowHeight) / 4 * 3); }

// A field with only its right (drop-down) button.
ns::Ref<WTTextField> DropDownField(const cg::Rect& frame, const cg::FontRef& font,
                                   ns::Weak<WTTextFieldDelegate> delegate);
// Moves the view to 10 points below `above`; x, width and height stay.
void PlaceBelow(ui::View& view, const ui::View& above);

// A string list in a popover as wide as its field and 180 high.
struct StringList {
    ns::Ref<WTTableViewPopoverController> list;
    ns::Ref<ui::PopoverController> popover;
};
StringList MakeStringList(double width, ns::Weak<WTTableViewPopoverDelegate> delegate);
// Opens the list under the field (arrow up) or anywhere (any arrow).
void OpenStringList(const StringList& list, ui::View& field, unsigned arrows);
void CloseStringList(const StringList& list, bool animated);

// The check-code rows of a login form and what they are placed under.
struct CheckCodeRows {
    ui::View* password;             // the password field, the last row every form has
    ui::View* typeLabel;            // "校验类型：" / "验证类型："
    ui::View* typeField;
    ui::View* codeLabel;
    ui::View* codeField;
    ui::Label* randomCode;          // the local code beside the code field
    ui::View* button;               // the login button, under the last row shown
};
// Shows and places the rows for the login type: 1 none; 2 and 3 the code; 4 the kind, then the code, and
// for kind 0 the local random code `randomCode` beside it. Other types leave the rows as they are.
void LayoutCheckCodeRows(const CheckCodeRows& rows, int loginType, int checkCodeType, const std::string& randomCode);
// The configured kinds into the list; the first becomes the choice (its title in the field, its id in
// `checkCodeType`).
void ConfigureCheckCodeKinds(const StringList& list, ui::TextField& field, int& checkCodeType);
// The kind titled so becomes the choice; false when no kind is.
bool SelectCheckCodeKind(const std::string& title, ui::TextField& field, int& checkCodeType);

// The check-code kinds of the trade configuration ("title" and "id" each).
std::vector<std::string> CheckCodeTitles(const ns::Ref<ns::Array>& kinds);
// The "id" of the first kind titled so; none when no kind is.
std::optional<int> CheckCodeIdOf(const ns::Ref<ns::Array>& kinds, const std::string& title);

// Values of request 11100 for the check code: tag 1332 (the kind: "-1"; login type 4: "2" for kind id 1,
// "1" for any other) and tag 1324 (login types 2 to 4: the typed code in GB18030, at most 99 bytes;
// otherwise "-1", which leaves both tags out).
std::string CheckCodeKindValue(int loginType, int checkCodeType);
std::string CheckCodeValue(int loginType, const std::string& typed);

}  // namespace wtlogin
