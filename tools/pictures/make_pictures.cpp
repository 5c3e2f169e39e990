// Draws the UI framework's screens and widgets with the bundle's images, and sheets of the drawing helpers'
// shapes, into PNG files for a person to look at. The tests check the behaviour; these pictures show the look.
// Usage: make-pictures <folder> [bundle folder, default the source tree's resources]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/image_kit.h"
#include "foundation/clock.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "host/headless_host.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "ui/AidImgBtn.h"
#include "ui/AidLoading.h"
#include "ui/AidSelectBtn.h"
#include "ui/AidTable.h"
#include "ui/AidTxtBtn.h"
#include "ui/AidTxtBtn01.h"
#include "ui/AidTxtBtn02.h"
#include "ui/AidTxtBtn03.h"
#include "ui/AimgView.h"
#include "ui/ArrowBtn.h"
#include "ui/BallBoxCtrl.h"
#include "ui/GroBtnDialog.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/LoadingCtrl.h"
#include "ui/MenuTreeCtrl.h"
#include "ui/SideBtn.h"
#include "ui/TextPOPCtrl.h"
#include "ui/UIImage.h"
#include "ui/VGroupTxtBtn.h"
#include "ui/WaitingCtrl.h"
#include "foundation/date.h"
#include "uikit/button.h"
#include "uikit/date_picker.h"
#include "uikit/popover.h"
#include "uikit/search_bar.h"
#include "uikit/segmented_control.h"
#include "uikit/table_view.h"
#include "uikit/table_view_controller.h"
#include "uikit/text_field.h"
#include "uikit/toolbar.h"
#include "uikit/window.h"

namespace {

// Ends in a slash because the scenes append bare file names to it.
const std::string kRes = "./res_FuturesHalvora/";

// Set once in main before the first screen runs; the scenes, grid and sheet all build their output
// paths from it.
std::string gOut;
// Goes from true to false in fail and is not set back, so one problem anywhere decides the exit
// status.
bool gOk = true;

// Records the problem and returns, so the remaining pictures are still drawn and one run reports
// every failure it meets.
void fail(const std::string& what) {
    std::fprintf(stderr, "make-pictures: %s\n", what.c_str());
    gOk = false;
}

// Stands in for the application's pages and buttons: a dark page, grey buttons with titles.
class Painter : public ns::Object, public UIBDelegate {
public:
    // One delegate serves two kinds of view, told apart by AppTitle: an empty title gives the page
    // gradient, any other text gives a grey button with that title centred.
    bool UIB_drawRect(UIB& v, cg::Context& c) override {
        cg::Rect b = v.bounds();
        if (v.AppTitle.empty()) {
            c.drawLinearGradient(cg::Gradient(0xFF1C2A3C, 0xFF05080C), {0, 0}, {0, b.height()}, 0);
            return true;
        }
        cg::Path p;
        DrawTool::CreateRectRoundedBtnPath(p, b, cg::Rect(6, 6, 6, 6));
        DrawTool::FPTCL(c, p, cg::Rect(0, 0, 0, b.height()), 0xFF9C9C9C, 0xFF5A5A5A, true, 0);
        c.setFillColor(cg::kWhite);
        // The text box starts 8 lower and is 8 shorter, so it still ends at the view's bottom
        // edge: in a 40-high button it spans 8 to 40.
        cg::drawText(c, v.AppTitle, cg::Rect(0, 8, b.width(), b.height() - 8), *cg::Font::boldSystemFont(16),
                     cg::LineBreakMode::Clip, cg::TextAlignment::Center);
        return true;
    }
};

// One screen: a portrait window on a manual clock with a dark page under the status bar.
class Scene {
public:
    Scene() {
        window->makeKeyAndVisible();
        page->setTheDelegate(painter);
        window->addSubview(page);
    }
    // Scene time moves through this call, so the sum of the advances before write picks the moment
    // shown: the tree menu is caught at 0.2 + 0.05 = 0.25 seconds.
    void advance(double seconds) { host.advance(seconds, 0.01); }
    // Takes the name without its extension and adds .png, unlike sheet, whose callers pass the
    // full file name. A failed write is printed and also recorded through fail.
    void write(const std::string& name) {
        std::string path = gOut + "/" + name + ".png";
        bool ok = host.writePNG(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        if (!ok) fail("cannot write " + path);
    }

    // Members are built in the order written and destroyed in reverse, so the window, painter and
    // page come after the host and let go before it. Keep the clock and host first when adding
    // members.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    host::HeadlessHost host{nullptr, clock};  // installs the clock before anything reads it
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    ns::Ref<Painter> painter = std::make_shared<Painter>();
    ns::Ref<UIB> page = std::make_shared<UIB>(cg::Rect(0, 20, 768, 1004));
};

// A bundle image a screen names, or a note that it is missing.
void need(bool found, const std::string& image) {
    if (!found) fail("the bundle has no usable " + image);
}

void textPopup() {
    Scene s;
    // Colour and size are set on the class rather than on a popup, and before the popup is made.
    // Being class-wide, they are not tied to the lifetime of this scene.
    POPCtrlB::SetBackColor(0xAA000000);
    POPCtrlB::SetSizeType(cg::Rect(0, 0, 420, 260));
    auto pop = std::make_shared<TextPOPCtrl>();
    pop->setTitle("网络异常");
    s.window->addSubview(pop->viewRef());
    pop->SetHorOrVer(cg::Rect(0, 70, 768, 854));
    pop->theTextView->setText("无可用网络，请检查您的网络是否正确！");
    for (const char* title : {"不再提示", "切换服务器"}) {
        auto b = std::make_shared<UIB>(cg::Rect(0, 196, 120, 40));
        // The title is what makes Painter draw a button here; left empty, this view would be
        // painted like the page.
        b->AppTitle = title;
        pop->AddBtn(s.painter, b);
    }
    pop->ActPlayForOpen();
    // The opening starts just above, so the picture shows the popup 0.35 seconds into it. A
    // shorter advance could catch it half open.
    s.advance(0.35);
    s.write("popup_text");
}

void busyIndicator() {
    Scene s;
    auto busy = std::make_shared<LoadingCtrl>();
    busy->bgsrc = kRes + "loadBG.png";
    busy->frsrc = kRes + "loadICON.png";
    // Both image paths have to be set before this call, and the checks below have to follow it,
    // because they read the image views that CreateWait leaves in loadfrIMG and loadbgIMG.
    busy->CreateWait(s.page.get(), 1);
    need(busy->loadfrIMG->image() != nullptr, busy->frsrc);
    need(busy->loadbgIMG->image() != nullptr, busy->bgsrc);
    s.advance(0.2);
    s.write("busy_indicator");
}

void startUpProgress() {
    Scene s;
    auto progress = std::make_shared<WaitingCtrlC>();
    progress->imgFile = kRes + "waitIconC.png";
    s.page->addSubview(progress->viewRef());
    progress->SetHorOrVer(s.page->bounds());
    // Checked only after the image path is set and the control is laid out; before that, a null
    // image would say nothing about the bundle.
    need(progress->loadIMG != nullptr, progress->imgFile);
    progress->UpdateProgress(0.55f);
    s.advance(0.85);
    s.write("progress_start_up");
}

void treeMenu() {
    Scene s;
    auto menu = std::make_shared<MenuTreeCtrl>();
    menu->selfWidth = 300;
    menu->BackColor = 0xFF23324A;
    menu->IconFile = kRes + "statu_02.png";
    auto data = ns::Array::create();
    // Each row names its parent in pid, and "0" marks the top level. Rows 2 and 3 hang under 1,
    // and rows 4 and 5 under 3, which gives three levels.
    auto add = [&](const std::string& id, const std::string& pid, const std::string& title) {
        data->addObject(ns::Dictionary::create({{"id", id}, {"pid", pid}, {"title", title}}));
    };
    add("1", "0", "沪深市场");
    add("2", "1", "沪深A股");
    add("3", "1", "板块类");
    add("4", "3", "行业板块");
    add("5", "3", "概念板块");
    // Ten more top-level rows, 6 to 15, make the menu long enough to scroll; the long title added
    // after them tests wrapping.
    for (int i = 6; i < 16; ++i) add(std::to_string(i), "0", "市场 " + std::to_string(i));
    add("16", "0", "一个很长很长的菜单标题需要换行显示");
    menu->MenuData = data;
    s.page->addSubview(menu->viewRef());
    menu->SetHorOrVer(cg::Rect(0, 0, 300, 600));
    need(menu->m_ItemIconBIT != nullptr, menu->IconFile);
    // Item 4 lies two levels down, under 3 and then 1, so showing it needs both parents open. The
    // scrolling below relies on those open parents.
    menu->OpenItem("4");
    s.advance(0.2);
    menu->ContentScroll->setContentOffset({0, 60});  // the open parents pinned at the top
    s.advance(0.05);
    s.write("tree_menu");
}

void smallViews() {
    Scene s;
    auto balls = std::make_shared<BallBoxCtrl>();
    s.page->addSubview(balls->viewRef());
    balls->SetHorOrVer(cg::Rect(0, 0, 768, 500));
    s.advance(0.2);
    auto pie = std::make_shared<AidLoading>(cg::Rect(100, 600, 120, 120));
    auto image = UIImageNamed(kRes + "loadBG.png");
    // need records a missing image but does not stop the scene, so setImage is then called with a
    // null image.
    need(image != nullptr, kRes + "loadBG.png");
    pie->setImage(image);
    pie->UpdateProgress(0.6f);
    s.page->addSubview(pie);
    auto tiles = std::make_shared<AimgView>(cg::Rect(300, 600, 300, 160));
    tiles->CreateImg(ns::bundleResourcePath(kRes + "statu_02.png"));
    s.page->addSubview(tiles);
    s.advance(0.01);
    s.write("small_views");
    // Comes after the picture is written and while the scene still exists; called earlier, it
    // could change what the picture shows.
    balls->killObject();
}

// A cols x rows grid of cw x ch cells, each one flat colour, for the image buttons. Returns the file's path.
std::string grid(const std::string& name, int cols, int rows, int cw, int ch, const std::vector<cg::Color>& colours) {
    // The image buttons take a file path, so their test images are written to disk first, in a
    // subfolder that keeps them apart from the finished pictures.
    const std::string folder = gOut + "/inputs";
    std::filesystem::create_directories(folder);
    bool ok = imagekit::write(folder, name, cols * cw, rows * ch, [&](cg::Context& c) {
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // Colours are used row by row and start again when they run out, so the list must
                // not be empty. In the 2 x 2 grid the lower right cell has i 1 and j 1, giving
                // index 1 * 2 + 1 = 3, the fourth colour.
                c.setFillColor(colours[size_t(j * cols + i) % colours.size()]);
                c.fillRect(cg::Rect(i * cw, j * ch, cw, ch));
            }
    });
    if (!ok) fail("cannot write " + folder + "/" + name);
    // The path is returned even when the write failed; the failure is already recorded, and the
    // button is then built on a file that may not exist.
    return folder + "/" + name;
}

void buttons() {
    Scene s;
    const cg::Rect at(0, 0, 120, 36);
    // Moves a view but keeps the size it was built with, so the buttons below can be created at 0,
    // 0. A 120-wide button placed at x 20 ends at 140, leaving 20 before the next one at 160.
    auto place = [&](const ns::Ref<UIB>& v, double x, double y) {
        cg::Rect f = v->frame();
        v->setFrame(cg::Rect(x, y, f.width(), f.height()));
        s.page->addSubview(v);
    };
    auto plain = AidTxtBtn::initWithFrame(at, std::string("确 定"));
    place(plain, 20, 20);
    auto pressed = AidTxtBtn::initWithFrame(at, std::string("已选中"));
    pressed->setIsSelected(true);
    place(pressed, 160, 20);
    auto flat = AidTxtBtn::initWithFrame(cg::Rect(0, 0, 65, 22), std::string("日K线"));
    flat->borderColor1 = flat->borderColor2 = 0;
    flat->fontColor1 = 0x88FFFFFF;
    flat->backColor1 = 0x33FFFFFF;
    flat->backColor2 = 0x16FFFFFF;
    flat->Conners = cg::Rect(5, 0, 0, 0);
    flat->FontSize = 14;
    // The fields above are changed after initWithFrame has already run, so ResetData has to come
    // after the last of them.
    flat->ResetData(std::nullopt);
    place(flat, 300, 26);
    place(AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(0, 0, 80, 32), std::string("确 定")), 20, 80);
    auto s01 = AidTxtBtn::initWithFrame<AidTxtBtn01>(cg::Rect(0, 0, 80, 32), std::string("取 消"));
    s01->setIsSelected(true);
    place(s01, 110, 80);
    place(AidTxtBtn::initWithFrame<AidTxtBtn02>(cg::Rect(0, 0, 139, 49), std::string("系统设置")), 210, 72);
    auto s02 = AidTxtBtn::initWithFrame<AidTxtBtn02>(cg::Rect(0, 0, 139, 49), std::string("行情设置"));
    s02->setIsSelected(true);
    place(s02, 360, 72);
    place(AidTxtBtn::initWithFrame<AidTxtBtn03>(cg::Rect(0, 0, 80, 30), std::string("涨幅")), 20, 140);
    auto s03 = AidTxtBtn::initWithFrame<AidTxtBtn03>(cg::Rect(0, 0, 80, 30), std::string("现价"));
    s03->setIsSelected(true);
    place(s03, 110, 140);
    place(AidTxtBtn::initWithFrame<ArrowBtn>(cg::Rect(0, 0, 60, 32), std::string("返回")), 210, 140);
    auto arrow = AidTxtBtn::initWithFrame<ArrowBtn>(cg::Rect(0, 0, 60, 32), std::string("自选股"));
    arrow->setIsSelected(true);
    place(arrow, 300, 140);

    std::string cells = grid("grid.png", 2, 2, 60, 40, {0xFF3A6EA5, 0xFF2F9E44, 0xFF1E4A75, 0xFF1F6E2F});
    // The point gives the columns and rows of the image and must match the grid call above: 2 x 2
    // cells of 60 x 40 in a 120 x 80 picture.
    auto img = std::make_shared<AidImgBtn>(cg::Rect(20, 200, 80, 50), cells, cg::Point(2, 2), std::string("置顶"));
    s.page->addSubview(img);
    auto img2 = std::make_shared<AidImgBtn>(cg::Rect(110, 200, 80, 50), cells, cg::Point(2, 2), std::string("上移"));
    img2->SetStatus(1);
    s.page->addSubview(img2);

    auto tab = std::make_shared<SideBtn>(cg::Rect(220, 190, 40, 80));
    s.page->addSubview(tab);
    auto menuTab = std::make_shared<SideBtn>(cg::Rect(280, 190, 26, 120));
    menuTab->SWidth = 18;
    menuTab->Corner = 0;
    menuTab->SDrawClassID = 3;
    menuTab->BDCa = menuTab->BDCb = 0x66FFFFFF;
    menuTab->BKCa = 0x77FFFFFF;
    menuTab->BKCb = 0x77666666;
    menuTab->TriangleSize = cg::Size(10, 16);
    s.page->addSubview(menuTab);
    auto down = std::make_shared<SideBtn>(cg::Rect(330, 200, 100, 40));
    down->FDrawClassID = 2;
    down->SDrawClassID = 2;
    s.page->addSubview(down);
    s.advance(0.01);
    s.write("widgets_buttons");
}

void groupsSelectorsDialogTable() {
    Scene s;
    auto group = std::make_shared<HGroupTxtBtn>(cg::Point(20, 20), std::string("适屏:满屏:缩小:放大:原图"), 34);
    // Index 1 is the second of the five titles, which are separated by colons in the string above.
    group->statuSave[1] = 1;
    s.page->addSubview(group);
    auto one = std::make_shared<HGroupTxtBtn>(cg::Point(420, 20), std::string("选择账号"), 34);
    s.page->addSubview(one);
    auto sel = std::make_shared<AidSelectBtn>(cg::Point(20, 80), std::string("主站:备用站点一:备用二"), 30);
    sel->SetStatus(1);
    s.page->addSubview(sel);
    auto list = VGroupTxtBtn::create(cg::Rect(20, 130, 90, 180));
    list->borderSize = 4;
    // Eight titles at 32 each need 256, more than the frame's 180, so the picture shows a list
    // that does not fit its box.
    list->ItemHeight = 32;
    list->SelectID = 5;
    list->BackColor = 0xFF1A1A1A;
    list->SetTitle(std::string("1分钟:5分钟:15分钟:30分钟:60分钟:日K线:周K线:月K线"));
    list->setAlpha(1);
    s.page->addSubview(list);

    auto table = AidTable::create(cg::Rect(140, 130, 320, 180));
    table->IsUnderLine = true;
    table->AutoScroll = false;
    // Cells come as one flat list, filled row after row: nine strings under three headers make
    // three rows. The number of cells should stay a multiple of the number of headers.
    table->UpDate(std::vector<std::string>{"名称|110|L|0", "PRICE|90|R", "涨跌|90|R"},
                  std::vector<std::string>{"示范银行|0xFFFFFFFF|L", "10.32|0xFFFF3333|R", "+0.12|0xFFFF3333|R",
                                           "岚湾银行|0xFFFFFFFF|L", "35.10|0xFF33CC33|R", "-0.40|0xFF33CC33|R",
                                           "禾岭保险|0xFFFFFFFF|L", "48.06|0xFFFF3333|R", "+1.02|0xFFFF3333|R"});
    s.page->addSubview(table);
    // Has to follow UpDate, which supplies the rows; index 1 needs at least two of them. The row's
    // AppTitle serves here as a state mark, not as a caption.
    table->rowViews()[1]->AppTitle = AidTable::kTouched;

    auto dialog = GroBtnDialog::create(cg::Rect(0, 330, 768, 400), cg::Rect(0, 0, 380, 140));
    dialog->AppTitle = "调整本地数据位置";
    dialog->winTitle = "调整自选股位置：示范银行";
    std::string cells = grid("dialog.png", 1, 2, 68, 60, {0xFF5577AA, 0xFF3355AA});
    s.page->addSubview(dialog);
    // All four buttons share one string: commas separate them, and a bar separates each image path
    // from its title, so the path must contain neither character. The size 68 x 60 and the 1 x 2
    // cells repeat the grid call above.
    dialog->StartApp(cells + "|置顶," + cells + "|上移," + cells + "|下移," + cells + "|置底", cg::Size(68, 60),
                     cg::Point(1, 2), 10);
    s.advance(0.5);  // the selector's slide
    s.write("widgets_groups");
}

// ---- the platform's standard controls -----------------------------------------------------------------

class Choices : public ui::TableViewController {
public:
    // The row count bounds the index into the names below, so the two must change together, along
    // with the popover height of 4 * 44 in standardControls.
    int numberOfRowsInSection(ui::TableView&, int) override { return 4; }
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath p) override {
        static const char* names[] = {"限价委托", "市价委托", "条件单", "止损单"};
        auto c = std::make_shared<ui::TableViewCell>();
        c->textLabel()->setText(names[p.row]);
        if (p.row == 0) c->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
        return c;
    }
};

// Holds no state of its own, so one object can feed both the plain and the grouped table as data
// source and delegate.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int s) override { return s == 0 ? 3 : 8; }
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        // A null result means no spare cell is waiting, and a new one is then made under the same
        // identifier so that it can be reused later.
        auto c = t.dequeueReusableCellWithIdentifier("Cell");
        if (!c) c = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
        c->textLabel()->setText(p.section == 0 ? "资金账号" : "委托 " + std::to_string(p.row + 1));
        c->detailTextLabel()->setText(p.section == 0 ? "12,345.60" : "已成交");
        // Set on each call, with None spelled out, because a reused cell still carries what its
        // former row showed; otherwise a checkmark from row 1 could turn up elsewhere.
        c->setAccessoryType(p.row == 1 ? ui::TableViewCellAccessoryType::Checkmark
                                       : ui::TableViewCellAccessoryType::None);
        return c;
    }
    std::string titleForHeaderInSection(ui::TableView&, int s) override { return s == 0 ? "账户" : "委托"; }
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return {"账", "委"}; }
};

void standardControls() {
    using namespace ui;
    Scene s;
    // The controls sit directly in the window on its own background, so the dark page is taken out
    // first.
    s.page->removeFromSuperview();
    auto& window = s.window;
    window->setBackgroundColor(cg::rgb(0xC8, 0xCE, 0xD6));
    auto rounded = Button::buttonWithType(ButtonType::RoundedRect, Rect(20, 40, 160, 40));
    rounded->setTitle("登录", ControlStateNormal);
    auto pressed = Button::buttonWithType(ButtonType::RoundedRect, Rect(200, 40, 160, 40));
    pressed->setTitle("Pressed", ControlStateNormal);
    pressed->setHighlighted(true);
    auto disabled = Button::buttonWithType(ButtonType::RoundedRect, Rect(380, 40, 160, 40));
    disabled->setTitle("Disabled", ControlStateNormal);
    disabled->setEnabled(false);
    auto ctx = cg::Context::createBitmap(25, 30);
    ctx->setFillColor(cg::rgb(0x30, 0x60, 0xA0));
    ctx->fillRect(Rect(0, 0, 25, 30));
    ctx->setFillColor(cg::rgb(0x60, 0x90, 0xD0));
    ctx->fillRect(Rect(2, 2, 21, 13));
    auto custom = Button::buttonWithType(ButtonType::Custom, Rect(560, 40, 180, 40));
    // The image is 25 wide and the left cap is 12, which leaves one column to stretch and 12 for
    // the right side: 12 + 1 + 12 = 25. Changing the bitmap's width means changing the cap.
    custom->setBackgroundImage(ctx->makeImage(), ControlStateNormal, 12, 0);
    custom->setTitle("买入 Buy", ControlStateNormal);
    for (auto& b : {rounded, pressed, disabled, custom}) window->addSubview(b);

    auto field = std::make_shared<TextField>(Rect(20, 100, 340, 36));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("无需填写");
    field->setFont(cg::Font::systemFont(20));
    field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    auto typed = std::make_shared<TextField>(Rect(380, 100, 360, 36));
    typed->setBorderStyle(TextBorderStyle::Bezel);
    typed->setFont(cg::Font::systemFont(20));
    typed->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    typed->setClearButtonMode(TextFieldViewMode::Always);
    auto secure = std::make_shared<TextField>(Rect(20, 150, 340, 36));
    secure->setBorderStyle(TextBorderStyle::Line);
    secure->setSecureTextEntry(true);
    secure->setText("secret");
    secure->setFont(cg::Font::systemFont(20));
    secure->setContentVerticalAlignment(ContentVerticalAlignment::Center);
    secure->setBackgroundColor(cg::kWhite);
    for (auto& f : {field, typed, secure}) window->addSubview(f);
    // The field must already be in the window to take the focus. The text is sent to the window
    // rather than to the field, so it goes through the same route as typing and depends on that
    // focus.
    if (typed->becomeFirstResponder())
        window->sendText("600036 岚湾");
    else
        fail("the text field did not take the focus");

    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"¥", "$", "HKD"}, Rect(380, 150, 300, 36));
    seg->setSelectedSegmentIndex(1);
    window->addSubview(seg);
    auto bar = std::make_shared<SegmentedControl>(std::vector<std::string>{"行情", "交易", "资讯"}, Rect(380, 200, 300, 30));
    bar->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    bar->setSelectedSegmentIndex(0);
    window->addSubview(bar);

    auto rows = std::make_shared<Rows>();
    auto plain = std::make_shared<TableView>(Rect(20, 250, 350, 400));
    plain->setDataSource(rows);
    plain->setDelegate(rows);
    auto grouped = std::make_shared<TableView>(Rect(390, 250, 350, 400), TableViewStyle::Grouped);
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    window->addSubview(plain);
    window->addSubview(grouped);
    // The tables are laid out once before a row is selected and editing is switched on, so both
    // changes meet rows that are already loaded. The index {0, 2} is the last of the three rows in
    // section 0.
    window->layoutAndDisplay();
    plain->selectRowAtIndexPath({0, 2}, false, TableViewScrollPosition::None);
    grouped->setEditing(true);
    s.advance(1);

    // The search bar below starts at y 704, so the toolbar at 660 has 44 of height before the two
    // would overlap.
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 660, 768, Toolbar::kHeight));
    toolbar->setBarStyle(BarStyle::Black);
    auto next = std::make_shared<BarButtonItem>("下一题目", BarButtonItemStyle::Bordered);
    next->setWidth(80);
    auto done = std::make_shared<BarButtonItem>("确定", BarButtonItemStyle::Done);
    done->setWidth(80);
    // The flexible space takes up the spare width, leaving Refresh at the left and pushing the
    // other two items to the right end.
    toolbar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh),
                       BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), next, done});
    window->addSubview(toolbar);
    auto search = std::make_shared<SearchBar>(Rect(0, 704, 768, 0));
    search->setPlaceholder("输入代码或拼音");
    search->setShowsCancelButton(true);
    window->addSubview(search);
    // Width and height are passed as 0, leaving the size to the picker itself.
    auto picker = std::make_shared<DatePicker>(Rect(20, 760, 0, 0));
    // A fixed date keeps the picture the same from run to run. The text must match the pattern,
    // since the parsed result is dereferenced at once.
    picker->setDate(*ns::parseDate("2026-12-12 09:30:00", "yyyy-MM-dd HH:mm:ss"));
    window->addSubview(picker);
    auto anchor = Button::buttonWithType(ButtonType::RoundedRect, Rect(480, 760, 160, 36));
    anchor->setTitle("委托类型", ControlStateNormal);
    window->addSubview(anchor);
    auto choices = std::make_shared<Choices>();
    choices->setContentSizeForViewInPopover(Size(260, 4 * 44));
    // This local is the scene's own hold on the popover controller and has to last until the
    // picture is written.
    auto popover = std::make_shared<PopoverController>(choices);
    // The rect is in the anchor's own coordinates, hence its bounds and not its frame. The arrow
    // points up, so the popover hangs below the button.
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), PopoverArrowDirectionUp, false);
    s.advance(1);
    s.write("controls");
    // Comes after the picture so that the typed field is still shown with the focus. The extra
    // second lets the end of editing play out while the controls still exist.
    endEditing(*window, true);
    s.advance(1);
}

// ---- sheets of the drawing helpers ----------------------------------------------------------------------

// The drawing helpers' outlines: rounded and arrow buttons, the side tab's nested shapes, trapezia and
// triangles in each direction, shadows, radial fills, boxed and column texts.
void drawToolSheet(cg::Context& c) {
    // The background must cover the whole sheet, so its 420 x 200 repeats the size main passes for
    // this picture.
    c.setFillColor(0xFF202830);
    c.fillRect(cg::Rect(0, 0, 420, 200));

    cg::Path rounded;
    DrawTool::CreateRectRoundedBtnPath(rounded, cg::Rect(10, 10, 90, 40), cg::Rect(0, 4, 12, 20));
    DrawTool::FPTCL(c, rounded, cg::Rect(10, 10, 0, 40), 0xFF6A9FD8, 0xFF1F4C80, true, 0);
    DrawTool::SPWC(c, rounded, 0xFFFFFFFF, 1, true);

    cg::Path arrow;
    DrawTool::CreateArrowRoundedBtnPath(arrow, cg::Rect(110, 10, 90, 40), 1, 16);
    DrawTool::FPTCL(c, arrow, cg::Rect(110, 10, 0, 40), 0xFFE0E0E0, 0xFF909090, true, 0);
    // The text box skips the arrow's point: it starts at 110 + 16 = 126 and is 90 - 16 = 74 wide.
    DrawTool::PRTT(c, cg::Rect(126, 10, 74, 40), "Back", 0xFF000000, 1, *cg::Font::boldSystemFont(14), false);

    const cg::Rect tab(210, 10, 40, 80);
    c.save();
    // The tab's shapes are given in coordinates that start at its own corner. The matching restore
    // below undoes the shift; without it, everything drawn later would move by 210, 10.
    c.translate(tab.origin.x, tab.origin.y);
    const cg::Rect local(0, 0, tab.size.width, tab.size.height);
    // Draws three nested outlines from the outside in, each over the last, so the order matters.
    // The first entry names std::tuple because the type of the bare braces is taken from it.
    for (auto [inset, c1, c2] : {std::tuple{0, 0xB2FEC756u, 0xB2FEC756u}, {2, 0x99000000u, 0x99000000u},
                                 {3, 0xB2FEC756u, 0xB2C97105u}}) {
        cg::Path p;
        const cg::Rect r = DrawTool::CreatetTrapeziaPath(p, local, 18, 1, 0, inset);
        DrawTool::FPTCL(c, p, cg::Rect(r.origin.x, r.origin.y, 0, r.size.height), c1, c2, true, 0);
    }
    cg::Path tri;
    // The 10 x 16 triangle is centred in the 40 x 80 tab: (40 - 10) / 2 = 15 and (80 - 16) / 2 =
    // 32.
    DrawTool::CreateTrianglePath(tri, cg::Rect(15, 32, 10, 16), 1);
    DrawTool::FPOCL(c, tri, 0x55000000);
    c.restore();

    // Direction 1 is already shown by the tab, so this starts at 2. The shapes begin at x 260, 312
    // and 364, and the last ends at 412, inside the 420-wide sheet.
    for (int way = 2; way <= 4; ++way) {
        cg::Path p;
        DrawTool::CreatetTrapeziaPath(p, cg::Rect(260 + (way - 2) * 52, 10, 48, 40), 10, way, 6, 0);
        DrawTool::FPOCL(c, p, 0xFF3FA060);
    }
    for (int way = 1; way <= 4; ++way) {
        cg::Path p;
        DrawTool::CreateTrianglePath(p, cg::Rect(260 + (way - 1) * 30, 60, 20, 20), way);
        DrawTool::FPOCL(c, p, 0xFFFFD040);
    }

    cg::Path panel;
    panel.addRect(cg::Rect(10, 100, 120, 80));
    DrawTool::FPOCL(c, panel, 0xFF506070);
    DrawTool::ShadowRectByColor(c, cg::Rect(10, 100, 120, 80), cg::Rect(8, 8, 8, 8), cg::Rect(8, 8, 8, 8),
                                0xC0000000, 0x00000000, 1);
    cg::Path disc;
    disc.addRect(cg::Rect(140, 100, 80, 80));
    // The path is a square from 140 to 220 across and 100 to 180 down. Its middle is 180, 140 and
    // half its side is 40, the numbers that recur in this call.
    DrawTool::FPTCR(c, disc, cg::Rect(170, 130, 180, 140), cg::Point(2, 40), 0xFFFFFFFF, 0xFF2050A0, 2);
    HQUtil::DrawBox(c, cg::Rect(230, 100, 80, 26));
    DrawTool::PRTT(c, cg::Rect(230, 100, 80, 26), "3521.40", 0xFFFFFF52, 1, *cg::Font::systemFont(15), true);
    DrawTool::PRTL(c, cg::Rect(230, 140, 410, 140), 0xFFC0C0C0, 1, cg::Size(4, 2));
    // The colours are written both with and without 0x, so the sheet covers both spellings.
    DrawTool::PRTT(c, cg::Point(230, 150),
                   {"Last|0|0xFFC0C0C0|L", " 12.34|60|FFFF5252|R", " -0.5%|60|FF52FF52|R|1", "Vol|0|FFC0C0C0|L"}, 18,
                   *cg::Font::systemFont(13), false);
}

// What the drawn controls use of the graphics layer: clipped gradients, a shadowed title, a radial glow,
// dashes, and text cut at the tail or wrapped.
void graphicsSheet(cg::Context& c) {
    using namespace cg;
    c.setFillColor(0xFF202830);
    c.fillRect(Rect(0, 0, 320, 160));
    Path button;
    Rect r(20, 20, 130, 40);
    // Starts in the middle of the top edge so that all four corners can be made the same way, each
    // arc rounding the corner named by its first point. The last arc heads back to the start.
    button.moveTo(Point(r.midX(), r.minY()));
    button.addArcToPoint(Point(r.maxX(), r.minY()), Point(r.maxX(), r.maxY()), 8);
    button.addArcToPoint(Point(r.maxX(), r.maxY()), Point(r.minX(), r.maxY()), 8);
    button.addArcToPoint(Point(r.minX(), r.maxY()), Point(r.minX(), r.minY()), 8);
    button.addArcToPoint(Point(r.minX(), r.minY()), Point(r.midX(), r.minY()), 8);
    button.closeSubpath();
    c.save();
    c.addPath(button);
    c.clip();
    c.drawLinearGradient(Gradient(0xFF6A7A8A, 0xFF2A3A4A), Point(r.minX(), r.minY()), Point(r.minX(), r.maxY()),
                         kGradientNone);
    c.restore();
    c.setStrokeColor(0xFF9AB0C0);
    // The path is added a second time because the first use went into the clip. Stroking after
    // restore keeps the outer half of the outline from being cut off.
    c.addPath(button);
    c.strokePath();
    c.save();
    // The shadow is set between save and restore so that it touches this title only and not the
    // text drawn later.
    c.setShadow(Size(1, 1), 0, kBlack);
    c.setFillColor(kWhite);
    FontRef bold = Font::boldSystemFont(16);
    Size th = measureText("买入 Buy", *bold);
    // The top is moved down by half the spare height to centre the line: a 20-high text in the
    // 40-high button starts 10 below its top.
    drawText(c, "买入 Buy", Rect(r.minX(), r.minY() + (r.height() - th.height) / 2, r.width(), r.height()), *bold,
             LineBreakMode::Clip, TextAlignment::Center);
    c.restore();
    c.save();
    c.clipToRect(Rect(170, 20, 130, 40));
    // The glow is centred in the clip at 235, 40. Its radius of 40 passes the clip's top and
    // bottom, 20 away, but fades out before the sides, 65 away. Both colours differ only in alpha,
    // so it fades without changing hue.
    c.drawRadialGradient(Gradient(0xFFFFD040, 0x00FFD040), Point(235, 40), 0, Point(235, 40), 40,
                         kGradientDrawsBeforeStart);
    c.restore();
    c.setStrokeColor(0xFF80FF80);
    c.setLineDash(0, {3, 1});
    c.strokeLineSegments({Point(20, 75.5), Point(300, 75.5)});
    // An empty pattern brings back solid lines, so the dashes do not carry over to later strokes.
    c.setLineDash(0, {});
    c.setFillColor(0xFFE0E0E0);
    drawText(c, "恒生指数 23,456.78 ▲ +1.25% and a long English tail to truncate", Rect(20, 85, 280, 20),
             *Font::withName("Helvetica", 14), LineBreakMode::TailTruncation, TextAlignment::Left);
    drawText(c, "沪深300 wraps onto a second line in word wrap mode when it is long", Rect(20, 110, 280, 40),
             *Font::withName("Arial", 13), LineBreakMode::WordWrap, TextAlignment::Right);
    // Checked once, after the last drawing call, so it speaks for the sheet as a whole and not for
    // a single step.
    if (!c.ok()) fail("the graphics sheet left the context in an error state");
}

void sheet(const std::string& name, int w, int h, const imagekit::Draw& draw) {
    if (!imagekit::write(gOut, name, w, h, draw)) fail("cannot write " + gOut + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-pictures <folder> [bundle folder]\n");
        return 2;
    }
    gOut = argv[1];
    std::error_code ec;
    // The error-code form lets main report the reason and stop, where the other form would throw.
    // A folder that already exists is not an error.
    std::filesystem::create_directories(gOut, ec);
    if (ec) {
        std::fprintf(stderr, "make-pictures: cannot create %s: %s\n", gOut.c_str(), ec.message().c_str());
        return 1;
    }
    // Must come before the screens, which look up their images in the bundle. QEL_SOURCE_DIR has
    // to be a string literal, since it is joined to "/resources" at compile time.
    ns::setBundlePath(argc == 3 ? argv[2] : QEL_SOURCE_DIR "/resources");

    const std::vector<void (*)()> screens = {textPopup, busyIndicator, startUpProgress, treeMenu, smallViews,
                                             buttons,   groupsSelectorsDialogTable, standardControls};
    // Each function builds its own Scene and drops it on return, so the screens run one at a time
    // with a fresh clock and window.
    for (auto screen : screens) screen();
    sheet("draw_tool_sample.png", 420, 200, drawToolSheet);
    sheet("graphics_sample.png", 320, 160, graphicsSheet);
    // Returns 1 if anything called fail, even though the other pictures were written.
    return gOk ? 0 : 1;
}
