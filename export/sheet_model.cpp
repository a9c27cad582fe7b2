// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheet_model.h"

#include <array>

namespace quorrel {

// Grows a worksheet's cell grid on demand and looks up palette colours. Each row is extended on
// its own, so rows may differ in length: touching cell (3, 2) of an empty model makes three rows,
// but cells only in the third. Row and column must be at least 1, and a returned reference may
// dangle once a later call widens its row.
SheetCell& SheetModel::CellAt(int32_t row, int32_t column) {
    if (cells.size() < static_cast<size_t>(row)) {
        cells.resize(row);
    }
    std::vector<SheetCell>& line = cells[row - 1];
    if (line.size() < static_cast<size_t>(column)) {
        line.resize(column);
    }
    return line[column - 1];
}

int32_t PaletteColor(int32_t colorIndex) {
    static constexpr std::array<int32_t, 56> kPalette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
    };
    if (colorIndex < 1 || colorIndex > 56) {
        return -1;
    }
    // Entries count from 1, so index 15 reads kPalette[14], 0xC0C0C0.
    return kPalette[colorIndex - 1];
}

}  // namespace quorrel
