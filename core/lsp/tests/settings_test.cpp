// The settings read from the JSON a client sends, over tables of values and their problems.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings.h"

namespace vantrel::lsp {
namespace {

// One row of the table: the JSON to read and everything expected afterwards. Rows are filled by
// position, so a field added or moved here has to be matched in every row below.
struct SettingsRow {
    // Ends up in the test's name, which GoogleTest requires to be unique and made only of ASCII
    // letters, digits and underscores.
    const char* name;
    const char* settings;  // JSON, read over `before` below
    CheckTarget target;
    std::string referenceFolder;
    std::string encodingName;
    WarningKinds warnings;
    // Compared whole and in order, so a row fails on an extra, missing or reordered message as
    // well as on changed wording.
    std::vector<std::string> problems;
};

// Before each row: bricscad, a folder, Shift_JIS, no [global] warnings.
Settings before()
{
    std::vector<std::string> problems;
    // Each value differs from its default, so a row can tell a setting that was kept from one that
    // was reset.
    Settings s = readSettings(
        Json::parse(R"({"target":"bricscad","referenceFolder":"/ref","encoding":"932","warnings":{"global":false}})"),
        defaultSettings("UTF-8"), "UTF-8", problems);
    // A problem here would mean the rows start from something other than what they assume. The
    // check reports it but does not stop the row.
    EXPECT_EQ(problems, std::vector<std::string>());
    return s;
}

constexpr WarningKinds kAll{};
// Filled by position: global is the first member and redefined the third, as the rows' JSON shows.
// Reordering the members of WarningKinds would change what these values mean without a compile
// error.
constexpr WarningKinds kNoGlobal{false, true, true, true};

class SettingsRows : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(SettingsRows, ReadOverTheSettingsBefore)
{
    const SettingsRow& row = GetParam();
    std::vector<std::string> problems;
    // before() collects into a vector of its own, so the list here holds only what the row's JSON
    // caused.
    const Settings s = readSettings(Json::parse(row.settings), before(), "UTF-8", problems);
    EXPECT_EQ(s.target, row.target);
    // The generic form has forward slashes on every platform, so "/ref" matches on Windows too.
    EXPECT_EQ(s.referenceFolder.generic_string(), row.referenceFolder);
    EXPECT_EQ(s.encodingName, row.encodingName);
    EXPECT_EQ(s.warnings, row.warnings);
    EXPECT_EQ(problems, row.problems);
}

// An object with at least one known key replaces the settings as a whole: {"target":"nanocad"}
// also puts the folder, encoding and warnings back to their defaults. JSON that is no object, or
// has no known key, changes nothing. A value that is present but invalid keeps the earlier one for
// that setting alone and adds a problem: 'NanoCAD', wrong only in its case, leaves BricsCad while
// the folder is still reset. In the last row target is reported first although the JSON names it
// second, so messages do not follow the order of the JSON.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsRows,
    ::testing::Values(
        SettingsRow{
            "none_of_ours_changes_nothing", R"({"other":1})", CheckTarget::BricsCad, "/ref", "932", kNoGlobal, {}},
        SettingsRow{"not_an_object_changes_nothing", "null", CheckTarget::BricsCad, "/ref", "932", kNoGlobal, {}},
        SettingsRow{
            "missing_keys_take_their_defaults", R"({"target":"nanocad"})", CheckTarget::NanoCad, "", "", kAll, {}},
        SettingsRow{"empty_values_take_their_defaults",
                    R"({"target":"","referenceFolder":"","encoding":"","warnings":null})",
                    CheckTarget::Both,
                    "",
                    "",
                    kAll,
                    {}},
        SettingsRow{"every_kind_off",
                    R"({"warnings":{"global":false,"unused":false,"redefined":false,"unknown":false}})",
                    CheckTarget::Both,
                    "",
                    "",
                    WarningKinds{false, false, false, false},
                    {}},
        SettingsRow{"a_kind_set_true_or_left_out_stays_on",
                    R"({"warnings":{"unused":true,"redefined":false}})",
                    CheckTarget::Both,
                    "",
                    "",
                    WarningKinds{true, true, false, true},
                    {}},
        SettingsRow{"encoding_as_the_command_line_names_it",
                    R"({"encoding":"UTF-16LE"})",
                    CheckTarget::Both,
                    "",
                    "UTF-16LE",
                    kAll,
                    {}},
        SettingsRow{"unknown_target_keeps_the_one_before",
                    R"({"target":"NanoCAD"})",
                    CheckTarget::BricsCad,
                    "",
                    "",
                    kAll,
                    {"setting \"target\": unknown target 'NanoCAD' (nanocad, bricscad or both)"}},
        SettingsRow{"target_not_a_string",
                    R"({"target":3})",
                    CheckTarget::BricsCad,
                    "",
                    "",
                    kAll,
                    {"setting \"target\": unknown target '3' (nanocad, bricscad or both)"}},
        SettingsRow{"unknown_encoding_keeps_the_one_before",
                    R"({"encoding":"latin"})",
                    CheckTarget::Both,
                    "",
                    "932",
                    kAll,
                    {"setting \"encoding\": unknown encoding 'latin' (utf-8, utf-16le, utf-16be, ansi or a code page "
                     "number)"}},
        SettingsRow{"unknown_warning_kind",
                    R"({"warnings":{"arity":false}})",
                    CheckTarget::Both,
                    "",
                    "",
                    kNoGlobal,
                    {"setting \"warnings\": 'arity' is no warning kind (global, unused, redefined or unknown)"}},
        SettingsRow{"warning_not_a_boolean",
                    R"({"warnings":{"global":"off"}})",
                    CheckTarget::Both,
                    "",
                    "",
                    kNoGlobal,
                    {"setting \"warnings.global\": true or false"}},
        SettingsRow{"folder_not_a_string",
                    R"({"referenceFolder":["/a"],"target":"x"})",
                    CheckTarget::BricsCad,
                    "/ref",
                    "",
                    kAll,
                    {"setting \"target\": unknown target 'x' (nanocad, bricscad or both)",
                     "setting \"referenceFolder\": a folder's path"}}),
    [](const ::testing::TestParamInfo<SettingsRow>& row) { return std::string(row.param.name); });

// Checks the resolved encoding, which the table above sees only by its name.
TEST(Settings, TheEncodingReadsUnmarkedFilesAsTheCommandLineDoes)
{
    std::vector<std::string> problems;
    // With no encoding set, the kind is Guess and carries the name passed in.
    EXPECT_EQ(defaultSettings("windows-1251").encoding, (SourceEncoding{SourceEncoding::Kind::Guess, "windows-1251"}));
    // Asking for "ansi" fixes the code page to the name passed in, here EUC-JP, and the kind
    // changes from Guess to CodePage.
    const Settings s =
        readSettings(Json::parse(R"({"encoding":"ansi"})"), defaultSettings("EUC-JP"), "EUC-JP", problems);
    EXPECT_EQ(s.encoding, (SourceEncoding{SourceEncoding::Kind::CodePage, "EUC-JP"}));
}

}  // namespace
}  // namespace vantrel::lsp
