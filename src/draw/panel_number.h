// The numbers of a value panel on machine data other than the built-in: a field that the
// built-in data fills with a fixed number of decimals shows as many decimals as give its value
// three significant digits, as far as its room allows and without trailing zeros, so that a
// small machine's currents read "0.312" where the built-in format would write "0"; a number
// that rounds to zero is written without a minus sign. The built-in data keeps the fields' own
// formats.
#pragma once

#include <string>

#include "platform/types.h"

// The decimals of the value: up to three significant digits, at least builtInDecimals (fewer
// only where those would leave the room), as many as keep the number within room characters,
// without trailing zeros beyond builtInDecimals.
int PanelDecimals(Real value, int builtInDecimals, int room);

// The value with those decimals, right-aligned in width characters; never "-0".
std::string PanelNumber(Real value, int width, int builtInDecimals, int room);

// A formatted number that rounds to zero, written without its minus sign ("  -0" becomes
// "   0", "-0.00" becomes " 0.00"); any other text as it is.
std::string WithoutNegativeZero(std::string text);
