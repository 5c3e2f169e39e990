// The picture view's gestures and commands, and the player's paging guarded by its lock.
#include <cmath>
#include <string>

#include "ui/PicPlayerCtrl.h"
#include "widget_fixture.h"

namespace {

using Phase = ui::TouchPhase;

class Picture : public uifwtest::UiTest {
protected:
    // A 200 x 100 picture centred at (384, 520) on the screen.
    ns::Ref<ImgShow> show(bool rotate) {
        std::string img = widgettest::writeGrid("pic.png", 1, 1, 200, 100, {0xFF808080});
        auto v = std::make_shared<ImgShow>(cg::Rect(0, 0, 99, 99));
        v->ChangeImg(img);
        v->RotateAble = rotate;
        v->setCenter({384, 520});
        window->addSubview(v);
        return v;
    }
    void send(std::vector<ui::Window::TouchInput> in) {
        window->sendTouches(in);
        pumpAll();
    }
    static void expectNear(const cg::AffineTransform& t, double a, double tx, double ty) {
        EXPECT_NEAR(t.a, a, 1e-9);
        EXPECT_NEAR(t.d, a, 1e-9);
        EXPECT_NEAR(t.b, 0, 1e-9);
        EXPECT_NEAR(t.tx, tx, 1e-9);
        EXPECT_NEAR(t.ty, ty, 1e-9);
    }
};

TEST_F(Picture, OneFingerDragsAndTheSecondFingerCommits) {
    auto v = show(true);
    EXPECT_EQ(v->frame().size, cg::Size(200, 100));
    send({{1, Phase::Began, {384, 520}}});
    send({{1, Phase::Moved, {394, 530}}});
    expectNear(v->transform(), 1, 10, 10);
    expectNear(v->originalTransform, 1, 0, 0);  // a preview only
    // A second finger commits the drag; the two then pinch apart symmetrically about the centre.
    send({{1, Phase::Stationary, {394, 530}}, {2, Phase::Began, {434, 530}}});
    expectNear(v->originalTransform, 1, 10, 10);
    send({{1, Phase::Moved, {374, 530}}, {2, Phase::Moved, {454, 530}}});
    EXPECT_NEAR(v->transform().a, 2.0, 1e-9);
    // Lifting one finger commits; the other drags on from where it is.
    send({{1, Phase::Ended, {374, 530}}, {2, Phase::Stationary, {454, 530}}});
    cg::AffineTransform committed = v->originalTransform;
    EXPECT_NEAR(committed.a, 2.0, 1e-9);
    send({{2, Phase::Moved, {464, 530}}});
    EXPECT_NEAR(v->transform().tx, committed.tx + 10, 1e-9);
    send({{2, Phase::Ended, {464, 530}}});
}

TEST_F(Picture, FingersTogetherOnlyMoveAndNoRotationHasAFloor) {
    auto v = show(false);
    // Squared distance below 0.1: a translation by the move of one finger. Which one is the first of the
    // pair is an order of identities, not of the fingers' numbers.
    send({{1, Phase::Began, {400, 500}}, {2, Phase::Began, {400.2, 500.1}}});
    send({{1, Phase::Moved, {420, 510}}, {2, Phase::Moved, {480, 560}}});
    const cg::AffineTransform moved = v->transform();
    expectNear(moved, 1, moved.tx, moved.ty);
    EXPECT_TRUE((std::abs(moved.tx - 20) < 1e-9 && std::abs(moved.ty - 10) < 1e-9) ||
                (std::abs(moved.tx - 79.8) < 1e-9 && std::abs(moved.ty - 59.9) < 1e-9))
        << moved.tx << ", " << moved.ty;
    send({{1, Phase::Ended, {420, 510}}, {2, Phase::Ended, {480, 560}}});
    // Pinching almost shut never shrinks one step below 0.1.
    v->removeFromSuperview();
    auto w = show(false);
    cg::AffineTransform before = w->originalTransform;
    send({{3, Phase::Began, {285, 520}}, {4, Phase::Began, {483, 520}}});
    send({{3, Phase::Moved, {383, 520}}, {4, Phase::Moved, {385, 520}}});
    EXPECT_NEAR(w->transform().a, before.a * 0.1, 1e-9);
    send({{3, Phase::Ended, {383, 520}}, {4, Phase::Ended, {385, 520}}});
}

TEST_F(Picture, Commands) {
    auto v = show(true);
    v->FitingIn(cg::Rect(0, 0, 768, 1004), 0);  // smaller than the page: natural size
    expectNear(v->transform(), 1, 0, 0);
    v->FitingIn(cg::Rect(0, 0, 768, 1004), 1);  // covers the page
    EXPECT_NEAR(v->transform().a, 1004.0 / 100, 1e-6);
    v->resetTransform();
    expectNear(v->transform(), 1, 0, 0);
    v->zoomInOut(0.9f);
    v->zoomInOut(1.1f);
    EXPECT_NEAR(v->transform().a, 0.99, 1e-6);
    v->goDULR(cg::Size(768, 1004));
    expectNear(v->transform(), 1, 384 - 100, 50 - 502);
}

TEST_F(Picture, PlayerPagesOneSlideAtATime) {
    std::string a = widgettest::writeGrid("p1.png", 1, 1, 300, 200, {0xFF0000FF});
    std::string b = widgettest::writeGrid("p2.png", 1, 1, 100, 80, {0xFF00FF00});
    auto player = std::make_shared<PicPlayerCtrl>();
    player->items = {ns::Dictionary::create({{"value", a}}), ns::Dictionary::create({{"value", b}})};
    window->addSubview(player->viewRef());
    player->SetHorOrVer(cg::Rect(0, 20, 768, 1004));
    EXPECT_TRUE(player->leftBtn->isHidden());
    EXPECT_FALSE(player->rightBtn->isHidden());
    EXPECT_EQ(player->rightBtn->frame(), cg::Rect(768 - 30 + 3, 432, 30, 140));
    advance(0.35);  // the first picture, then its fill
    ASSERT_TRUE(player->theImgShow);
    advance(0.35);
    EXPECT_FALSE(player->lockNPP);

    player->OnBtnEvent(player->rightBtn.get());
    EXPECT_EQ(player->currentID, 1);
    EXPECT_TRUE(player->lockNPP);
    EXPECT_TRUE(player->rightBtn->isHidden());
    EXPECT_FALSE(player->leftBtn->isHidden());
    EXPECT_EQ(player->disrootV->subviews().size(), 2u);
    player->OnBtnEvent(player->leftBtn.get());  // during the slide: ignored
    EXPECT_EQ(player->currentID, 1);
    advance(0.55);
    EXPECT_EQ(player->disrootV->subviews().size(), 1u);  // the old picture is gone
    EXPECT_TRUE(player->lockNPP);                        // until the fit ends
    player->OnBtnEvent(player->leftBtn.get());
    EXPECT_EQ(player->currentID, 1);
    advance(0.35);
    EXPECT_FALSE(player->lockNPP);
    player->OnBtnEvent(player->leftBtn.get());
    EXPECT_EQ(player->currentID, 0);
    advance(1.0);

    auto empty = std::make_shared<PicPlayerCtrl>();
    window->addSubview(empty->viewRef());
    EXPECT_FALSE(empty->leftBtn);
    advance(0.35);
    EXPECT_FALSE(empty->theImgShow);
}

}  // namespace
