#pragma once
// A view showing one bundle image that the user moves, scales and rotates with one or two fingers, and that
// executes the picture player's fit, fill, zoom, reset and corner-align commands. Between gestures the view
// shows originalTransform; a gesture step is the incremental transform of the touches from their begin
// points (in the parent's coordinates) to where they are now.
#include <map>
#include <string>

#include "ui/UIB.h"

class ImgShow : public UIB {
public:
    explicit ImgShow(const cg::Rect& frame);
    ~ImgShow() override;

    void drawRect(cg::Context& ctx, const cg::Rect& rect) override;
    // Loads the bundle image and takes its size as the frame (at the origin).
    void ChangeImg(const std::string& name);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    // Treated as an end: the gesture so far is kept.
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    cg::AffineTransform incrementalTransformWithTouches(const ui::TouchSet& touches) const;
    void updateOriginalTransformForTouches(const ui::TouchSet& touches, bool save);
    void cacheBeginPointForTouches(const ui::TouchSet& touches);
    void removeTouchesFromCache(const ui::TouchSet& touches);

    // Model 0 shrinks the picture to fit F, 1 scales it to cover F; centred either way.
    void FitingIn(const cg::Rect& F, int model);
    void resetTransform();
    // Puts the picture's top-right corner on that of a container of `size` centred on the view, at natural size.
    void goDULR(cg::Size size);
    void zoomInOut(float factor);

    cg::AffineTransform originalTransform;
    cg::AffineTransform OOTransform;
    cg::ImageRef BtnBit;
    bool IFRemember = false;
    bool IsClick = false;
    bool RotateAble = false;

private:
    void ensureFirstUse();
    std::map<const ui::Touch*, cg::Point> touchBeginPoints;
};
