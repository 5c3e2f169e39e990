// Renders the drawn widgets to <build>/gallery/widgets_*.png for a person to look at. The checks only make
// sure something was drawn.
#include <string>

#include "graphics/font.h"
#include "graphics/text.h"
#include "toolkit/draw_tool.h"
#include "ui/AidImgBtn.h"
#include "ui/AidSelectBtn.h"
#include "ui/AidTable.h"
#include "ui/AidTxtBtn.h"
#include "ui/AidTxtBtn01.h"
#include "ui/AidTxtBtn02.h"
#include "ui/AidTxtBtn03.h"
#include "ui/ArrowBtn.h"
#include "ui/GroBtnDialog.h"
#include "ui/HGroupTxtBtn.h"
#include "ui/SideBtn.h"
#include "ui/VGroupTxtBtn.h"
#include "widget_fixture.h"

namespace {

class Backdrop : public ns::Object, public UIBDelegate {
public:
    bool UIB_drawRect(UIB& v, cg::Context& c) override {
        // The gradient runs straight down, so all bare pixels of one row share a colour. The
        // closing checks rely on this when they compare two points of the same row.
        c.drawLinearGradient(cg::Gradient(0xFF1C2A3C, 0xFF05080C), {0, 0}, {0, v.bounds().height()}, 0);
        return true;
    }
};

class WidgetGallery : public uifwtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page = std::make_shared<UIB>(cg::Rect(0, 20, 768, 1004));
        page->setTheDelegate(backdrop);
        window->addSubview(page);
    }
    void label(const char* text, double x, double y) {
        auto l = std::make_shared<UIB>(cg::Rect(x, y, 300, 18));
        l->AppTitle = text;
        page->addSubview(l);
        labels.push_back(l);
    }
    // Created with the fixture, before SetUp runs, so it is ready to become the page's delegate.
    ns::Ref<Backdrop> backdrop = std::make_shared<Backdrop>();
    ns::Ref<UIB> page;
    std::vector<ns::Ref<UIB>> labels;
};

TEST_F(WidgetGallery, Buttons) {
    const cg::Rect at(0, 0, 120, 36);
    // Moves a finished widget without touching its size. Reading the size back from the frame
    // matters for ArrowBtn, which replaces the width it was given with one measured from its
    // title.
    auto place = [&](const ns::Ref<UIB>& v, double x, double y) {
        cg::Rect f = v->frame();
        v->setFrame(cg::Rect(x, y, f.width(), f.height()));
        page->addSubview(v);
    };
    auto plain = AidTxtBtn::initWithFrame(at, std::string("确 定"));
    place(plain, 20, 20);
    auto pressed = AidTxtBtn::initWithFrame(at, std::string("已选中"));
    pressed->setIsSelected(true);
    place(pressed, 160, 20);
    auto flat = AidTxtBtn::initWithFrame(cg::Rect(0, 0, 65, 22), std::string("日K线"));
    // These plain fields change nothing in the bitmap already rendered by initWithFrame. ResetData
    // below renders it again, and nullopt keeps the present title.
    flat->borderColor1 = flat->borderColor2 = 0;
    flat->fontColor1 = 0x88FFFFFF;
    flat->backColor1 = 0x33FFFFFF;
    flat->backColor2 = 0x16FFFFFF;
    flat->Conners = cg::Rect(5, 0, 0, 0);
    flat->FontSize = 14;
    flat->ResetData(std::nullopt);
    place(flat, 300, 26);
    // From here each style appears as a pair, at rest on the left and selected on the right, to
    // compare the two looks side by side.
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

    // Two by two cells need four colours. The same pair of counts goes to the buttons as Point(2,
    // 2), so change both together.
    std::string grid = widgettest::writeGrid("gallery_grid.png", 2, 2, 60, 40,
                                             {0xFF3A6EA5, 0xFF2F9E44, 0xFF1E4A75, 0xFF1F6E2F});
    auto img = std::make_shared<AidImgBtn>(cg::Rect(20, 200, 80, 50), grid, cg::Point(2, 2), std::string("置顶"));
    page->addSubview(img);
    auto img2 = std::make_shared<AidImgBtn>(cg::Rect(110, 200, 80, 50), grid, cg::Point(2, 2), std::string("上移"));
    img2->SetStatus(1);
    page->addSubview(img2);

    auto tab = std::make_shared<SideBtn>(cg::Rect(220, 190, 40, 80));
    page->addSubview(tab);
    auto menuTab = std::make_shared<SideBtn>(cg::Rect(280, 190, 26, 120));
    // All fields are set before the snapshot draws the view. The colours carry alpha in the top
    // byte: 0x66 is 102 of 255, so the page shows through at about 60 percent.
    menuTab->SWidth = 18;
    menuTab->Corner = 0;
    menuTab->SDrawClassID = 3;
    menuTab->BDCa = menuTab->BDCb = 0x66FFFFFF;
    menuTab->BKCa = 0x77FFFFFF;
    menuTab->BKCb = 0x77666666;
    menuTab->TriangleSize = cg::Size(10, 16);
    page->addSubview(menuTab);
    auto down = std::make_shared<SideBtn>(cg::Rect(330, 200, 100, 40));
    down->FDrawClassID = 2;
    down->SDrawClassID = 2;
    page->addSubview(down);
    snapshot("widgets_buttons");
    // Screen points, with the page starting at y 20: (30, 60) is (30, 40) on the page, inside the
    // first button, which covers x 20 to 140 and y 20 to 56. At x 5 there is only backdrop, so a
    // difference means that the button was drawn.
    EXPECT_NE(rgbAt(30, 60), rgbAt(5, 60));
}

TEST_F(WidgetGallery, GroupsSelectorsDialogTable) {
    auto group = std::make_shared<HGroupTxtBtn>(cg::Point(20, 20), std::string("适屏:满屏:缩小:放大:原图"), 34);
    group->statuSave[1] = 1;
    page->addSubview(group);
    auto one = std::make_shared<HGroupTxtBtn>(cg::Point(420, 20), std::string("选择账号"), 34);
    page->addSubview(one);
    auto sel = std::make_shared<AidSelectBtn>(cg::Point(20, 80), std::string("主站:备用站点一:备用二"), 30);
    // A new selector shows its last title, here index 2. Going to 1 starts a slide of 0.4 s, which
    // the clock step before the snapshot must outlast.
    sel->SetStatus(1);
    page->addSubview(sel);
    auto list = VGroupTxtBtn::create(cg::Rect(20, 130, 90, 180));
    // Border, row height and selection are set before SetTitle lays out the rows. Eight rows of 32
    // make 256 points, but only 180 - 2 * 4 = 172 are visible. The selected row 5 starts at 160,
    // so just its top 12 points show.
    list->borderSize = 4;
    list->ItemHeight = 32;
    list->SelectID = 5;
    list->BackColor = 0xFF1A1A1A;
    list->SetTitle(std::string("1分钟:5分钟:15分钟:30分钟:60分钟:日K线:周K线:月K线"));
    // A new list has alpha 0 and would be missing from the picture.
    list->setAlpha(1);
    page->addSubview(list);

    auto table = AidTable::create(cg::Rect(140, 130, 320, 180));
    table->IsUnderLine = true;
    table->AutoScroll = false;
    // Each header gives title, width and alignment; the widths add up to 290 of the table's 320.
    // The cells are one flat list, cut into rows by the number of columns: nine cells over three
    // columns make three rows.
    table->UpDate(std::vector<std::string>{"名称|110|L|0", "PRICE|90|R", "涨跌|90|R"},
                  std::vector<std::string>{"浦发银行|0xFFFFFFFF|L", "10.32|0xFFFF3333|R", "+0.12|0xFFFF3333|R",
                                           "招商银行|0xFFFFFFFF|L", "35.10|0xFF33CC33|R", "-0.40|0xFF33CC33|R",
                                           "中国平安|0xFFFFFFFF|L", "48.06|0xFFFF3333|R", "+1.02|0xFFFF3333|R"});
    page->addSubview(table);
    // Marks the second row as touched without sending a touch. UpDate has to run first, since it
    // supplies the rows indexed here.
    table->rowViews()[1]->AppTitle = AidTable::kTouched;

    auto dialog = GroBtnDialog::create(cg::Rect(0, 330, 768, 400), cg::Rect(0, 0, 380, 140));
    dialog->AppTitle = "调整本地数据位置";
    dialog->winTitle = "调整自选股位置：浦发银行";
    std::string grid = widgettest::writeGrid("gallery_dlg.png", 1, 2, 68, 60, {0xFF5577AA, 0xFF3355AA});
    page->addSubview(dialog);
    // Commas separate the buttons and a bar splits each into image file and title. All four share
    // one grid file; at 68 points each they take 272 of the window's 380.
    dialog->StartApp(grid + "|置顶," + grid + "|上移," + grid + "|下移," + grid + "|置底", cg::Size(68, 60),
                     cg::Point(1, 2), 10);
    advance(0.5);  // the selector's slide
    snapshot("widgets_groups");
    // The same check as for the buttons: (50, 57) is y 37 on the page, within the first group's 20
    // to 54, and x 5 is bare backdrop in the same row.
    EXPECT_NE(rgbAt(50, 57), rgbAt(5, 57));
}

}  // namespace
