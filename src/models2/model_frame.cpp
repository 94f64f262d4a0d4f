// Frame, panels and view primitives of the 2.0 model screens. Relies on the layout, views and
// arrow constants of model_state.h, the ColorScheme and the line toolkit; keeps no state.
#include "models2/model_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "draw/lines.h"
#include "models2/model_frame_detail.h"
#include "models2/model_state.h"
#include "platform/graph.h"
#include "session/settings.h"

namespace {

constexpr Real Pi = std::numbers::pi;

// Works on one coordinate at a time: a point outside the unit square lands on its edge, (1.5, 0.5)
// becoming (1, 0.5). An arrow or line that leaves the square is therefore bent to a new end point,
// not cut off along its own direction.
Real Clamp01(Real value) {
    return std::clamp(value, 0.0, 1.0);
}

// A pixel coordinate plus an offset, computed wide and clipped.
int Moved(int value, std::int64_t delta) {
    // Widening before the addition keeps int overflow out of the sum; ClipToPixel then brings it
    // back to an int.
    return ClipToPixel(static_cast<std::int64_t>(value) + delta);
}

// Head length in pixels of a head that is headSize of the view's scale x long.
int HeadPixels(int view, Real headSize) {
    // Scale x serves for every direction, so a head keeps its pixel length however the arrow is
    // turned.
    return Round(headSize * ModelState().DiagramView[view].ScaleX);
}

// Both ends of an arrow, clamped and mapped.
struct PixelSegment {
    PointType from;
    PointType to;
};

// Shaft and head both take their ends from here, so with equal arguments they start from the same
// rounded pixels and meet without a gap.
PixelSegment MapSegment(int view, Real x1, Real y1, Real x2, Real y2) {
    return PixelSegment{ViewPixel(view, Clamp01(x1), Clamp01(y1)),
                        ViewPixel(view, Clamp01(x2), Clamp01(y2))};
}

// Pixel radius of an arc: the distance to (x1, y1) for radius 0, else |radius| * scale x.
int ArcRadius(int view, Real cx, Real cy, Real x1, Real y1, Real radius) {
    const ViewPlacement& v = ModelState().DiagramView[view];
    // Exactly 0 is the request for the distance. Each offset is scaled by its own axis and rounded
    // before the root, so the radius is a pixel distance even where the scales differ: offsets of
    // 3 and 4 pixels give 5.
    if (radius == 0.0) {
        const Real dy = Round(std::abs(cy - y1) * v.ScaleY);
        const Real dx = Round(std::abs(cx - x1) * v.ScaleX);
        return Round(std::sqrt(dy * dy + dx * dx));
    }
    return Round(std::abs(radius) * v.ScaleX);
}

} // namespace

void DrawModelFrame(int x, int y, std::string_view title) {
    const ModelLayoutData& m = ModelState().ModelLayout;
    const int frame = Settings().ColorScheme.FrameColor;
    ThinLine(m.ScreenLeft, m.TitleBarBottom, m.ScreenRight, m.TitleBarBottom, frame);
    ThinLine(m.ScreenLeft, m.StatusStripTop, m.ScreenRight, m.StatusStripTop, frame);
    ThinLine(m.DividerX, m.DividerY, m.ScreenRight, m.DividerY, frame);
    ThinLine(m.DividerX, m.StatusStripTop, m.DividerX, m.TitleBarBottom, frame);
    SetColor(Settings().ColorScheme.TitleBarColor);
    SetFillStyle(SolidFill, Settings().ColorScheme.TitleBarColor);
    // The bar ends one pixel above the line drawn at TitleBarBottom, which would otherwise be
    // painted over. The title has to follow the bar for the same reason.
    Bar(m.ScreenLeft, m.ScreenTop, m.ScreenRight, m.TitleBarBottom - 1);
    SetColor(Settings().ColorScheme.TitleTextColor);
    OutTextXY(x, y, title);
}

// Each box stays one pixel clear of the frame lines, so a panel can be refilled without redrawing
// the frame. Every number other than 1 to 3 yields the status strip.
PixelBox ModelPanelBox(int panel) {
    const ModelLayoutData& m = ModelState().ModelLayout;
    switch (panel) {
    case 1:
        return {m.ScreenLeft, m.TitleBarBottom + 1, m.DividerX - 1, m.StatusStripTop - 1};
    case 2:
        return {m.DividerX + 1, m.TitleBarBottom + 1, m.ScreenRight, m.DividerY - 1};
    case 3:
        return {m.DividerX + 1, m.DividerY + 1, m.ScreenRight, m.StatusStripTop - 1};
    default:
        return {m.ScreenLeft, m.StatusStripTop + 1, m.ScreenRight, m.ScreenBottom};
    }
}

void FillModelPanel(int panel, int colour) {
    // Without this test a wrong panel number would fall into the default box and wipe the status
    // strip.
    if (panel < 1 || panel > 4) {
        return;
    }
    const PixelBox box = ModelPanelBox(panel);
    SetFillStyle(SolidFill, colour);
    Bar(ClipToPixel(box.left), ClipToPixel(box.top), ClipToPixel(box.right),
        ClipToPixel(box.bottom));
}

void DrawModelScreen(std::string_view title) {
    const ModelLayoutData& m = ModelState().ModelLayout;
    DrawModelFrame(m.ScreenLeft + 2, m.ScreenTop + 1, title);
    FillModelPanel(1, Settings().ColorScheme.PanelColor1);
    FillModelPanel(2, Settings().ColorScheme.PanelColor2);
    FillModelPanel(3, Settings().ColorScheme.PanelColor3);
    FillModelPanel(4, Settings().ColorScheme.StatusPanelColor);
}

// The origin is the lower left corner and pixel y grows downwards, hence the minus: with OriginY
// 400 and ScaleY 300, y = 0.5 gives 250. Nothing is clamped to the unit square here; callers that
// need that do it first.
PointType ViewPixel(int view, Real x, Real y) {
    const ViewPlacement& v = ModelState().DiagramView[view];
    return PointType{ClipToPixel(static_cast<std::int64_t>(v.OriginX) + Round64(x * v.ScaleX)),
                     ClipToPixel(static_cast<std::int64_t>(v.OriginY) - Round64(y * v.ScaleY))};
}

void ViewLine(int view, int width, Real x1, Real y1, Real x2, Real y2, int colour) {
    const PixelSegment s = MapSegment(view, x1, y1, x2, y2);
    DrawLine(width, s.from.x, s.from.y, s.to.x, s.to.y, colour);
}

void ViewArrowShaft(int view, int width, Real x1, Real y1, Real x2, Real y2, Real headSize,
                    int colour) {
    const PixelSegment s = MapSegment(view, x1, y1, x2, y2);
    const int headLength = HeadPixels(view, headSize);
    // The angle comes from the rounded pixel ends, not the unit coordinates, so it fits the line
    // as it appears on the screen.
    const Real phi = ShaftAngle(s.from.x, s.from.y, s.to.x, s.to.y);
    if (view != 1) {
        // The small views draw thinner shafts.
        if (width == 3) {
            width = 1;
        } else if (width == 5) {
            width = 3;
        }
    }
    // The shaft stops at the base of the head, L/2 * cos(A) before the tip.
    const Real a = ModelState().ArrowHalfAngle * Pi / 180.0;
    // Example: a head of 20 pixels, a half angle of 20 degrees and phi = 0 give 20 * 0.94 * 0.5 =
    // 9.4, cut to 9, so the shaft ends 9 pixels left of the tip.
    const int hx = Trunc(headLength * std::cos(a) * std::cos(phi) * 0.5);
    const int hy = Trunc(headLength * std::cos(a) * std::sin(phi) * 0.5);
    const int endX = Moved(s.to.x, -std::int64_t{hx});
    // Added, where hx is subtracted, because phi counts y upwards and pixels count it downwards.
    const int endY = Moved(s.to.y, hy);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(colour);
    SetFillStyle(SolidFill, colour);
    switch (width) {
    case 1:
        Line(s.from.x, s.from.y, endX, endY);
        break;
    case 3:
        SetLineStyle(SolidLn, 0, ThickWidth);
        Line(s.from.x, s.from.y, endX, endY);
        SetLineStyle(SolidLn, 0, NormWidth);
        break;
    case 5:
        // Six 3-pixel strokes up to one pixel either side of the centre line.
        SetLineStyle(SolidLn, 0, ThickWidth);
        for (int k = 1; k <= 3; ++k) {
            // The offset (sin phi, cos phi) is perpendicular to the shaft on the screen. For a
            // horizontal shaft d = 0.5, 1 and 1.5 are cut to 0, 1 and 1, so the 3-pixel strokes
            // cover 5 pixels. At 45 degrees only d = 1.5 still reaches 1.
            const Real d = k / 2.0;
            const std::int64_t offsets[2][2] = {
                {Trunc(d * std::sin(phi)), Trunc(d * std::cos(phi))},
                {Trunc(-d * std::sin(phi)), Trunc(-d * std::cos(phi))}};
            for (const auto& p : offsets) {
                Line(Moved(s.from.x, -p[0]), Moved(s.from.y, -p[1]), Moved(endX, -p[0]),
                     Moved(endY, -p[1]));
            }
        }
        SetLineStyle(SolidLn, 0, NormWidth);
        break;
    // Any other width draws no shaft, though colour and fill style have already been set.
    default:
        break;
    }
}

void ViewArrowHead(int view, Real x1, Real y1, Real x2, Real y2, Real headSize, int colour) {
    const PixelSegment s = MapSegment(view, x1, y1, x2, y2);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(colour);
    SetFillStyle(SolidFill, colour);
    FillArrowHead(s.from.x, s.from.y, s.to.x, s.to.y, colour, HeadPixels(view, headSize),
                  ModelState().ArrowHalfAngle);
}

// Example: x = 0.02 with halfWidth 0.05 would start at -0.03, so the centre becomes 0 and the box
// spans -0.05 to 0.05, half of it outside the square.
void ViewBox(int view, Real x, Real y, Real halfWidth, Real halfHeight, int colour, int pattern) {
    // A box that would leave the square has its centre moved onto the square's edge.
    if (x - halfWidth < 0.0) {
        x = 0.0;
    }
    if (x + halfWidth > 1.0) {
        x = 1.0;
    }
    if (y - halfHeight < 0.0) {
        y = 0.0;
    }
    if (y + halfHeight > 1.0) {
        y = 1.0;
    }
    SetFillStyle(pattern, colour);
    const PointType a = ViewPixel(view, x - halfWidth, y - halfHeight);
    const PointType b = ViewPixel(view, x + halfWidth, y + halfHeight);
    Bar(a.x, a.y, b.x, b.y);
    SetColor(colour);
}

void ViewText(int view, Real x, Real y, int colour, std::string_view text) {
    // Only the anchor point is clamped; the extent of the text is not considered.
    const PointType p = ViewPixel(view, Clamp01(x), Clamp01(y));
    SetColor(colour);
    OutTextXY(p.x, p.y, text);
}

// The radius is in pixels and so does not change with the scale of the view.
void ViewCircle(int view, Real x, Real y, int pixelRadius, int colour) {
    const PointType p = ViewPixel(view, Clamp01(x), Clamp01(y));
    SetColor(colour);
    Circle(p.x, p.y, pixelRadius);
}

// Angle in unit coordinates, whole degrees from -90 to 270. The first test also keeps the division
// below from a zero divisor; coinciding points give 270. From (0.5, 0.5), the point (0.75, 0.25)
// gives -45, while (0.25, 0.25) gives 45 + 180 = 225, because atan alone cannot tell opposite
// directions apart.
int DirectionDegrees(Real cx, Real cy, Real px, Real py) {
    if (px == cx) {
        return py > cy ? 90 : 270;
    }
    if (py == cy) {
        return px > cx ? 0 : 180;
    }
    const int degrees = Round(std::atan((py - cy) / (px - cx)) * 180.0 / Pi);
    return px < cx ? degrees + 180 : degrees;
}

void ViewArc(int view, Real cx, Real cy, Real x1, Real y1, Real x2, Real y2, Real radius,
             int colour) {
    // Clamping comes first so that angles and radius are taken from the points as they are drawn.
    cx = Clamp01(cx);
    cy = Clamp01(cy);
    x1 = Clamp01(x1);
    y1 = Clamp01(y1);
    x2 = Clamp01(x2);
    y2 = Clamp01(y2);
    const int start = DirectionDegrees(cx, cy, x1, y1);
    const int end = DirectionDegrees(cx, cy, x2, y2);
    // The radius depends on the first point only; the second contributes just its direction.
    const int r = ArcRadius(view, cx, cy, x1, y1, radius);
    const PointType c = ViewPixel(view, cx, cy);
    SetColor(colour);
    Arc(c.x, c.y, start, end, r);
}

void ViewArcHead(int view, Real cx, Real cy, Real x1, Real y1, Real radius, int backAngle,
                 int colour) {
    cx = Clamp01(cx);
    cy = Clamp01(cy);
    x1 = Clamp01(x1);
    y1 = Clamp01(y1);
    const int start = DirectionDegrees(cx, cy, x1, y1);
    // The same radius rule as in ViewArc, so equal arguments put the tip on the drawn arc.
    const Real r = ArcRadius(view, cx, cy, x1, y1, radius);
    // Example: start 10 and backAngle 20 give -10, turned into 350. The full turn does not move
    // the base point.
    int back = start - backAngle;
    if (back < 0) {
        back += 360;
    }
    const PointType c = ViewPixel(view, cx, cy);
    const Real s = start * Pi / 180.0;
    const Real b = back * Pi / 180.0;
    // Tip on the arc at its start, base point backAngle degrees clockwise of it.
    const int tipX = ClipToPixel(Round64(c.x + r * std::cos(s)));
    const int tipY = ClipToPixel(Round64(c.y - r * std::sin(s)));
    const int baseX = ClipToPixel(Round64(c.x + r * std::cos(b)));
    const int baseY = ClipToPixel(Round64(c.y - r * std::sin(b)));
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(colour);
    SetFillStyle(SolidFill, colour);
    const ModelStateData& ms = ModelState();
    // The head points along the chord from base to tip, while its length comes from ArcHeadLength.
    // With start 0 and backAngle 20 the chord points to 80 degrees, 10 short of the tangent, so a
    // larger backAngle tilts the head further inwards.
    FillArrowHead(baseX, baseY, tipX, tipY, colour,
                  Round(ms.ArcHeadLength * ms.DiagramView[view].ScaleX), ms.ArrowHalfAngle);
}

// AngleError is no possible angle, so callers can test for it before using the result. The exits
// at 1 and -1 are needed because the root below would be 0 there. Example: 0.5 / sqrt(0.75) =
// 0.577, whose arctangent is 0.524, or 30 degrees.
Real ArcSinChecked(Real x) {
    if (x < -1.0 || x > 1.0) {
        return AngleError;
    }
    if (x == 0.0) {
        return 0.0;
    }
    if (x == 1.0) {
        return Pi / 2.0;
    }
    if (x == -1.0) {
        return -Pi / 2.0;
    }
    return std::atan(x / std::sqrt(1.0 - x * x));
}

Real ArcCosChecked(Real x) {
    // The range is tested here as well, since the subtraction at the end would turn AngleError
    // into an ordinary-looking number.
    if (x < -1.0 || x > 1.0) {
        return AngleError;
    }
    if (x == 0.0) {
        return Pi / 2.0;
    }
    if (x == 1.0) {
        return 0.0;
    }
    if (x == -1.0) {
        return Pi;
    }
    return Pi / 2.0 - ArcSinChecked(x);
}
