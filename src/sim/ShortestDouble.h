// The shortest text that reads back to the same double, laid out as std::to_chars lays it out
// (plain or with an exponent, whichever is shorter, plain on a tie), for C++ libraries whose
// to_chars has no double.
#pragma once
#include <string>

// v must be finite.
std::string ShortestDouble(double v);
