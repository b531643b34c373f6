#pragma once
// Code: core/files/reference_data.cpp and comma_text.cpp.
// The three reference files beside the executable, loaded into line lists.
//
//   BcadAtomsFamily.txt -> bcadtxtSL: the names of the list on its first line, sorted
//   NcadFuncList.txt    -> ncadtxtSL: every line, in file order
//   Vantrel.txt         -> vantrelSL: every line, in file order
//
// A missing file (or anything that is not a regular file) leaves its list empty and is not
// reported. A file that cannot be opened, read or decoded (or is too large for the memory
// left) leaves its list empty, adds its message to `errors` and the other files still load.
// An empty BcadAtomsFamily.txt, or one whose first line is blank, gives an empty BricsCAD
// list and no error.
//
//   parseCommaText(u"\"CAR\" \"CDR\"")   == {u"CAR", u"CDR"}
//   parseCommaText(u",A")                == {u"", u"A"}
//   parseCommaText(u"\"A \"\"B\"\"\"")   == {u"A \"B\""}
//   bricsCadNames(u" (\"CDR\" \"CAR\")\r") == {u"CDR", u"CAR"}   (not yet sorted)

#include <filesystem>
#include <string>
#include <vector>

#include "vantrel/text/line_list.h"
#include "vantrel/text/text.h"

namespace vantrel {

struct ReferenceData {
    LineList bcadtxtSL;
    LineList ncadtxtSL;
    LineList vantrelSL;
    std::vector<Text> errors;         // in file order: BricsCAD, nanoCAD, constants
    std::vector<Text> englishErrors;  // the same, in English, for the command-line tools
};

struct LoadSettings {
    std::string ansiCodePage;     // ICU converter name for files without a byte-order mark
    std::string collationLocale;  // ICU locale for sorting the BricsCAD names
};
LoadSettings systemLoadSettings();  // from platform::ansiCodePage() and collationLocale()

ReferenceData loadReferenceData(const std::filesystem::path& directory);
ReferenceData loadReferenceData(const std::filesystem::path& directory, const LoadSettings& settings);
// The two function lists alone, as vantrel-check needs them: Vantrel.txt is not read.
ReferenceData loadFunctionLists(const std::filesystem::path& directory, const LoadSettings& settings);

// Comma text: items separated by commas or blanks (U+0001..U+0020), double-quoted items
// with "" standing for one quote; see the examples above.
LineList parseCommaText(TextView text);

// The BricsCAD list line: trimmed, a leading "(" dropped, cut before the first ")", then
// parsed as comma text.
LineList bricsCadNames(TextView firstLine);

}  // namespace vantrel
