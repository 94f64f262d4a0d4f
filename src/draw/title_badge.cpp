// The title badge: bar, outline and program name, placed by the outline's top-left corner,
// in the colours given, with the text style in force.
#include "draw/title_badge.h"

#include "platform/graph.h"

void DrawTitleBadge(int x, int y, std::string_view name, int fillColor, int textColor) {
    SetFillStyle(SolidFill, fillColor);
    Bar(x + 1, y + 1, x + 102, y + 11);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(White);
    MoveTo(x, y);
    LineTo(x, y + 12);
    LineTo(x + 103, y + 12);
    LineTo(x + 103, y);
    LineTo(x, y);
    SetColor(textColor);
    OutTextXY(x + 5, y + 3, name);
}
