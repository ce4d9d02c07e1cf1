#pragma once

#include <string>

// A number as a message or a report shows it: fixed with `decimals`
// decimals while that stays short (magnitude below 1e15), in exponent form
// beyond, never cut; "inf", "-inf" or "nan" for a value that is not finite.
std::string MessageNumber(double value, int decimals = 4);
