/*
 * Draws paths, gradients and images through a cairo context. Colours, alpha, blend mode, shadow
 * and the user transform are held in a stack of State records, while line style, clip and current
 * path live in cairo; save() and restore() move both stacks together. Drawing calls other than
 * clearRect end in drawEffects, which hands a paint callback the alpha to use and adds blending
 * and shadow around it. Painting asks skip() first, because a singular transform or a failed cairo
 * context must draw nothing.
 */
#include "graphics/context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace cg {

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    // Cairo takes the terms in the order xx, yx, xy, yy, so b goes to yx and c to xy. fromCairo
    // must list them in the same order to stay the exact inverse.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

cairo_operator_t toCairo(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    }
    // Reached by a value that has no case above; it paints like Normal.
    return CAIRO_OPERATOR_OVER;
}

// The extra alpha multiplies the colour's own: a colour at 0.5 drawn with alpha 0.5 is painted at
// 0.25.
void setSource(cairo_t* cr, const RGBA& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha); }

// Keeps the caller's current path across an operation that builds paths of its own (images,
// gradients, text and rectangle conveniences must not disturb it).
class PathKeeper {
public:
    // The copy is in user space and is mapped through the matrix again when appended, so the
    // transform must be the same at construction and destruction. The copy has to come before the
    // path is cleared.
    explicit PathKeeper(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~PathKeeper() {
        cairo_new_path(cr_);
        // A failed copy is not appended, because cairo would take over its error status and stop
        // drawing for good.
        if (path_->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr_, path_);
        cairo_path_destroy(path_);
    }

private:
    cairo_t* cr_;
    cairo_path_t* path_;
};

Rect userClipExtents(cairo_t* cr) {
    double x1, y1, x2, y2;
    // Cairo answers in user space, so under a rotation this is the box around the clip and can be
    // larger than the clip itself.
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

// Stops covering 0..1, remapped onto the pattern's parameter range [t0, t1].
void addStops(cairo_pattern_t* p, const Gradient& g, double t0, double t1) {
    const auto& stops = g.stops();
    if (stops.empty()) return;
    auto put = [&](double loc, const RGBA& c) {
        // Maps a gradient location to cairo's 0..1 offset. With t0 = -1 and t1 = 2, location 0
        // lands at 1/3 and location 1 at 2/3.
        cairo_pattern_add_color_stop_rgba(p, (loc - t0) / (t1 - t0), c.r, c.g, c.b, c.a);
    };
    // The outermost colours are repeated at the widened ends, so the extended parts are solid. The
    // next test does the same between 0 and a first stop that starts later, such as 0.2.
    if (t0 < 0) put(t0, stops.front().color);
    if (stops.front().location > 0) put(0, stops.front().color);
    for (const auto& s : stops) put(std::clamp(s.location, 0.0, 1.0), s.color);
    if (stops.back().location < 1) put(1, stops.back().color);
    if (t1 > 1) put(t1, stops.back().color);
}

// How far (in the gradient parameter, from 0 at circle a) circles must run past circle b at t = 1
// to cover every point within `reach` of b's centre, or to shrink to nothing.
double radialReach(double ra, double rb, double centreStep, double reach) {
    double dr = rb - ra;
    // The radius ra + (rb - ra) * t is zero at this t: for ra = 10 and rb = 5 it is 2.
    if (dr < 0) return ra / (ra - rb);  // radius reaches 0 here
    // Growth per unit of t on the side where the circles spread slowest. It is positive only when
    // circle b strictly contains circle a, and then the circles can cover the plane: ra = 0, rb =
    // 10, no centre step and reach 30 give 1 + 20 / 10 = 3. Otherwise a generous multiple of the
    // distance is used, with a floor on the divisor so it cannot be zero.
    double grow = dr - centreStep;
    double t = grow > 1e-9 ? 1 + std::max(0.0, reach - rb) / grow
                           : 1 + 4 * (reach + rb) / std::max(dr + centreStep, 1e-6);
    // The cap keeps the extended circles' coordinates finite and moderate when growth is very
    // slow.
    return std::min(t, 1e4);
}

double farthest(const Rect& r, Point p) {
    // The farthest point of a rectangle is one of its corners, so four distances are enough.
    double d = 0;
    for (Point q : {Point(r.minX(), r.minY()), Point(r.maxX(), r.minY()), Point(r.minX(), r.maxY()),
                    Point(r.maxX(), r.maxY())})
        d = std::max(d, std::hypot(q.x - p.x, q.y - p.y));
    return d;
}

}  // namespace

// The drawing state that cairo does not apply by itself. Colours, alpha, blend mode and shadow are
// only recorded here by the setters and take effect when something is painted.
struct Context::State {
    AffineTransform ctm;  // user -> base
    // Set once ctm has no inverse. Cairo then keeps its last invertible matrix, and the flag stays
    // until restore() brings back a state without it.
    bool singular = false;
    RGBA fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    bool shadow = false;
    Size shadowOffset;
    RGBA shadowColor;
    // Only half of the decision: applyAntialias combines it with allowsAntialiasing_, which is not
    // part of the saved state.
    bool antialias = true;
};

Gradient::Gradient(Color c1, Color c2, double location1, double location2)
    : Gradient(std::vector<GradientStop>{{location1, toRGBA(c1)}, {location2, toRGBA(c2)}}) {}

Gradient::Gradient(std::vector<GradientStop> stops) : stops_(std::move(stops)) {
    // The sort must be stable: two stops at one location form a hard colour edge, and their given
    // order decides which colour lies on which side. addStops also relies on the first and last
    // entries being the outermost.
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
}

// Takes a reference of its own, which the destructor drops, so the caller keeps and releases its
// own separately.
Context::Context(cairo_t* cr) : cr_(cairo_reference(cr)) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Whatever matrix the cairo context arrives with becomes the fixed base. ctm() reports only
    // what is added later, and concat() puts the base back in each time it sets cairo's matrix.
    base_ = fromCairo(m);
    // The bottom state must exist before applyAntialias reads it, and restore() never removes it,
    // so st() has an entry to return.
    states_.emplace_back();
    cairo_set_line_width(cr_, 1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 10);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    applyAntialias();
}

Context::~Context() { cairo_destroy(cr_); }

std::unique_ptr<Context> Context::createBitmap(int width, int height, Origin origin) {
    // Sizes outside 1..32767 on either side are refused with null, as is a surface that cairo
    // fails to create.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(s);
    // The cairo context holds its own reference to the surface, so this one can go at once.
    cairo_surface_destroy(s);
    // The flip has to happen before the Context is built, because the constructor takes the
    // current matrix as its base. With height 100, user y = 0 lands on device y = 100 and y = 100
    // on 0, yet ctm() does not show the flip.
    if (origin == Origin::BottomLeft) {
        cairo_translate(cr, 0, height);
        cairo_scale(cr, 1, -1);
    }
    std::unique_ptr<Context> ctx(new Context(cr));
    cairo_destroy(cr);
    ctx->origin_ = origin;
    return ctx;
}

ImageRef Context::makeImage() const { return Image::fromSurface(cairo_get_target(cr_)); }
cairo_surface_t* Context::surface() const { return cairo_get_target(cr_); }

int Context::pixelWidth() const {
    cairo_surface_t* s = cairo_get_target(cr_);
    // Only image surfaces have a pixel size to report; for other surface types the answer is 0.
    return cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_width(s) : 0;
}

int Context::pixelHeight() const {
    cairo_surface_t* s = cairo_get_target(cr_);
    return cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_height(s) : 0;
}

// Cairo errors are sticky, so once this turns false it stays false for this context.
bool Context::ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
bool Context::skip() const { return st().singular || !ok(); }
Context::State& Context::st() { return states_.back(); }
const Context::State& Context::st() const { return states_.back(); }

void Context::save() {
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void Context::restore() {
    // An unmatched call does nothing. Passing it on to cairo would put the context in a permanent
    // error state.
    if (states_.size() < 2) return;
    cairo_restore(cr_);
    states_.pop_back();
    // Cairo has just brought back the antialias mode from the time of the save, but
    // allowsAntialiasing_ may have changed since then. The mode is worked out again, after the pop
    // so that the restored state is read.
    applyAntialias();
}

// ---- transform

void Context::concat(const AffineTransform& t) {
    State& s = st();
    // The new transform acts before the existing one: after translate(10, 0) and scale(2, 2),
    // point (1, 0) is scaled to 2 and then moved to 12. ctm is updated even while singular, so
    // ctm() still answers correctly.
    s.ctm = cg::concat(t, s.ctm);
    if (s.singular) return;
    if (!s.ctm.isInvertible()) {
        // Cairo would fail for good on a singular matrix; the platform just draws nothing.
        s.singular = true;
        return;
    }
    // The full matrix is set rather than multiplied into cairo's. Path points already added are
    // unaffected, since cairo stored them in device space when they were added.
    cairo_matrix_t m = toCairo(cg::concat(s.ctm, base_));
    cairo_set_matrix(cr_, &m);
}

void Context::translate(double tx, double ty) { concat(AffineTransform::makeTranslation(tx, ty)); }
void Context::scale(double sx, double sy) { concat(AffineTransform::makeScale(sx, sy)); }
void Context::rotate(double radians) { concat(AffineTransform::makeRotation(radians)); }
AffineTransform Context::ctm() const { return st().ctm; }

// ---- style

void Context::setFillColor(Color c) { st().fill = toRGBA(c); }
void Context::setFillColor(const RGBA& c) { st().fill = c; }
void Context::setStrokeColor(Color c) { st().stroke = toRGBA(c); }
void Context::setStrokeColor(const RGBA& c) { st().stroke = c; }
RGBA Context::fillColor() const { return st().fill; }
RGBA Context::strokeColor() const { return st().stroke; }
// std::clamp would let NaN through, so NaN is turned into full opacity first.
void Context::setAlpha(double a) { st().alpha = std::isnan(a) ? 1 : std::clamp(a, 0.0, 1.0); }
double Context::alpha() const { return st().alpha; }
void Context::setBlendMode(BlendMode mode) { st().blend = mode; }
BlendMode Context::blendMode() const { return st().blend; }

void Context::setLineWidth(double w) {
    // A negative, infinite or NaN width is ignored and the previous width stays in force.
    if (std::isfinite(w) && w >= 0) cairo_set_line_width(cr_, w);
}
double Context::lineWidth() const { return cairo_get_line_width(cr_); }

void Context::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void Context::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::Round    ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void Context::setMiterLimit(double limit) {
    if (std::isfinite(limit) && limit >= 1) cairo_set_miter_limit(cr_, limit);
}

void Context::setLineDash(double phase, const std::vector<double>& lengths) {
    // Cairo puts the context in a permanent error state for a pattern it rejects; such a
    // pattern draws a solid line here instead.
    bool valid = !lengths.empty() && std::isfinite(phase);
    // A pattern of zeros alone is as unusable to cairo as a negative length: {4, 2} dashes, while
    // {0, 0} and {4, -1} both end up solid.
    bool anyPositive = false;
    for (double l : lengths) {
        // Written as a negated comparison so that NaN fails it as well as negative lengths.
        if (!(l >= 0) || !std::isfinite(l)) valid = false;
        if (l > 0) anyPositive = true;
    }
    if (!valid || !anyPositive) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cr_, lengths.data(), int(lengths.size()), phase);
}

void Context::setShouldAntialias(bool on) {
    st().antialias = on;
    applyAntialias();
}

void Context::setAllowsAntialiasing(bool on) {
    // Applies to the whole context and outlives save() and restore(), unlike setShouldAntialias.
    // Antialiasing is on only while both switches are on.
    allowsAntialiasing_ = on;
    applyAntialias();
}

void Context::applyAntialias() {
    cairo_set_antialias(cr_, allowsAntialiasing_ && st().antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::setShadow(Size offset, double blur, Color color) { setShadow(offset, blur, toRGBA(color)); }

void Context::setShadow(Size offset, double, const RGBA& color) {
    State& s = st();
    // A fully transparent colour turns the shadow off and spares the group that drawEffects would
    // need. A non-finite offset does too, because it would give an unusable pattern matrix.
    s.shadow = color.a > 0 && std::isfinite(offset.width) && std::isfinite(offset.height);
    s.shadowOffset = offset;
    s.shadowColor = color;
}

void Context::clearShadow() { st().shadow = false; }

// ---- current path

void Context::beginPath() { cairo_new_path(cr_); }

void Context::moveTo(Point p) {
    if (!skip()) cairo_move_to(cr_, p.x, p.y);
}

void Context::lineTo(Point p) {
    if (!skip()) cairo_line_to(cr_, p.x, p.y);
}

void Context::curveTo(Point c1, Point c2, Point end) {
    if (!skip()) cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void Context::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    // Cairo joins an existing current point to the start of the arc with a line. Clockwise means
    // decreasing angles: from 0 to pi/2 the normal direction draws a quarter circle, the clockwise
    // one the other three quarters.
    if (skip() || !(radius >= 0) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    (clockwise ? cairo_arc_negative : cairo_arc)(cr_, center.x, center.y, radius, startAngle, endAngle);
}

void Context::addArcToPoint(Point corner, Point toward, double radius) {
    if (skip()) return;
    // With no current point there is no incoming line to round off, so the path simply starts at
    // the corner.
    if (!cairo_has_current_point(cr_)) return moveTo(corner);
    TangentArc t = tangentArc(currentPoint(), corner, toward, radius);
    // Where tangentArc finds no arc to fit, the corner is kept sharp. Otherwise the path runs
    // straight to the first tangent point and follows the arc from there.
    if (t.isLine) return lineTo(corner);
    cairo_line_to(cr_, t.start.x, t.start.y);
    (t.decreasing ? cairo_arc_negative : cairo_arc)(cr_, t.center.x, t.center.y, t.radius, t.angle1, t.angle2);
}

void Context::closePath() {
    if (!skip()) cairo_close_path(cr_);
}

void Context::addRect(const Rect& r) {
    if (!skip()) cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void Context::addRects(const std::vector<Rect>& rects) {
    for (const Rect& r : rects) addRect(r);
}

void Context::addEllipseInRect(const Rect& r) {
    Path p;
    p.addEllipseInRect(r);
    addPath(p);
}

void Context::addLines(const std::vector<Point>& points) {
    // The first point starts a new subpath instead of joining the current one; an empty list
    // changes nothing.
    for (size_t i = 0; i < points.size(); ++i) i == 0 ? moveTo(points[i]) : lineTo(points[i]);
}

void Context::addPath(const Path& path) {
    if (skip()) return;
    // Elements are replayed with their own coordinates, so the transform in force now applies to
    // them, not one from when the path was built.
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
        case Path::Op::MoveTo: cairo_move_to(cr_, e.p[0].x, e.p[0].y); break;
        case Path::Op::LineTo: cairo_line_to(cr_, e.p[0].x, e.p[0].y); break;
        case Path::Op::CurveTo:
            cairo_curve_to(cr_, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
            break;
        case Path::Op::Arc:
            (e.decreasing ? cairo_arc_negative : cairo_arc)(cr_, e.p[0].x, e.p[0].y, e.radius, e.angle1, e.angle2);
            break;
        case Path::Op::Close: cairo_close_path(cr_); break;
        }
    }
}

bool Context::isPathEmpty() const { return !cairo_has_current_point(cr_); }

Point Context::currentPoint() const {
    double x = 0, y = 0;
    cairo_get_current_point(cr_, &x, &y);
    return {x, y};
}

Rect Context::pathBoundingBox() const {
    // An empty path gets the null rectangle, which keeps it apart from the zero-size box of
    // cairo's extents. Line width does not count in the result.
    if (isPathEmpty()) return Rect::null();
    double x1, y1, x2, y2;
    cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

// ---- painting

void Context::drawEffects(PaintFn paint) {
    if (skip()) return;
    // The callback must paint exactly once with the alpha it is given and must not apply the
    // state's alpha, blend mode or shadow itself.
    const State& s = st();
    cairo_operator_t op = toCairo(s.blend);
    if (!s.shadow) {
        // The save and restore pair also undoes any source, fill rule or clip that the callback
        // sets.
        cairo_save(cr_);
        cairo_set_operator(cr_, op);
        paint(s.alpha);
        cairo_restore(cr_);
        return;
    }
    // Blur 0: the drawing's coverage, offset in base space, painted in the shadow colour first.
    cairo_push_group(cr_);
    // Painted at full opacity into a temporary layer, since the state's alpha is applied when the
    // layer is composited below. Applying it here too would count it twice.
    paint(1.0);
    cairo_pattern_t* group = cairo_pop_group(cr_);
    // Only the base matrix is used, so scaling or rotating through the user transform does not
    // change the shadow's offset.
    Size d = apply(base_, s.shadowOffset);
    cairo_save(cr_);
    // From here on everything is in device space. The group's pattern matrix is replaced as well,
    // so that layer and target line up pixel for pixel.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, op);
    cairo_matrix_t m;
    // A pattern matrix maps target points back to the layer, hence the minus signs: for d = (3,
    // 2), device point (3, 2) reads layer point (0, 0), so the shadow appears 3 right and 2 down.
    cairo_matrix_init_translate(&m, -d.width, -d.height);
    cairo_pattern_set_matrix(group, &m);
    setSource(cr_, s.shadowColor, s.alpha);
    // The mask uses only the layer's alpha, so the shadow takes the shape of the drawing but none
    // of its colours.
    cairo_mask(cr_, group);
    cairo_matrix_init_identity(&m);
    // Removes the offset before the drawing itself is painted over its shadow.
    cairo_pattern_set_matrix(group, &m);
    cairo_set_source(cr_, group);
    cairo_paint_with_alpha(cr_, s.alpha);
    cairo_restore(cr_);
    cairo_pattern_destroy(group);
}

void Context::drawEffectsKeepingPath(PaintFn paint) {
    if (skip()) return;
    // For callbacks that build paths of their own: the caller's path is set aside here and put
    // back when this returns.
    PathKeeper keep(cr_);
    drawEffects(paint);
}

void Context::paintPattern(cairo_pattern_t* p, const Rect* bounds) {
    PathKeeper keep(cr_);
    auto paint = [&](double alpha) {
        if (bounds) {
            cairo_rectangle(cr_, bounds->origin.x, bounds->origin.y, bounds->size.width, bounds->size.height);
            // Clipping to the bounds, rather than filling them, also confines blend modes that
            // change pixels outside the source. drawEffects undoes the clip after the callback.
            cairo_clip(cr_);
        }
        cairo_set_source(cr_, p);
        cairo_paint_with_alpha(cr_, alpha);
    };
    drawEffects(PaintFn(paint));
    // This method owns the pattern it is given and releases it even when drawEffects paints
    // nothing; callers must not use it afterwards.
    cairo_pattern_destroy(p);
}

void Context::drawCurrentPath(PathDrawingMode mode) {
    if (skip()) {
        // Painting consumes the current path, and this holds even when nothing is drawn, so old
        // segments cannot leak into the next path.
        cairo_new_path(cr_);
        return;
    }
    bool fill = mode != PathDrawingMode::Stroke;
    bool stroke = mode == PathDrawingMode::Stroke || mode == PathDrawingMode::FillStroke ||
                  mode == PathDrawingMode::EOFillStroke;
    bool eo = mode == PathDrawingMode::EOFill || mode == PathDrawingMode::EOFillStroke;
    const State& s = st();
    auto paint = [&](double alpha) {
        if (fill) {
            setSource(cr_, s.fill, alpha);
            cairo_set_fill_rule(cr_, eo ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            // The path is preserved because a stroke may follow on the same outline. The stroke
            // comes second and so lies on top of the fill.
            cairo_fill_preserve(cr_);
        }
        if (stroke) {
            setSource(cr_, s.stroke, alpha);
            cairo_stroke_preserve(cr_);
        }
    };
    drawEffects(PaintFn(paint));
    cairo_new_path(cr_);
}

void Context::fillPath() { drawCurrentPath(PathDrawingMode::Fill); }
void Context::eoFillPath() { drawCurrentPath(PathDrawingMode::EOFill); }
void Context::strokePath() { drawCurrentPath(PathDrawingMode::Stroke); }
void Context::drawPath(PathDrawingMode mode) { drawCurrentPath(mode); }

void Context::fillRect(const Rect& r) {
    beginPath();
    addRect(r);
    fillPath();
}

void Context::strokeRect(const Rect& r) {
    beginPath();
    addRect(r);
    strokePath();
}

void Context::fillEllipseInRect(const Rect& r) {
    beginPath();
    addEllipseInRect(r);
    fillPath();
}

void Context::strokeEllipseInRect(const Rect& r) {
    beginPath();
    addEllipseInRect(r);
    strokePath();
}

void Context::strokeLineSegments(const std::vector<Point>& pairs) {
    beginPath();
    // Points are taken in pairs and an odd last one is ignored: five points give two segments.
    // Writing the test as i + 1 avoids unsigned wraparound for an empty list.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        moveTo(pairs[i]);
        lineTo(pairs[i + 1]);
    }
    strokePath();
}

void Context::clearRect(const Rect& r) {
    if (skip()) return;
    PathKeeper keep(cr_);
    cairo_save(cr_);
    // Makes the area transparent directly, without drawEffects, so the state's alpha, blend mode
    // and shadow have no influence. The clip still applies.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// ---- clipping

void Context::clip() {
    // The path is dropped here too, as cairo_clip would do, but the clip itself stays as it was.
    if (skip()) return cairo_new_path(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void Context::eoClip() {
    if (skip()) return cairo_new_path(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    // The fill rule persists in cairo's state, so it is put back to winding after this one use.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void Context::clipToRect(const Rect& r) { clipToRects({r}); }

void Context::clipToRects(const std::vector<Rect>& rects) {
    if (skip()) return;
    PathKeeper keep(cr_);
    // The rectangles form one path, so the new clip is their union cut with the old clip. Winding
    // keeps overlaps inside, where even-odd would punch holes. An empty list clips everything
    // away.
    for (const Rect& r : rects) cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

Rect Context::clipBoundingBox() const { return userClipExtents(cr_); }

// ---- gradients

void Context::drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options) {
    if (skip() || g.stops().empty()) return;
    Point d = end - start;
    double len2 = d.x * d.x + d.y * d.y;
    // Equal end points define no direction, and the length is a divisor below, so nothing is
    // drawn.
    if (!(len2 > 0) || !std::isfinite(len2)) return;
    // Cairo extends both sides or neither: widen the ramp's parameter range to the clip area on
    // the sides that extend, keeping the pattern unextended.
    Rect clipBox = userClipExtents(cr_);
    double tmin = 0, tmax = 1;
    for (Point q : {Point(clipBox.minX(), clipBox.minY()), Point(clipBox.maxX(), clipBox.minY()),
                    Point(clipBox.minX(), clipBox.maxY()), Point(clipBox.maxX(), clipBox.maxY())}) {
        // Projects a clip corner onto the gradient line, with 0 at start and 1 at end. For a line
        // from x = 0 to 10 and a clip from x = -20 to 40, t runs from -2 to 4.
        double t = ((q.x - start.x) * d.x + (q.y - start.y) * d.y) / len2;
        tmin = std::min(tmin, t), tmax = std::max(tmax, t);
    }
    // The extra unit keeps the clip's edge well inside the ramp. In that example t0 = -3 and t1 =
    // 5, so the pattern spans x = -30 to 50.
    double t0 = (options & kGradientDrawsBeforeStart) ? tmin - 1 : 0;
    double t1 = (options & kGradientDrawsAfterEnd) ? tmax + 1 : 1;
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x + d.x * t0, start.y + d.y * t0, start.x + d.x * t1,
                                                     start.y + d.y * t1);
    addStops(p, g, t0, t1);
    // Gradients pad by default in cairo. Without this, a side whose option is not set would be
    // filled with its end colour too.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
    paintPattern(p, nullptr);
}

void Context::drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1, unsigned options) {
    if (skip() || g.stops().empty()) return;
    if (!(r0 >= 0) || !(r1 >= 0) || !std::isfinite(r0) || !std::isfinite(r1)) return;
    double step = std::hypot(c1.x - c0.x, c1.y - c0.y);
    // Two identical circles leave no room for a ramp.
    if (!std::isfinite(step) || (step == 0 && r0 == r1)) return;
    Rect clipBox = userClipExtents(cr_);
    double t0 = 0, t1 = 1;
    if (options & kGradientDrawsAfterEnd) t1 = radialReach(r0, r1, step, farthest(clipBox, c1));
    // The same search run backwards: the circles swap roles and the result is mirrored around 1.
    // For r0 = 5 and r1 = 10 the reach is 2, so t0 = -1, where the radius has shrunk to 0.
    if (options & kGradientDrawsBeforeStart) t0 = 1 - radialReach(r1, r0, step, farthest(clipBox, c0));
    auto at = [&](double t) { return Point(c0.x + (c1.x - c0.x) * t, c0.y + (c1.y - c0.y) * t); };
    // Clamped because rounding can push the radius slightly below zero at the point where it
    // should vanish.
    auto rad = [&](double t) { return std::max(0.0, r0 + (r1 - r0) * t); };
    Point a = at(t0), b = at(t1);
    cairo_pattern_t* p = cairo_pattern_create_radial(a.x, a.y, rad(t0), b.x, b.y, rad(t1));
    addStops(p, g, t0, t1);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
    paintPattern(p, nullptr);
}

// ---- images

namespace {

// Pattern whose matrix maps user space onto the image's pixels so that rect shows the whole
// image, top row at rect's maxY when flipped, else at its minY.
cairo_pattern_t* imagePattern(const Image& image, const Rect& rect, bool flipped) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(image.surface());
    // Image pixels per user unit: a 100 pixel wide image in a rectangle 50 wide gives 2.
    double sx = image.width() / rect.size.width, sy = image.height() / rect.size.height;
    cairo_matrix_t m;
    // Example for the flipped case: rect y = 10, height 20, image height 40, so sy = 2. User y =
    // 30 maps to -60 + 60 = 0, the top row, and y = 10 maps to -20 + 60 = 40, the bottom edge.
    if (flipped)
        cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.origin.x * sx, (rect.origin.y + rect.size.height) * sy);
    else
        cairo_matrix_init(&m, sx, 0, 0, sy, -rect.origin.x * sx, -rect.origin.y * sy);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

bool drawable(const Rect& rect, const Image& image) {
    // imagePattern divides by the width and height, so callers must pass this test before building
    // a pattern.
    return rect.size.width != 0 && rect.size.height != 0 && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height) && std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
           image.width() > 0 && image.height() > 0;
}

}  // namespace

void Context::drawImageInRect(const Rect& rect, const Image& image, bool flipped) {
    if (skip() || !drawable(rect, image)) return;
    cairo_pattern_t* p = imagePattern(image, rect, flipped);
    // Padding keeps the edges of a scaled image sharp; the rectangle bounds it.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    paintPattern(p, &rect);
}

void Context::drawImage(const Rect& rect, const Image& image) { drawImageInRect(rect, image, true); }
void Context::drawImageUpright(const Rect& rect, const Image& image) { drawImageInRect(rect, image, false); }

void Context::drawImageUpright(const Rect& rect, const Image& image, BlendMode mode, double alpha) {
    // Confines the blend mode and alpha to this one image. The alpha given here replaces the
    // current one instead of multiplying it.
    save();
    setBlendMode(mode);
    setAlpha(alpha);
    drawImageInRect(rect, image, false);
    restore();
}

void Context::drawTiledImage(const Rect& rect, const Image& image) {
    if (skip() || !drawable(rect, image)) return;
    cairo_pattern_t* p = imagePattern(image, rect, true);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    // With no bounds the image repeats over the whole clip area; rect only sets the size and
    // position of one tile.
    paintPattern(p, nullptr);
}

void Context::drawImagePatternUpright(const Rect& rect, const Image& image) {
    if (skip() || !drawable(rect, image)) return;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(image.surface());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    // No pattern matrix is set, so one image pixel covers one user unit. rect only limits the
    // area, and moving it uncovers another part of the same tiling.
    paintPattern(p, &rect);  // tiles anchored at the user-space origin
}

void Context::drawImageStretchable(const Rect& rect, const Image& image, int leftCap, int topCap) {
    if (skip() || !drawable(rect, image)) return;
    int w = image.width(), h = image.height();
    // Source bands: [caps][one stretched pixel][far caps]; a cap of 0 (or too big) stretches all.
    struct Band {
        double src0, src1, dst0, dst1;
    };
    auto bands = [](int cap, int n, double origin, double extent) {
        std::vector<Band> out;
        // Also keeps far below from going negative, since cap is at most n - 1 after this test.
        if (cap <= 0 || cap >= n) {
            out.push_back({0, double(n), origin, origin + extent});
            return out;
        }
        double far = n - cap - 1;
        double caps = cap + far;
        // Caps shrink in proportion when the destination is smaller than both caps.
        double k = extent < caps ? extent / caps : 1;
        double a = cap * k, b = far * k, mid = extent - a - b;
        out.push_back({0, double(cap), origin, origin + a});
        if (mid > 0) out.push_back({double(cap), double(cap + 1), origin + a, origin + a + mid});
        // Measured back from the far edge so that the last band ends exactly there. It is missing
        // when cap is n - 1.
        if (far > 0) out.push_back({double(cap + 1), double(n), origin + extent - b, origin + extent});
        return out;
    };
    // Each horizontal band meets each vertical one, which makes up to nine pieces. The top cap
    // lies at minY because the pieces are drawn upright.
    for (const Band& bx : bands(leftCap, w, rect.minX(), rect.width()))
        for (const Band& by : bands(topCap, h, rect.minY(), rect.height())) {
            // Skips pieces without a positive destination size, which would have nothing to show.
            if (bx.dst1 <= bx.dst0 || by.dst1 <= by.dst0) continue;
            ImageRef piece = image.crop(Rect(bx.src0, by.src0, bx.src1 - bx.src0, by.src1 - by.src0));
            if (piece) drawImageInRect(Rect(bx.dst0, by.dst0, bx.dst1 - bx.dst0, by.dst1 - by.dst0), *piece, false);
        }
}

}  // namespace cg
