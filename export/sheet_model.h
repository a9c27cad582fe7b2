// SPDX-License-Identifier: GPL-3.0-or-later
// The contents and layout of one worksheet as the spreadsheet server holds it until it is
// saved: plain data, no automation and no file format.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorrel {

// Excel's special colour and pattern indices.
inline constexpr int32_t kColorIndexAutomatic = -4105;
inline constexpr int32_t kColorIndexNone = -4142;
inline constexpr int32_t kPatternSolid = 1;
inline constexpr int32_t kPatternNone = -4142;

inline constexpr int32_t kMaxSheetRows = 1048576;
inline constexpr int32_t kMaxSheetColumns = 16384;

struct SheetFont {
    std::string name = "Calibri";
    double size = 11;
    bool bold = false;
    bool italic = false;
};

struct CellFill {
    int32_t colorIndex = kColorIndexNone;
    int32_t pattern = kPatternNone;
    int32_t patternColorIndex = kColorIndexAutomatic;

    bool operator<(const CellFill& o) const {
        if (colorIndex != o.colorIndex)
            return colorIndex < o.colorIndex;
        if (pattern != o.pattern)
            return pattern < o.pattern;
        return patternColorIndex < o.patternColorIndex;
    }
    bool IsNone() const { return colorIndex == kColorIndexNone && pattern == kPatternNone; }
};

struct SheetCell {
    std::string text;  // valid UTF-8
    bool hasText = false;
    CellFill fill;
};

struct SheetModel {
    std::string name = "Sheet1";
    SheetFont font;                          // the font of the whole sheet
    std::map<int32_t, double> columnWidths;  // 1-based column -> width in characters
    std::map<int32_t, double> rowHeights;    // 1-based row -> height in points
    // cells[row - 1][column - 1]; rows and columns grow as cells are touched.
    std::vector<std::vector<SheetCell>> cells;

    // The cell at 1-based `row`, `column`, made when it is first touched.
    SheetCell& CellAt(int32_t row, int32_t column);
};

// The RGB value of an entry of Excel's default 56-colour palette (1 to 56); -1 otherwise.
int32_t PaletteColor(int32_t colorIndex);

}  // namespace quorrel
