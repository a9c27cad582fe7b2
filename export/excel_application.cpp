// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/excel_application.h"

#include <strings.h>

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "export/sheet_model.h"
#include "export/valid_utf8.h"
#include "export/xlsx_writer.h"

namespace quorrel {

namespace {

// ---- State shared by the objects of one application ----

enum class RangeKind { WholeSheet, Cell, Row, Column };

// The kind decides which coordinates count: a row place uses only the row, a column place only the
// column, and a whole-sheet place neither. Coordinates that do not count stay at 1. Numbering
// starts at 1, as in Excel.
struct RangePlace {
    RangeKind kind = RangeKind::Cell;
    int32_t row = 1;     // Cell, Row
    int32_t column = 1;  // Cell, Column
};

// Worksheet, Range, Font and Interior objects hold this through a shared pointer, so what is put
// through one short-lived handle is there for the next handle and for the save.
struct SheetState {
    SheetModel model;
    RangePlace selection;  // A1 in a new sheet
};

// The sheet is created together with the workbook, so Sheets and Selection can use the pointer
// without a null check.
struct WorkbookState {
    std::shared_ptr<SheetState> sheet = std::make_shared<SheetState>();
};

// One instance is shared by the application object and the objects reached from it. Quit sets the
// flag and nothing here clears it, so an application that has quit stays unusable.
struct AppState {
    bool visible = false;
    bool quit = false;
    std::vector<std::shared_ptr<WorkbookState>> workbooks;  // the last one is active
};

// ---- One call and its checks ----

struct Call {
    const char* objectName;
    // This refers to the caller's string, so a Call must not outlive the Invoke that builds it.
    const std::string& member;
    InvokeKind kind;
    AutomationArgs args;

    // Automation names ignore case, so "columnwidth" matches "ColumnWidth".
    bool Is(const char* name) const { return strcasecmp(member.c_str(), name) == 0; }

    std::string Where() const { return std::string(objectName) + "." + member; }

    // The message starts with the place of the failure, as in "Range.RowHeight: ...". Since this
    // does not return, a reader such as IntArg can end with it and needs no value to give back.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw AutomationError(Where() + ": " + reason);
    }

    // Handlers call this after the name has matched and before they read an argument, because the
    // readers below index args without a bounds check of their own. Both limits are inclusive.
    void Expect(InvokeKind wanted, size_t minArgs, size_t maxArgs) const {
        const bool method = wanted == InvokeKind::Method;
        // A caller may drop a method's result, so a wanted Method also accepts MethodNoResult.
        // Property reads and writes must match exactly.
        const bool kindFits =
            method ? (kind == InvokeKind::Method || kind == InvokeKind::MethodNoResult)
                   : kind == wanted;
        if (!kindFits) {
            Fail(std::string("Member not found: it cannot be used as ") + InvokeKindName(kind));
        }
        if (args.size() < minArgs || args.size() > maxArgs) {
            Fail("Invalid number of parameters (" + std::to_string(args.size()) + ")");
        }
    }

    // A double passes only when it holds a whole number: 3.0 gives 3, while 2.5 fails. Booleans
    // and texts are mismatches too.
    int32_t IntArg(size_t index) const {
        const AutomationValue& value = args[index];
        if (auto* i = std::get_if<int32_t>(&value))
            return *i;
        if (auto* d = std::get_if<double>(&value)) {
            // The range is tested before the cast, because converting a double that does not fit
            // int32_t is undefined behaviour. NaN already fails the first comparison, as it is not
            // equal to itself.
            if (std::nearbyint(*d) == *d && std::fabs(*d) <= 2147483647.0) {
                return static_cast<int32_t>(*d);
            }
        }
        Fail("Type mismatch: " + DescribeValue(value) + " is not a whole number");
    }

    // NaN passes through here, so callers that need a range write the test as !(value >= low &&
    // value <= high), which turns NaN away as well.
    double NumberArg(size_t index) const {
        const AutomationValue& value = args[index];
        if (auto* i = std::get_if<int32_t>(&value))
            return *i;
        if (auto* d = std::get_if<double>(&value))
            return *d;
        Fail("Type mismatch: " + DescribeValue(value) + " is not a number");
    }

    // Zero is false and any other integer is true, so -1, which Automation uses for true, works. A
    // double is refused, even 1.0.
    bool BoolArg(size_t index) const {
        const AutomationValue& value = args[index];
        if (auto* b = std::get_if<bool>(&value))
            return *b;
        if (auto* i = std::get_if<int32_t>(&value))
            return *i != 0;
        Fail("Type mismatch: " + DescribeValue(value) + " is not a boolean");
    }

    // The result refers to the argument itself, so code that keeps the text must copy it before
    // the call ends.
    const std::string& TextArg(size_t index) const {
        if (auto* s = std::get_if<std::string>(&args[index]))
            return *s;
        Fail("Type mismatch: " + DescribeValue(args[index]) + " is not a text");
    }
};

// A handler ends here once none of its names has matched. As this does not return, Handle needs no
// return statement after it.
[[noreturn]] void UnknownName(const Call& call) {
    throw AutomationError(std::string("Unknown name: ") + call.objectName + " has no member \"" +
                          call.member + "\"");
}

// Each read of an object property builds a new object here. Two reads of Selection therefore give
// two objects, which work on the same shared state.
template <typename T, typename... Args>
AutomationValue MakeObject(Args&&... args) {
    return AutomationObject(std::make_shared<T>(std::forward<Args>(args)...));
}

// Every object of an application fails once the application has quit.
class ExcelObject : public Dispatch {
public:
    explicit ExcelObject(std::shared_ptr<AppState> app) : app_(std::move(app)) {}

    // Calls enter through this one function, and it is final so that a derived class cannot bypass
    // the quit test; Handle can rely on a running application. After Quit even a second Quit
    // fails.
    AutomationValue Invoke(const std::string& member, InvokeKind kind, AutomationArgs args) final {
        const Call call{Name(), member, kind, args};
        if (app_->quit) {
            call.Fail("the application has quit");
        }
        return Handle(call);
    }

protected:
    virtual const char* Name() const = 0;
    virtual AutomationValue Handle(const Call& call) = 0;

    // The caller gets its own shared pointer, so the workbook stays alive while it is in use,
    // whatever happens to the list.
    std::shared_ptr<WorkbookState> ActiveWorkbook(const Call& call) const {
        if (app_->workbooks.empty()) {
            call.Fail("there is no open workbook");
        }
        return app_->workbooks.back();
    }

    std::shared_ptr<AppState> app_;
};

// ---- Font and Interior: properties of a range ----

class FontObject : public ExcelObject {
public:
    FontObject(std::shared_ptr<AppState> app, std::shared_ptr<SheetState> sheet, RangePlace place)
        : ExcelObject(std::move(app)), sheet_(std::move(sheet)), place_(place) {}

private:
    const char* Name() const override { return "Font"; }

    // Each branch checks kind, argument and place before it writes, so a failed call leaves the
    // font as it was. These properties can be put but not read.
    AutomationValue Handle(const Call& call) override {
        SheetFont& font = sheet_->model.font;
        if (call.Is("Size")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            const double size = call.NumberArg(0);
            if (!(size >= 1 && size <= 409)) {
                call.Fail("Unable to set the font size " + std::to_string(size));
            }
            WholeSheetOnly(call);
            font.size = size;
        } else if (call.Is("Name")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            WholeSheetOnly(call);
            font.name = ValidUtf8(call.TextArg(0));
        } else if (call.Is("FontStyle")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            WholeSheetOnly(call);
            SetStyle(call, font);
        } else {
            UnknownName(call);
        }
        return {};
    }

    // The model has one font for the sheet, so a change made through a single cell would restyle
    // all the others. The place comes from the range that gave out this object: after
    // Cells.Select, Selection.Font passes.
    void WholeSheetOnly(const Call& call) const {
        if (place_.kind != RangeKind::WholeSheet) {
            call.Fail("this server sets fonts for the whole sheet only");
        }
    }

    // The style names of English and of Chinese Excel.
    static void SetStyle(const Call& call, SheetFont& font) {
        struct Style {
            const char* name;
            bool bold, italic;
        };
        static constexpr Style kStyles[] = {
            {"Regular", false, false},   {"常规", false, false},    {"Bold", true, false},
            {"加粗", true, false},       {"Italic", false, true},   {"倾斜", false, true},
            {"Bold Italic", true, true}, {"加粗 倾斜", true, true},
        };
        const std::string& text = call.TextArg(0);
        for (const Style& style : kStyles) {
            if (strcasecmp(text.c_str(), style.name) == 0) {
                // Both flags are written each time, so "Regular" clears an earlier bold or italic,
                // and "Bold" clears italic.
                font.bold = style.bold;
                font.italic = style.italic;
                return;
            }
        }
        call.Fail("Unable to set the font style \"" + text + "\"");
    }

    std::shared_ptr<SheetState> sheet_;
    RangePlace place_;
};

class InteriorObject : public ExcelObject {
public:
    InteriorObject(std::shared_ptr<AppState> app, std::shared_ptr<SheetState> sheet,
                   RangePlace place)
        : ExcelObject(std::move(app)), sheet_(std::move(sheet)), place_(place) {}

private:
    const char* Name() const override { return "Interior"; }

    // RangeObject gives out this object for single cells only, so both the row and the column of
    // the place are meaningful here.
    AutomationValue Handle(const Call& call) override {
        CellFill& fill = sheet_->model.CellAt(place_.row, place_.column).fill;
        if (call.Is("ColorIndex")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            const int32_t index = ColorIndexArg(call);
            // Automatic is folded into none before the pattern is chosen, so both values take the
            // branch that removes the pattern.
            fill.colorIndex = index == kColorIndexAutomatic ? kColorIndexNone : index;
            // As in Excel, a colour brings a solid pattern with it and "none" removes it.
            if (fill.colorIndex == kColorIndexNone) {
                fill.pattern = kPatternNone;
            } else if (fill.pattern == kPatternNone) {
                fill.pattern = kPatternSolid;
            }
        } else if (call.Is("Pattern")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            const int32_t pattern = call.IntArg(0);
            if (pattern != kPatternSolid && pattern != kPatternNone) {
                call.Fail("this server knows the solid pattern and none only, not " +
                          std::to_string(pattern));
            }
            // Solid leaves the colour alone, so ColorIndex 15 followed by the solid pattern keeps
            // 15. None also clears the colour, so that a cell without a pattern does not keep a
            // stale one.
            fill.pattern = pattern;
            if (pattern == kPatternNone) {
                fill.colorIndex = kColorIndexNone;
            }
        } else if (call.Is("PatternColorIndex")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            const int32_t index = ColorIndexArg(call);
            // This folds the other way round from ColorIndex: for the pattern's colour, none is
            // stored as automatic.
            fill.patternColorIndex = index == kColorIndexNone ? kColorIndexAutomatic : index;
        } else {
            UnknownName(call);
        }
        return {};
    }

    // A negative result from PaletteColor marks an index outside the palette. Automatic and none
    // are let through here, and each property then maps them in its own way.
    static int32_t ColorIndexArg(const Call& call) {
        const int32_t index = call.IntArg(0);
        if (PaletteColor(index) < 0 && index != kColorIndexAutomatic && index != kColorIndexNone) {
            call.Fail("Unable to set the colour index " + std::to_string(index));
        }
        return index;
    }

    std::shared_ptr<SheetState> sheet_;
    RangePlace place_;
};

// ---- Range: the whole sheet, a cell, a row or a column ----

class RangeObject : public ExcelObject {
public:
    RangeObject(std::shared_ptr<AppState> app, std::shared_ptr<SheetState> sheet, RangePlace place)
        : ExcelObject(std::move(app)), sheet_(std::move(sheet)), place_(place) {}

private:
    const char* Name() const override { return "Range"; }

    // Font and Interior return new objects that carry this range's place along; the other members
    // act on the sheet directly.
    AutomationValue Handle(const Call& call) override {
        if (call.Is("Value")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            Only(call, RangeKind::Cell, "a single cell");
            PutValue(call);
        } else if (call.Is("Select")) {
            call.Expect(InvokeKind::Method, 0, 0);
            // The place is copied, so the selection outlives this handle and Application.Selection
            // can build a new range from it.
            sheet_->selection = place_;
            return true;
        } else if (call.Is("Font")) {
            call.Expect(InvokeKind::PropertyGet, 0, 0);
            // Any range gives out its Font, and the place is checked later, when a property is
            // put. Interior is checked at once.
            return MakeObject<FontObject>(app_, sheet_, place_);
        } else if (call.Is("Interior")) {
            call.Expect(InvokeKind::PropertyGet, 0, 0);
            Only(call, RangeKind::Cell, "a single cell");
            return MakeObject<InteriorObject>(app_, sheet_, place_);
        } else if (call.Is("ColumnWidth")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            Only(call, RangeKind::Column, "a column");
            const double width = call.NumberArg(0);
            // Both limits are accepted and NaN is refused. A view column of 700 pixels comes to
            // about 269.2 units, which the export caps at 255, the widest value that passes here.
            if (!(width >= 0 && width <= 255)) {
                call.Fail("Unable to set the column width " + std::to_string(width));
            }
            sheet_->model.columnWidths[place_.column] = width;
        } else if (call.Is("RowHeight")) {
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            Only(call, RangeKind::Row, "a row");
            const double height = call.NumberArg(0);
            if (!(height >= 0 && height <= 409)) {
                call.Fail("Unable to set the row height " + std::to_string(height));
            }
            // The key is the sheet's row number, counted from 1, and a later height replaces an
            // earlier one.
            sheet_->model.rowHeights[place_.row] = height;
        } else {
            UnknownName(call);
        }
        return {};
    }

    void Only(const Call& call, RangeKind kind, const char* what) const {
        if (place_.kind != kind) {
            call.Fail(std::string("this server supports it on ") + what + " only");
        }
    }

    // Values are kept as texts; names that an advertiser sent as odd bytes arrive here
    // already readable, and anything else that is not UTF-8 is made so.
    void PutValue(const Call& call) {
        SheetCell& cell = sheet_->model.CellAt(place_.row, place_.column);
        const std::string& text = call.TextArg(0);
        cell.text = IsValidUtf8(text) ? text : ValidUtf8(text);
        // This is set for an empty text too, which marks the cell apart from one that was given no
        // value.
        cell.hasText = true;
    }

    std::shared_ptr<SheetState> sheet_;
    RangePlace place_;
};

// The limit itself is allowed: with a max of 1, as Workbook.Sheets passes, index 1 succeeds while
// 0 and 2 fail.
int32_t IndexArg(const Call& call, size_t index, int32_t max) {
    const int32_t value = call.IntArg(index);
    if (value < 1 || value > max) {
        call.Fail("index " + std::to_string(value) + " is out of range");
    }
    return value;
}

class WorksheetObject : public ExcelObject {
public:
    WorksheetObject(std::shared_ptr<AppState> app, std::shared_ptr<SheetState> sheet)
        : ExcelObject(std::move(app)), sheet_(std::move(sheet)) {}

private:
    const char* Name() const override { return "Worksheet"; }

    AutomationValue Handle(const Call& call) override {
        if (call.Is("Cells")) {
            call.Expect(InvokeKind::PropertyGet, 0, 2);
            if (call.args.size() == 0) {
                return MakeObject<RangeObject>(app_, sheet_, RangePlace{RangeKind::WholeSheet});
            }
            // Expect takes a range of counts and lets a single argument through, so that case is
            // refused here.
            if (call.args.size() != 2) {
                call.Fail("Invalid number of parameters (1)");
            }
            // Braced initialisers are evaluated from left to right, so a bad row is reported
            // before a bad column.
            const RangePlace place{RangeKind::Cell, IndexArg(call, 0, kMaxSheetRows),
                                   IndexArg(call, 1, kMaxSheetColumns)};
            return MakeObject<RangeObject>(app_, sheet_, place);
        }
        if (call.Is("Select")) {
            // The workbook holds one sheet, which is therefore always the active one.
            call.Expect(InvokeKind::Method, 0, 0);
            return {};
        }
        UnknownName(call);
    }

    std::shared_ptr<SheetState> sheet_;
};

class WorkbookObject : public ExcelObject {
public:
    WorkbookObject(std::shared_ptr<AppState> app, std::shared_ptr<WorkbookState> workbook)
        : ExcelObject(std::move(app)), workbook_(std::move(workbook)) {}

private:
    const char* Name() const override { return "Workbook"; }

    AutomationValue Handle(const Call& call) override {
        if (call.Is("Sheets")) {
            call.Expect(InvokeKind::PropertyGet, 1, 1);
            // This is called for its check alone; the number is not needed, as a workbook has just
            // one sheet.
            IndexArg(call, 0, 1);
            return MakeObject<WorksheetObject>(app_, workbook_->sheet);
        }
        if (call.Is("SaveAs")) {
            call.Expect(InvokeKind::Method, 1, 1);
            try {
                // Only a save error is converted below. A file name that is not a text leaves as
                // the AutomationError that TextArg throws.
                SaveXlsx(workbook_->sheet->model, call.TextArg(0));
            } catch (const XlsxSaveError& error) {
                // The save's own error rides along, for a window that words it itself.
                std::throw_with_nested(AutomationError(error.what()));
            }
            return true;
        }
        UnknownName(call);
    }

    // The handle stays with this workbook even after Workbooks.Add has made another one active.
    std::shared_ptr<WorkbookState> workbook_;
};

class WorkbooksObject : public ExcelObject {
public:
    using ExcelObject::ExcelObject;

private:
    const char* Name() const override { return "Workbooks"; }

    AutomationValue Handle(const Call& call) override {
        if (call.Is("Add")) {
            // The template argument is accepted and ignored: every new workbook holds one
            // empty worksheet.
            call.Expect(InvokeKind::Method, 0, 1);
            // Appending also makes the workbook active, because ActiveWorkbook takes the end of
            // the list.
            app_->workbooks.push_back(std::make_shared<WorkbookState>());
            return MakeObject<WorkbookObject>(app_, app_->workbooks.back());
        }
        UnknownName(call);
    }
};

// This is the root of the object tree: it creates the shared state, and the other objects receive
// it from their parents.
class ApplicationObject : public ExcelObject {
public:
    ApplicationObject() : ExcelObject(std::make_shared<AppState>()) {}

private:
    const char* Name() const override { return "Application"; }

    AutomationValue Handle(const Call& call) override {
        if (call.Is("Visible")) {
            // Visible can be both read and written, so the kind picks the branch. A method call
            // reaches the second Expect and fails there.
            if (call.kind == InvokeKind::PropertyGet) {
                call.Expect(InvokeKind::PropertyGet, 0, 0);
                return app_->visible;
            }
            call.Expect(InvokeKind::PropertyPut, 1, 1);
            app_->visible = call.BoolArg(0);
            return {};
        }
        if (call.Is("Workbooks")) {
            call.Expect(InvokeKind::PropertyGet, 0, 0);
            return MakeObject<WorkbooksObject>(app_);
        }
        if (call.Is("ActiveWorkbook")) {
            call.Expect(InvokeKind::PropertyGet, 0, 0);
            return MakeObject<WorkbookObject>(app_, ActiveWorkbook(call));
        }
        if (call.Is("Selection")) {
            call.Expect(InvokeKind::PropertyGet, 0, 0);
            std::shared_ptr<SheetState> sheet = ActiveWorkbook(call)->sheet;
            // The range gets a copy of the selection, so it goes on meaning the same place after a
            // later Select.
            return MakeObject<RangeObject>(app_, sheet, sheet->selection);
        }
        if (call.Is("Rows")) {
            call.Expect(InvokeKind::PropertyGet, 1, 1);
            // The column is a filler that row ranges do not use. Rows(2) with RowHeight 16 ends up
            // as rowHeights[2] = 16.
            const RangePlace place{RangeKind::Row, IndexArg(call, 0, kMaxSheetRows), 1};
            return MakeObject<RangeObject>(app_, ActiveWorkbook(call)->sheet, place);
        }
        if (call.Is("Columns")) {
            call.Expect(InvokeKind::PropertyGet, 1, 1);
            const RangePlace place{RangeKind::Column, 1, IndexArg(call, 0, kMaxSheetColumns)};
            return MakeObject<RangeObject>(app_, ActiveWorkbook(call)->sheet, place);
        }
        if (call.Is("Quit")) {
            // Unsaved workbooks are dropped without asking: there is no one to ask.
            call.Expect(InvokeKind::Method, 0, 0);
            app_->workbooks.clear();
            // Handles that a caller still holds keep their sheets in memory, but this flag makes
            // further calls on them fail.
            app_->quit = true;
            return {};
        }
        UnknownName(call);
    }
};

}  // namespace

// Each call gives an independent application without a workbook. Until Workbooks.Add has run,
// ActiveWorkbook, Selection, Rows and Columns fail.
std::shared_ptr<Dispatch> CreateExcelApplication() {
    return std::make_shared<ApplicationObject>();
}

}  // namespace quorrel
