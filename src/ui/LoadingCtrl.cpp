/*
 * Runs a counted wait as a chain of half-turn animations. CreateWait sets the count and starts the
 * first turn; when a turn finishes, animationFinished reads the count and either starts another or
 * takes the layer away. AddWait changes the number alone, so the layer reacts at the end of the
 * running turn.
 */
#include "ui/LoadingCtrl.h"

#include "ui/UIImage.h"

namespace {

constexpr float kPi = 3.1415927f;

ns::Ref<ui::ImageView> imageView(const std::string& path, double alpha) {
    auto v = std::make_shared<ui::ImageView>(cg::Rect(0, 0, 40, 40));
    if (auto image = UIImageNamed(path)) v->setImage(image);
    v->setAlpha(alpha);
    return v;
}

}  // namespace

void LoadingCtrl::loadView() {
    VCtrlB::loadView();
    UIB* root = rootView();
    root->setBackgroundColor(cg::RGBA{0, 0, 0, 0.46666667});
    loadbgIMG = imageView(bgsrc, 0.5);
    root->addSubview(loadbgIMG);
    loadfrIMG = imageView(frsrc, 0.3);
    root->addSubview(loadfrIMG);
    m_waitCount = 0;
}

void LoadingCtrl::CreateWait(ui::View* target, int n) {
    if (m_waitCount >= 1 || !target || n <= 0) return;
    // Comes before the next two steps: loadView zeroes the count, so the count is set after the
    // view is fetched, and SetHorOrVer takes its size from the superview.
    target->addSubview(viewRef());
    m_waitCount = n;
    SetHorOrVer(cg::Rect());
    DoWaiting();
}

void LoadingCtrl::AddWait(int n) {
    if (m_waitCount <= 0) return;
    // CreateWait with 1, then AddWait(1) and AddWait(-1) twice, counts 1, 2, 1, 0.
    m_waitCount = n == 0 ? 0 : m_waitCount + n;
}

void LoadingCtrl::DoWaiting() {
    view();
    // Held weakly, so the end of a turn does nothing once the controller is gone.
    ns::Weak<LoadingCtrl> weak = ns::self(this);
    ui::View::beginAnimations("LoadingCtrl-DoWaiting");
    ui::View::setAnimationCurve(ui::AnimationCurve::Linear);
    ui::View::setAnimationDuration(kHalfTurn);
    ui::View::setAnimationDidStop([weak](const std::string& name, bool finished, void* context) {
        if (auto me = weak.lock()) me->animationFinished(name, finished, context);
    });
    if (loadfrIMG) loadfrIMG->setTransform(cg::AffineTransform::makeRotation(kPi));
    ui::View::commitAnimations();
}

void LoadingCtrl::animationFinished(const std::string& animationID, bool finished, void*) {
    // A half turn taken over by a newer one (a wait shown again while the last half turn ran) ends here: the
    // newer one keeps turning, so there is one turn, not two taking each other over on every pass.
    if (animationID != "LoadingCtrl-DoWaiting" || !finished) return;
    if (m_waitCount <= 0) {
        if (isViewLoaded()) view()->removeFromSuperview();
        return;
    }
    // Outside an animation block this jumps back at once. Without it the next pass would start at
    // kPi with nothing to turn; from 0.001 it has just under half a turn to go.
    if (loadfrIMG) loadfrIMG->setTransform(cg::AffineTransform::makeRotation(0.001));
    DoWaiting();
}

void LoadingCtrl::SetHorOrVer(const cg::Rect& rect) {
    ui::View* root = view();
    if (ui::View* over = root->superview()) ResetRect(over->frame());
    else ResetRect(rect);
    cg::Point c(root->bounds().width() / 2, root->bounds().height() / 2);
    if (loadbgIMG) loadbgIMG->setCenter(c);
    if (loadfrIMG) loadfrIMG->setCenter(c);
}

void LoadingCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(cg::Rect(0, 0, rect.width(), rect.height())); }

void LoadingCtrl::viewDidUnload() {
    VCtrlB::viewDidUnload();
    loadbgIMG.reset();
    loadfrIMG.reset();
}

void LoadingCtrl::killObject() {
    // Zeroed first, so a turn that finishes later doesn't start another.
    m_waitCount = 0;
    if (loadbgIMG) loadbgIMG->removeFromSuperview();
    if (loadfrIMG) loadfrIMG->removeFromSuperview();
    if (isViewLoaded()) view()->removeFromSuperview();
    VCtrlB::killObject();
}
