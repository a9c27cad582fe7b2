# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what the export tests check in an .xlsx file, one key=value per line.

cell.A1=text, fill.A1=pattern:rgb, font.A1=name:size:bold:italic, width.A=stored width,
height.1=points. Texts are printed with backslash escapes so that one line stays one line.
"""
import sys

import openpyxl


def escape(text):
    return text.encode("unicode_escape").decode("ascii") if not text.isprintable() else text


def main(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                print(f"cell.{cell.coordinate}={escape(str(cell.value))}")
                print(f"type.{cell.coordinate}={type(cell.value).__name__}")
            if cell.fill is not None and cell.fill.fill_type is not None:
                print(f"fill.{cell.coordinate}={cell.fill.fill_type}:{cell.fill.fgColor.rgb}")
            font = cell.font
            print(f"font.{cell.coordinate}={font.name}:{font.sz:g}:{int(bool(font.b))}:{int(bool(font.i))}")
    for letter, dim in sorted(sheet.column_dimensions.items()):
        if dim.width is not None and dim.customWidth:
            print(f"width.{letter}={dim.width!r}")
    for index, dim in sorted(sheet.row_dimensions.items()):
        if dim.height is not None:
            print(f"height.{index}={dim.height:g}")


if __name__ == "__main__":
    main(sys.argv[1])
