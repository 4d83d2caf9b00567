#pragma once

#include <cstdio>

// One figure as a line that scripts/bench collects into its table:
// "figure<TAB>name<TAB>value<TAB>unit". The benchmark's own report stays as it is.
inline void printFigure(const char* name, double value, const char* unit) {
    std::printf("figure\t%s\t%.2f\t%s\n", name, value, unit);
}
