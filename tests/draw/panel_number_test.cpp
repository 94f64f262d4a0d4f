// Panel numbers on machine data other than the built-in: the decimals for three significant
// digits within the room (fewer where the value needs fewer), and no minus sign before a zero.
#include "draw/panel_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(PanelNumber, ThreeSignificantDigitsWithinTheRoom) {
    const struct {
        double value;
        int width, builtInDecimals, room;
        const char* shown;
    } rows[] = {
        // The induction screen's fields: 7 wide, no decimals built in, 5 cells of room.
        {0.31234, 7, 0, 5, "  0.312"},
        {-0.31234, 7, 0, 5, "  -0.31"}, // the sign takes a digit's room
        {0.0123456, 7, 0, 5, "  0.012"},
        {0.0103, 7, 0, 5, "  0.010"}, // the last zero is a digit of the value
        {0.000123, 7, 0, 5, "  0.000"},
        {4.56789, 7, 0, 5, "   4.57"},
        {45.6789, 7, 0, 5, "   45.7"},
        {456.789, 7, 0, 5, "    457"},
        {123456.7, 7, 0, 5, " 123457"}, // a whole number keeps all its digits
        {1234567.0, 7, 0, 5, "1234567"},
        {9.996, 7, 0, 5, "  10.00"}, // rounding carries into a new digit
        {0.3, 7, 0, 5, "    0.3"},   // a value that needs fewer decimals shows fewer
        {2.5, 7, 0, 5, "    2.5"},
        {230.0, 7, 0, 5, "    230"},
        {0.0, 7, 0, 5, "      0"},
        // Two decimals built in (the salient-pole screen's per-unit values).
        {1.5, 6, 2, 5, "  1.50"}, // never fewer decimals than the built-in format
        {0.1234, 6, 2, 5, " 0.123"},
        {0.004321, 7, 2, 6, " 0.0043"},
        {123.456, 7, 2, 6, " 123.46"},
        {0.0, 6, 2, 5, "  0.00"},
        // A short room: fewer decimals than built in rather than a number that leaves it.
        {0.534, 5, 2, 4, " 0.53"},
        {123.456, 5, 2, 4, "  123"},
        {1234.5, 5, 2, 4, " 1235"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(PanelNumber(r.value, r.width, r.builtInDecimals, r.room), r.shown);
    }
}

TEST(PanelNumber, ZeroHasNoSign) {
    // A negative value that rounds to zero at the decimals its room allows.
    EXPECT_EQ(PanelNumber(-0.00001, 7, 0, 5), "   0.00");
    // A value within rounding of zero is zero.
    EXPECT_EQ(PanelNumber(-1e-12, 7, 0, 5), "      0");
    EXPECT_EQ(PanelNumber(-0.0, 7, 0, 5), "      0");
    EXPECT_EQ(PanelNumber(-0.001, 6, 2, 6), "-0.001");
    EXPECT_EQ(PanelNumber(-0.0001, 6, 2, 5), "  0.00");
    EXPECT_EQ(PanelNumber(-0.4, 7, 0, 5), "   -0.4");
}

TEST(PanelNumber, NegativeZeroLosesItsSign) {
    EXPECT_EQ(WithoutNegativeZero("  -0"), "   0");
    EXPECT_EQ(WithoutNegativeZero("-0.00"), "0.00");
    EXPECT_EQ(WithoutNegativeZero(" -0.01"), " -0.01");
    EXPECT_EQ(WithoutNegativeZero("  -10"), "  -10");
    EXPECT_EQ(WithoutNegativeZero("   0"), "   0");
    EXPECT_EQ(WithoutNegativeZero("-"), "-");
}

TEST(PanelNumber, DecimalsForTheDataTable) {
    EXPECT_EQ(PanelDecimals(0.31234, 0, 5), 3);
    EXPECT_EQ(PanelDecimals(0.25, 0, 5), 2);
    EXPECT_EQ(PanelDecimals(456.7, 0, 5), 0);
    EXPECT_EQ(PanelDecimals(0.0, 2, 5), 2);
    EXPECT_EQ(PanelDecimals(std::nan(""), 0, 5), 0);
    EXPECT_EQ(PanelDecimals(1e-300, 0, 5), 0);
}

} // namespace
