// Lines in the three widths, arrows with filled heads and the unit-square figures. Relies on
// the platform's lines, fills and text; leaves the thickness each routine states (3 after
// ThickLine and ThickLineTo, else 1) and, after an arrow, the current position at its tip.
#include "draw/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/graph.h"

namespace {

constexpr Real Pi = std::numbers::pi;

// Thin and thick arrows use a 25-pixel head, bold arrows a 40-pixel one; all open 15 degrees.
constexpr int NormalHeadLength = 25;
constexpr int BoldHeadLength = 40;
constexpr int HeadHalfAngle = 15;

void Thickness(int thickness) {
    SetLineStyle(SolidLn, 0, thickness);
}

// A pixel coordinate moved by a few pixels, computed wide so that no int overflows.
int Offset(int value, std::int64_t delta) {
    return ClipToPixel(static_cast<std::int64_t>(value) + delta);
}

Real Clamp01(Real value) {
    return std::clamp(value, 0.0, 1.0);
}

// Unit-square coordinate to pixel: x = ox + Round(x * sx), y = oy - Round(y * sy).
int MapX(int ox, Real x, Real sx) {
    return ClipToPixel(static_cast<std::int64_t>(ox) + Round64(Clamp01(x) * sx));
}
int MapY(int oy, Real y, Real sy) {
    return ClipToPixel(static_cast<std::int64_t>(oy) - Round64(Clamp01(y) * sy));
}

// Where the head's base crosses the shaft, L/2 * cos(15 degrees) before the tip, as the
// offsets (hx, hy) of the point (x2 - hx, y2 + hy).
struct HeadBase {
    int hx = 0;
    int hy = 0;
};

HeadBase HeadBaseOffsets(int headLength, Real phi) {
    const Real beta = HeadHalfAngle * Pi / 180.0;
    const Real half = headLength * std::cos(beta) * 0.5;
    return HeadBase{Trunc(half * std::cos(phi)), Trunc(half * std::sin(phi))};
}

} // namespace

void ThinLine(int x1, int y1, int x2, int y2, int color) {
    Thickness(NormWidth);
    SetColor(color);
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void ThickLine(int x1, int y1, int x2, int y2, int color) {
    SetColor(color);
    Thickness(ThickWidth);
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

// Two 3-pixel lines one pixel left and right of the centre line (always shifted in x).
void BoldLine(int x1, int y1, int x2, int y2, int color) {
    SetColor(color);
    Thickness(ThickWidth);
    MoveTo(Offset(x1, -1), y1);
    LineTo(Offset(x2, -1), y2);
    MoveTo(Offset(x1, 1), y1);
    LineTo(Offset(x2, 1), y2);
    MoveTo(x2, y2);
    Thickness(NormWidth);
}

void ThinLineTo(int x, int y, int color) {
    SetColor(color);
    Thickness(NormWidth);
    LineTo(x, y);
}

void ThickLineTo(int x, int y, int color) {
    SetColor(color);
    Thickness(ThickWidth);
    LineTo(x, y);
}

void BoldLineTo(int x, int y, int color) {
    const int x0 = GetX();
    const int y0 = GetY();
    SetColor(color);
    Thickness(ThickWidth);
    Line(Offset(x0, -1), y0, Offset(x, -1), y);
    Line(Offset(x0, 1), y0, Offset(x, 1), y);
    Thickness(NormWidth);
    MoveTo(x, y);
}

void DrawLine(int width, int x1, int y1, int x2, int y2, int color) {
    switch (width) {
    case 1:
        ThinLine(x1, y1, x2, y2, color);
        break;
    case 3:
        ThickLine(x1, y1, x2, y2, color);
        break;
    case 5:
        BoldLine(x1, y1, x2, y2, color);
        break;
    default:
        break;
    }
}

Real ShaftAngle(int x1, int y1, int x2, int y2) {
    const Real dx = static_cast<Real>(x2) - static_cast<Real>(x1);
    const Real dy = static_cast<Real>(y2) - static_cast<Real>(y1);
    if (dy == 0.0) {
        return x2 > x1 ? 0.0 : Pi;
    }
    // Screen y grows downwards: a shaft pointing down the screen has a negative angle.
    if (dy > 0.0) {
        return std::atan(dx / dy) - Pi / 2.0;
    }
    return std::atan(dx / dy) + Pi / 2.0;
}

void FillArrowHead(int x1, int y1, int x2, int y2, int color, int headLength, int halfAngle) {
    const Real beta = halfAngle * Pi / 180.0;
    SetColor(color);
    SetFillStyle(SolidFill, color);
    MoveTo(x2, y2);
    const Real phi = ShaftAngle(x1, y1, x2, y2);
    const Real half = headLength * 0.5;
    const int a1 = Trunc(half * std::cos(beta - phi));
    const int b1 = Trunc(half * std::sin(beta - phi));
    const int a2 = Trunc(half * std::cos(-beta - phi));
    const int b2 = Trunc(half * std::sin(-beta - phi));
    const PointType head[3] = {
        {x2, y2}, {Offset(x2, -a1), Offset(y2, -b1)}, {Offset(x2, -a2), Offset(y2, -b2)}};
    FillPoly(3, head);
}

void ThinArrow(int x1, int y1, int x2, int y2, int color) {
    SetColor(color);
    Thickness(NormWidth);
    MoveTo(x1, y1);
    LineTo(x2, y2);
    FillArrowHead(x1, y1, x2, y2, color, NormalHeadLength, HeadHalfAngle);
}

// The 3-pixel shaft stops at the base of the head, so it never pokes through the tip.
void ThickArrow(int x1, int y1, int x2, int y2, int color) {
    SetColor(color);
    const Real phi = ShaftAngle(x1, y1, x2, y2);
    const HeadBase base = HeadBaseOffsets(NormalHeadLength, phi);
    Thickness(ThickWidth);
    MoveTo(x1, y1);
    LineTo(Offset(x2, -base.hx), Offset(y2, base.hy));
    Thickness(NormWidth);
    FillArrowHead(x1, y1, x2, y2, color, NormalHeadLength, HeadHalfAngle);
}

// Six 3-pixel strokes at most one pixel to either side of the centre line make a shaft five
// pixels wide across its direction.
void BoldArrow(int x1, int y1, int x2, int y2, int color) {
    SetColor(color);
    Thickness(ThickWidth);
    const Real phi = ShaftAngle(x1, y1, x2, y2);
    const HeadBase base = HeadBaseOffsets(BoldHeadLength, phi);
    for (int k = 1; k <= 3; ++k) {
        const Real d = k / 2.0;
        const int px1 = Trunc(d * std::sin(phi));
        const int py1 = Trunc(d * std::cos(phi));
        const int px2 = Trunc(-d * std::sin(phi));
        const int py2 = Trunc(-d * std::cos(phi));
        Line(Offset(x1, -px1), Offset(y1, -py1), Offset(x2, -std::int64_t{px1} - base.hx),
             Offset(y2, -std::int64_t{py1} + base.hy));
        Line(Offset(x1, -px2), Offset(y1, -py2), Offset(x2, -std::int64_t{px2} - base.hx),
             Offset(y2, -std::int64_t{py2} + base.hy));
    }
    Thickness(NormWidth);
    FillArrowHead(x1, y1, x2, y2, color, BoldHeadLength, HeadHalfAngle);
}

void DrawArrow(int width, int x1, int y1, int x2, int y2, int color) {
    switch (width) {
    case 1:
        ThinArrow(x1, y1, x2, y2, color);
        break;
    case 3:
        ThickArrow(x1, y1, x2, y2, color);
        break;
    case 5:
        BoldArrow(x1, y1, x2, y2, color);
        break;
    default:
        break;
    }
}

void ScaledLine(int width, int ox, int oy, Real x1, Real y1, Real x2, Real y2, Real sx, Real sy,
                int color) {
    DrawLine(width, MapX(ox, x1, sx), MapY(oy, y1, sy), MapX(ox, x2, sx), MapY(oy, y2, sy), color);
}

void ScaledArrow(int width, int ox, int oy, Real x1, Real y1, Real x2, Real y2, Real sx, Real sy,
                 int color) {
    DrawArrow(width, MapX(ox, x1, sx), MapY(oy, y1, sy), MapX(ox, x2, sx), MapY(oy, y2, sy), color);
}

void ScaledText(int ox, int oy, Real x, Real y, Real sx, Real sy, int color,
                std::string_view text) {
    const int px = MapX(ox, x, sx);
    const int py = MapY(oy, y, sy);
    SetColor(color);
    OutTextXY(px, py, text);
}

void ScaledCircle(int ox, int oy, Real x, Real y, Real sx, Real sy, int radius, int color) {
    const int px = MapX(ox, x, sx);
    const int py = MapY(oy, y, sy);
    SetColor(color);
    Circle(px, py, radius);
}

void CenteredBox(int x, int y, int halfWidth, int height, int color) {
    SetColor(color);
    Thickness(NormWidth);
    MoveTo(x, y);
    LineTo(Offset(x, halfWidth), y);
    LineTo(Offset(x, halfWidth), Offset(y, height));
    LineTo(Offset(x, -std::int64_t{halfWidth}), Offset(y, height));
    LineTo(Offset(x, -std::int64_t{halfWidth}), y);
    LineTo(x, y);
}
