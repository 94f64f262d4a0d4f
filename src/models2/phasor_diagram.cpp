// Phasor-table rendering and automatic label placement of the 2.0 models. Relies on the shared
// tables of model_state.h, the view primitives and the ColorScheme; leaves, with AutoLabels,
// moved or emptied labels in the phasor table.
#include "models2/phasor_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/label_room.h"
#include "models2/model_frame.h"
#include "models2/model_state.h"
#include "models2/phasor_diagram_detail.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "session/export.h"
#include "session/settings.h"

namespace {

// The header of the "zeiger" table, German and English; x1, y1, x2, y2 are symbols.
enum class Txt { View, Number, Above, Text, Below, Arc, Magnitude, Angle, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::View, "Ansicht", "View"},          {Txt::Number, "Nr", "No"},
    {Txt::Above, "Oben", "Above"},           {Txt::Text, "Text", "Text"},
    {Txt::Below, "Unten", "Below"},          {Txt::Arc, "Bogen", "Arc"},
    {Txt::Magnitude, "Betrag", "Magnitude"}, {Txt::Angle, "Winkel", "Angle"},
};

// Characters of a UTF-8 text as the 8 x 8 font shows them (one cell per character).
int CharCount(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Empty lines draw nothing, so they are not written at all.
void TextAt(std::int64_t x, std::int64_t y, const std::string& text) {
    if (!text.empty()) {
        OutTextXY(ClipToPixel(x), ClipToPixel(y), text);
    }
}

// Point n of the diagram; a point number outside the list takes the origin point 0.
const DiagramPoint& PointAt(const ModelStateData& ms, int n) {
    return ms.DiagramPoints[n >= 0 && n < DiagramPointCount ? n : 0];
}

int UsedEntries(const ModelStateData& ms) {
    return std::clamp(ms.PhasorCount, 0, PhasorTableSize);
}

struct Pixel {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// Where the text of axis label k starts before its right-alignment shift.
Pixel AxisLabelPosition(int view, int k) {
    const ModelStateData& ms = ModelState();
    const ViewPlacement& v = ms.DiagramView[view];
    const AxisEntry& a = ms.AxisTable[k];
    const Real ox = ms.DiagramOrigin.x;
    const Real oy = ms.DiagramOrigin.y;
    const std::int64_t besideHorizontal =
        Round64(v.OriginY - oy * v.ScaleY - a.AxisLabelOffset * v.ScaleY);
    const std::int64_t besideVertical =
        Round64(v.OriginX + ox * v.ScaleX + a.AxisLabelOffset * v.ScaleX);
    switch (k) {
    case 1:
        return Pixel{Round64(ms.AxisEnd * v.ScaleX * a.AxisLength + v.OriginX), besideHorizontal};
    case 2:
        return Pixel{besideVertical, Round64(v.OriginY - ms.AxisEnd * v.ScaleY * a.AxisLength) + 3};
    case 3:
        return Pixel{Round64((ox - ms.AxisStart) * v.ScaleX * (1.0 - a.AxisLength) + v.OriginX) + 1,
                     besideHorizontal};
    default:
        return Pixel{besideVertical,
                     Round64(v.OriginY - (oy - ms.AxisStart) * v.ScaleY * (1.0 - a.AxisLength)) -
                         12};
    }
}

// The right-hand axis label ends at its position: its last character starts there.
std::int64_t AxisTextShift(int k) {
    return k == 1 ? 8 * std::int64_t{CharCount(ModelState().AxisTable[k].AxisText)} - 8 : 0;
}

// The cells that the axis labels of the view ink: the boxes a phasor's label keeps off.
std::vector<PixelBox> AxisLabelInk(int view) {
    const ModelStateData& ms = ModelState();
    std::vector<PixelBox> boxes;
    for (int k = 1; k <= AxisTableSize; ++k) {
        const Pixel p = AxisLabelPosition(view, k);
        if (const auto ink = TextInkBox(p.x - AxisTextShift(k), p.y, ms.AxisTable[k].AxisText)) {
            boxes.push_back(*ink);
        }
    }
    return boxes;
}

// The move that keeps a label's three lines, written at x with their tops at the three y, in
// the view's panel and off the axis labels while LabelsKeptClear: none while they already
// are, so that a label stands where its rule puts it whenever it can.
PixelMove KeepLabelClear(const ModelStateData& ms, int view, std::span<const PixelBox> axisInk,
                         const PhasorEntry& e, std::int64_t x, std::int64_t yAbove,
                         std::int64_t yText, std::int64_t yBelow) {
    if (!ms.LabelsKeptClear) {
        return {};
    }
    const std::optional<PixelBox> ink =
        UnionBox(UnionBox(TextInkBox(x, yAbove, e.LabelAbove), TextInkBox(x, yText, e.LabelText)),
                 TextInkBox(x, yBelow, e.LabelBelow));
    if (!ink) {
        return {};
    }
    const PixelBox room[] = {ModelPanelBox(view)};
    return MoveIntoRoom(*ink, room, axisInk);
}

// Anchor of a phasor's label at fixed placement: From + (To - From) * (1 - LabelPos), moved
// by the label offset and the phasor's shift (both counted with y upwards).
Pixel FixedLabelPosition(const ModelStateData& ms, int view, int i) {
    const ViewPlacement& v = ms.DiagramView[view];
    const PhasorEntry& e = ms.PhasorTable[i];
    const DiagramPoint& f = PointAt(ms, e.FromPoint);
    const DiagramPoint& t = PointAt(ms, e.ToPoint);
    const Real along = 1.0 - e.LabelPos;
    const std::int64_t ax = Round64((f.x + (t.x - f.x) * along) * v.ScaleX + v.OriginX);
    const std::int64_t ay = Round64(v.OriginY - (f.y + (t.y - f.y) * along) * v.ScaleY);
    return Pixel{ax + e.LabelShiftX + e.ShiftX, ay - e.LabelShiftY - e.ShiftY};
}

bool IsEmptyBox(const LabelBoxData& b) {
    return b.X == 0 && b.Y == 0 && b.dx == 0 && b.dy == 0 && b.w == 0 && b.h == 0;
}

struct Range {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    bool Holds(std::int64_t value) const { return lo <= value && value <= hi; }
    bool Within(const Range& outer) const { return outer.lo <= lo && hi <= outer.hi; }
};

Range XRange(const LabelBoxData& b) {
    const std::int64_t left = std::int64_t{b.X} + b.dx;
    return Range{left, left + b.w};
}
Range YRange(const LabelBoxData& b) {
    const std::int64_t top = std::int64_t{b.Y} + b.dy;
    return Range{top, top + b.h};
}

// Whether label box b collides with the earlier box a (all bounds inclusive): a corner of a
// inside b, an edge of a crossing b while b spans a across that edge, or the same anchor.
bool Collides(const LabelBoxData& b, const LabelBoxData& a) {
    const Range bx = XRange(b);
    const Range by = YRange(b);
    const Range ax = XRange(a);
    const Range ay = YRange(a);
    const bool cornerInside =
        (bx.Holds(ax.lo) || bx.Holds(ax.hi)) && (by.Holds(ay.lo) || by.Holds(ay.hi));
    const bool verticalEdgeAcross = (bx.Holds(ax.lo) || bx.Holds(ax.hi)) && by.Within(ay);
    const bool horizontalEdgeAcross = (by.Holds(ay.lo) || by.Holds(ay.hi)) && bx.Within(ax);
    const bool sameAnchor = a.X == b.X && a.Y == b.Y;
    return cornerInside || verticalEdgeAcross || horizontalEdgeAcross || sameAnchor;
}

// Box offsets shared by axis and phasor labels: the box reaches a third of its width left of
// the anchor and half its height above it.
void CentreBox(LabelBoxData& box, int w, int h) {
    box.w = w;
    box.h = h;
    box.dx = -Round(w / 3.0) - 1;
    box.dy = -Round(h / 2.0) - 1;
}

void PlaceAxisBoxes(int view, LabelBoxes& boxes) {
    const ModelStateData& ms = ModelState();
    for (int k = 1; k <= AxisTableSize; ++k) {
        LabelBoxData& box = boxes.AxisLabelBox[k];
        box = LabelBoxData{};
        const std::string& text = ms.AxisTable[k].AxisText;
        if (text.empty()) {
            continue;
        }
        const Pixel p = AxisLabelPosition(view, k);
        CentreBox(box, 8 * CharCount(text), 8);
        box.X = ClipToPixel(p.x - AxisTextShift(k));
        box.Y = ClipToPixel(p.y + (k == 1 || k == 3 ? 5 : -5));
    }
}

// Box j of the testing order: the axis boxes 1..4, then the phasor boxes 1, 2, ...
const LabelBoxData& BoxInOrder(const LabelBoxes& boxes, int j) {
    return j <= AxisTableSize ? boxes.AxisLabelBox[j] : boxes.PhasorLabelBox[j - AxisTableSize];
}

void PlacePhasorLabel(ModelStateData& ms, int view, int i, std::span<const PixelBox> axisInk,
                      LabelBoxes& boxes) {
    PhasorEntry& e = ms.PhasorTable[i];
    LabelBoxData& box = boxes.PhasorLabelBox[i];
    box = LabelBoxData{};
    const int longest =
        std::max({CharCount(e.LabelAbove), CharCount(e.LabelText), CharCount(e.LabelBelow)});
    const int h = (e.LabelAbove.empty() ? 0 : 5) + (e.LabelText.empty() ? 0 : 8) +
                  (e.LabelBelow.empty() ? 0 : 5);
    CentreBox(box, 8 * longest, h);
    box.tx = -Round(8 * longest / 3.0);
    box.ty = -4 + (e.LabelAbove.empty() ? 0 : 2) - (e.LabelBelow.empty() ? 0 : 2);

    // The box stands where the label would be drawn, kept in its panel and off the axis
    // labels; the collision test sees it there. It moves only when LabelPos does.
    const auto standAtLabelPos = [&] {
        const Pixel anchor = FixedLabelPosition(ms, view, i);
        const std::int64_t x = anchor.x + box.tx + 1;
        const std::int64_t y = anchor.y + box.ty;
        const PixelMove move = KeepLabelClear(ms, view, axisInk, e, x, y - 4, y + 1, y + 6);
        box.X = ClipToPixel(anchor.x + move.dx);
        box.Y = ClipToPixel(anchor.y + move.dy);
    };
    standAtLabelPos();
    bool drop = !e.Visible;
    const int self = AxisTableSize + i;
    int j = 1;
    while (j < self) {
        const LabelBoxData& other = BoxInOrder(boxes, j);
        // An all-zero box (an empty axis text, a dropped label) takes no room.
        const bool collision = !IsEmptyBox(other) && Collides(box, other);
        if (collision) {
            if (e.LabelPos <= 0.5) {
                // Towards the tip.
                e.LabelPos -= 0.05;
                if (e.LabelPos <= 0.05) {
                    drop = true;
                }
            } else {
                // Towards the tail.
                e.LabelPos += 0.05;
                if (e.LabelPos >= 0.95) {
                    drop = true;
                }
            }
        }
        if (drop) {
            e.LabelAbove.clear();
            e.LabelText.clear();
            e.LabelBelow.clear();
            box = LabelBoxData{};
            return;
        }
        if (collision) {
            standAtLabelPos();
            j = 1;
        } else {
            ++j;
        }
    }
}

void DrawAxisLabel(int view, int k, int colour) {
    const Pixel p = AxisLabelPosition(view, k);
    SetColor(colour);
    TextAt(p.x - AxisTextShift(k), p.y, ModelState().AxisTable[k].AxisText);
}

void DrawPhasorLabel(int view, int i, int colour, std::span<const PixelBox> axisInk,
                     const LabelBoxes& boxes) {
    const ModelStateData& ms = ModelState();
    const PhasorEntry& e = ms.PhasorTable[i];
    if (!e.Visible) {
        return;
    }
    SetColor(colour);
    if (!ms.AutoLabels) {
        const Pixel p = FixedLabelPosition(ms, view, i);
        const PixelMove move = KeepLabelClear(ms, view, axisInk, e, p.x, p.y - 5, p.y, p.y + 5);
        const std::int64_t x = p.x + move.dx;
        const std::int64_t y = p.y + move.dy;
        TextAt(x, y - 5, e.LabelAbove);
        TextAt(x, y, e.LabelText);
        TextAt(x, y + 5, e.LabelBelow);
        return;
    }
    const LabelBoxData& box = boxes.PhasorLabelBox[i];
    const std::int64_t x = std::int64_t{box.X} + box.tx + 1;
    const std::int64_t y = std::int64_t{box.Y} + box.ty;
    TextAt(x, y - 4, e.LabelAbove);
    TextAt(x, y + 1, e.LabelText);
    TextAt(x, y + 6, e.LabelBelow);
}

// The visible entries of the view as rows of the "zeiger" table (rows of other views kept):
// from and to in the view's unit square as drawn, the length and direction of the arrow there
// (none for an arc or an arrow of length zero), before automatic placement empties labels.
void PublishPhasorEntries(int view) {
    const ModelStateData& ms = ModelState();
    DataTable& table = ContinueCurveTable("zeiger", {{Texts(Txt::View), ""},
                                                     {Texts(Txt::Number), ""},
                                                     {Texts(Txt::Above), ""},
                                                     {Texts(Txt::Text), ""},
                                                     {Texts(Txt::Below), ""},
                                                     {Texts(Txt::Arc), ""},
                                                     {"x1", ""},
                                                     {"y1", ""},
                                                     {"x2", ""},
                                                     {"y2", ""},
                                                     {Texts(Txt::Magnitude), ""},
                                                     {Texts(Txt::Angle), "°"}});
    std::erase_if(table.rows,
                  [view](const std::vector<DataField>& row) { return row[0].number == view; });
    const Real none = std::numeric_limits<Real>::quiet_NaN();
    for (int i = 1; i <= UsedEntries(ms); ++i) {
        const PhasorEntry& e = ms.PhasorTable[i];
        if (!e.Visible) {
            continue;
        }
        const DiagramPoint& from = ms.DiagramPoints[static_cast<std::size_t>(e.FromPoint)];
        const DiagramPoint& to = ms.DiagramPoints[static_cast<std::size_t>(e.ToPoint)];
        const Real length = std::hypot(to.x - from.x, to.y - from.y);
        const bool directed = !e.IsArc && length > 0.0;
        AddRow(table, {NumberField(view), NumberField(i), TextField(e.LabelAbove),
                       TextField(e.LabelText), TextField(e.LabelBelow),
                       NumberField(e.IsArc ? 1 : 0), NumberField(from.x), NumberField(from.y),
                       NumberField(to.x), NumberField(to.y), NumberField(e.IsArc ? none : length),
                       NumberField(directed ? std::atan2(to.y - from.y, to.x - from.x) * 180.0 /
                                                  std::numbers::pi
                                            : none)});
    }
}

} // namespace

NamedTextTable PhasorDiagramTexts() {
    return {"phasor_diagram", Texts.Rows()};
}

LabelBoxes PlaceLabels(int view) {
    ModelStateData& ms = ModelState();
    LabelBoxes boxes;
    PlaceAxisBoxes(view, boxes);
    const std::vector<PixelBox> axisInk = AxisLabelInk(view);
    for (int i = 1; i <= UsedEntries(ms); ++i) {
        PlacePhasorLabel(ms, view, i, axisInk, boxes);
    }
    return boxes;
}

void DrawDiagramView(int view) {
    const ModelStateData& ms = ModelState();
    PublishPhasorEntries(view);
    const Real axisHead = view == 1 ? ms.HeadSize : ms.HeadSize * 1.5;
    const int axisColour = Settings().ColorScheme.DiagramColor;
    const Real ox = ms.DiagramOrigin.x;
    const Real oy = ms.DiagramOrigin.y;
    const LabelBoxes boxes = ms.AutoLabels ? PlaceLabels(view) : LabelBoxes{};
    const Real hx1 = ms.HorizontalAxisRight ? ms.AxisStart : ms.AxisEnd;
    const Real hx2 = ms.HorizontalAxisRight ? ms.AxisEnd : ms.AxisStart;
    ViewArrowShaft(view, 1, hx1, oy, hx2, oy, axisHead, axisColour);
    ViewArrowHead(view, hx1, oy, hx2, oy, axisHead, axisColour);
    ViewArrowShaft(view, 1, ox, ms.AxisStart, ox, ms.AxisEnd, axisHead, axisColour);
    ViewArrowHead(view, ox, ms.AxisStart, ox, ms.AxisEnd, axisHead, axisColour);

    const ViewPlacement& v = ms.DiagramView[view];
    const int count = UsedEntries(ms);
    // Shafts first, then heads, so that no shaft covers a head.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = count; i >= 1; --i) {
            const PhasorEntry& e = ms.PhasorTable[i];
            if (!e.Visible) {
                continue;
            }
            const Real sx = e.ShiftX / v.ScaleX;
            const Real sy = e.ShiftY / v.ScaleY;
            const DiagramPoint& f = PointAt(ms, e.FromPoint);
            const DiagramPoint& t = PointAt(ms, e.ToPoint);
            if (e.IsArc) {
                const DiagramPoint& c = PointAt(ms, e.CentrePoint);
                if (pass == 0) {
                    ViewArc(view, c.x + sx, c.y + sy, f.x + sx, f.y + sy, t.x + sx, t.y + sy, 0.0,
                            e.Colour);
                } else {
                    ViewArcHead(view, c.x + sx, c.y + sy, f.x + sx, f.y + sy, 0.0, 10, e.Colour);
                }
                continue;
            }
            const Real headSize = e.Width * 0.01 + ms.HeadSize;
            if (pass == 0) {
                ViewArrowShaft(view, e.Width, f.x + sx, f.y + sy, t.x + sx, t.y + sy, headSize,
                               e.Colour);
            } else {
                ViewArrowHead(view, f.x + sx, f.y + sy, t.x + sx, t.y + sy, headSize, e.Colour);
            }
        }
    }
    if (view != 1) {
        return;
    }
    for (int k = 1; k <= AxisTableSize; ++k) {
        DrawAxisLabel(view, k, axisColour);
    }
    const std::vector<PixelBox> axisInk = AxisLabelInk(view);
    for (int i = 1; i <= count; ++i) {
        DrawPhasorLabel(view, i, axisColour, axisInk, boxes);
    }
}
