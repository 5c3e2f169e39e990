#pragma once
// Drawing context over a cairo_t with the drawing model of the platform's 2-D graphics:
// a graphics state (saved and restored as a whole) holding the transform, clip, fill and stroke
// colours, line style, global alpha, blend mode, shadow and antialiasing; a current path that
// fill, stroke and clip consume; gradients with one-sided extension; images drawn with the
// platform's orientation rules.
//
// Coordinates: a context made over a view (TopLeft) has y growing downward. A bitmap context made
// with Origin::BottomLeft has y growing upward from its bottom-left corner, as bitmap contexts do
// on the original platform; text drawing (text.h) always lays lines out toward growing y, so text
// drawn there reads upside down in the pixel memory and upright once the image is drawn into a
// TopLeft context with drawImage (which flips it back).
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/color.h"
#include "graphics/geometry.h"
#include "graphics/image.h"
#include "graphics/path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace cg {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class PathDrawingMode { Fill, EOFill, Stroke, FillStroke, EOFillStroke };
enum class BlendMode {
    Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight, HardLight,
    Difference, Exclusion, Hue, Saturation, Color, Luminosity,
    Clear, Copy, SourceIn, SourceOut, SourceAtop, DestinationOver, DestinationIn, DestinationOut,
    DestinationAtop, XOR, PlusLighter
};
enum class Origin { TopLeft, BottomLeft };

// Gradient drawing options: which side beyond the two end points is painted in the end colour.
enum GradientOptions : unsigned {
    kGradientNone = 0,
    kGradientDrawsBeforeStart = 1,
    kGradientDrawsAfterEnd = 2,
};

struct GradientStop {
    double location;  // 0..1
    RGBA color;
};

// Colour ramp in device RGB. Stops are kept sorted by location, so locations [1, 0] reverse the colours.
class Gradient {
public:
    Gradient(Color c1, Color c2, double location1 = 0, double location2 = 1);
    explicit Gradient(std::vector<GradientStop> stops);
    const std::vector<GradientStop>& stops() const { return stops_; }

private:
    std::vector<GradientStop> stops_;
};

class Context {
public:
    // Draws through `cr` (not owned, kept referenced while the context lives). The transform the
    // cairo_t has now is the context's base space (shadow offsets are measured in it); y down.
    // Sets the platform's defaults on cr: line width 1, butt caps, miter joins, antialiasing on.
    explicit Context(cairo_t* cr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // A bitmap context of width x height pixels (ARGB32 premultiplied, transparent), one pixel per
    // point. Null when a side is not positive or too large.
    static std::unique_ptr<Context> createBitmap(int width, int height, Origin origin = Origin::BottomLeft);
    // An image of the current pixels (a copy; later drawing does not change it).
    ImageRef makeImage() const;
    Origin origin() const { return origin_; }
    // Pixel size of the target surface when it is an image surface, else 0.
    int pixelWidth() const;
    int pixelHeight() const;

    cairo_t* cairo() const { return cr_; }
    // The surface drawn on (for compositing it elsewhere or reading its pixels).
    cairo_surface_t* surface() const;

    // Graphics state. restore() without a matching save() does nothing.
    void save();
    void restore();

    // Transform: the new operation applies first, then the current transform. A transform that
    // becomes singular (scale 0) makes every drawing call do nothing until the matching restore.
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // User space -> base space.
    AffineTransform ctm() const;

    // Colours and style.
    void setFillColor(Color c);
    void setFillColor(const RGBA& c);
    void setStrokeColor(Color c);
    void setStrokeColor(const RGBA& c);
    RGBA fillColor() const;
    RGBA strokeColor() const;
    void setAlpha(double alpha);  // clamped to 0..1
    double alpha() const;
    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    void setLineWidth(double w);
    double lineWidth() const;
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Empty lengths, or lengths that are all zero or any negative, give a solid line.
    void setLineDash(double phase, const std::vector<double>& lengths);
    // Part of the graphics state.
    void setShouldAntialias(bool on);
    // Not part of the graphics state: while off, nothing is antialiased whatever the state says.
    void setAllowsAntialiasing(bool on);
    // Blur other than 0 is drawn as 0. The offset is in base space (right and down on screen for
    // positive values, whatever the current transform). A colour with zero alpha turns shadows off.
    void setShadow(Size offset, double blur, Color color);
    void setShadow(Size offset, double blur, const RGBA& color);
    void clearShadow();

    // Current path (in user space at the time each piece is added; not part of the graphics state).
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addArcToPoint(Point corner, Point toward, double radius);
    void closePath();
    void addRect(const Rect& r);
    void addRects(const std::vector<Rect>& rects);
    void addEllipseInRect(const Rect& r);
    void addLines(const std::vector<Point>& points);
    void addPath(const Path& path);
    bool isPathEmpty() const;
    Point currentPoint() const;
    Rect pathBoundingBox() const;  // in user space; null when empty

    // Painting. Each consumes the current path.
    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(PathDrawingMode mode);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillEllipseInRect(const Rect& r);
    void strokeEllipseInRect(const Rect& r);
    void strokeLineSegments(const std::vector<Point>& pairs);
    // Makes the pixels of r fully transparent (inside the clip; no alpha, shadow or blend).
    void clearRect(const Rect& r);

    // Clipping: intersects the clip with the current path (consumed) or a rectangle.
    void clip();
    void eoClip();
    void clipToRect(const Rect& r);
    void clipToRects(const std::vector<Rect>& rects);
    Rect clipBoundingBox() const;  // user space

    // Gradients fill the whole clip area: between the ends in the ramp, beyond them only on the
    // sides `options` names.
    void drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, unsigned options);

    // Images. drawImage follows the platform's context image drawing: the image is scaled into
    // `rect` with its top row at rect's maxY, so it is upright in a BottomLeft context and upside
    // down in a TopLeft one (callers flip the transform to show it upright there).
    void drawImage(const Rect& rect, const Image& image);
    // Tiles of rect's size across the whole clip area, one tile's origin at rect's origin, each
    // tile oriented as drawImage draws it.
    void drawTiledImage(const Rect& rect, const Image& image);
    // The view toolkit's image drawing: upright with the top row at rect's minY.
    void drawImageUpright(const Rect& rect, const Image& image);
    void drawImageUpright(const Rect& rect, const Image& image, BlendMode mode, double alpha);
    // Tiles of the image's own size fill rect, upright, the pattern anchored at the user-space
    // origin (so neighbouring rects tile seamlessly).
    void drawImagePatternUpright(const Rect& rect, const Image& image);
    // Stretchable image: left cap width and top cap height kept unscaled (right cap = width -
    // left - 1, bottom cap = height - top - 1); the one-pixel column and row after the caps are
    // stretched. A cap of 0 stretches the whole image in that direction.
    void drawImageStretchable(const Rect& rect, const Image& image, int leftCapWidth, int topCapHeight);

    // For text drawing (text.h): runs `paint` with the state's alpha, blend mode, shadow and
    // transform applied; `paint` draws in user space through cairo() with a source it sets, at
    // the opacity it is given.
    // The current path is kept.
    template <class F> void drawWithEffects(F&& paint) { drawEffectsKeepingPath(PaintFn(paint)); }

    // Sticky cairo failure (e.g. out of memory) shows as false.
    bool ok() const;

private:
    struct State;
    struct PaintFn {
        template <class F>
        PaintFn(F& f)
            : obj(const_cast<void*>(static_cast<const void*>(&f))),
              call([](void* o, double a) { (*static_cast<F*>(o))(a); }) {}
        void operator()(double a) const { call(obj, a); }
        void* obj;
        void (*call)(void*, double);
    };
    void drawEffects(PaintFn paint);
    void drawEffectsKeepingPath(PaintFn paint);
    void drawCurrentPath(PathDrawingMode mode);
    void drawImageInRect(const Rect& rect, const Image& image, bool flipped);
    // Paints `p` (consumed) over the clip, or over `bounds` within it, keeping the current path.
    void paintPattern(cairo_pattern_t* p, const Rect* bounds);
    void applyAntialias();
    bool skip() const;
    State& st();
    const State& st() const;

    cairo_t* cr_;
    AffineTransform base_;  // base space -> device, as the cairo_t was handed over
    Origin origin_ = Origin::TopLeft;
    std::vector<State> states_;
    bool allowsAntialiasing_ = true;
};

}  // namespace cg
