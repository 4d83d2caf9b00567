#pragma once

#include <vector>

// The land of the world dot map: a grid of 132 columns of equal longitude (−180° to +180°) and 49
// rows of equal latitude (+78° at the top to −56° at the bottom). A cell's index is
// row × columns + column; a land cell gets a dot.
namespace LandMask {

inline constexpr int columns = 132;
inline constexpr int rows = 49;
inline constexpr double topLatitude = 78;
inline constexpr double latitudeSpan = 134;

// The land cells' indices, ascending.
const std::vector<int>& cells();

} // namespace LandMask
