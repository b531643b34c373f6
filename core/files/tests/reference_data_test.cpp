/*
 * Checks how three data files become lists of lines and names. The two text parsers are first run
 * alone over rows of input, then the loader is run over files that the tests write into a
 * temporary directory. One load gives back three lists and a list of errors, and the loading tests
 * look at both sides: a missing file leaves its list empty without an error, while a file that
 * cannot be opened, read or decoded adds a message and lets the others load. The last test leaves
 * files aside and derives the load settings from environment variables.
 */
#include "vantrel/files/reference_data.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/constants/constants.h"
#include "vantrel/platform/platform.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using test::TempDir;
using Lines = std::vector<Text>;

constexpr const char* kBcad = "BcadAtomsFamily.txt";
constexpr const char* kNcad = "NcadFuncList.txt";
constexpr const char* kConst = "Vantrel.txt";
// The code page here matters only for bytes without a byte-order mark: the rows of kFileRows that
// start with a UTF-16 mark are still read as UTF-16 under this setting.
const LoadSettings kUtf8{"UTF-8", ""};
using test::kDecodingMessage;

using test::openMessage;

// Joins texts for a failure message. The brackets show where one text ends and the next begins,
// and keep an empty text visible.
std::string utf8Of(const std::vector<Text>& texts)
{
    std::string out;
    for (const Text& t : texts)
        out += "[" + toUtf8(t) + "]";
    return out;
}

// One input and the names expected from it, in order. Two suites share this type, one for each
// parser.
struct CommaCase {
    const char* name;
    TextView text;
    Lines expected;
};

// GoogleTest finds this function through the namespace of CommaCase, so it has to stay beside the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const CommaCase& row, std::ostream* out)
{
    *out << row.name;
}

class ParseCommaTextRows : public ::testing::TestWithParam<CommaCase> {};

TEST_P(ParseCommaTextRows, ReadsTheNames)
{
    const CommaCase& c = GetParam();
    EXPECT_EQ(parseCommaText(c.text).toVector(), c.expected);
}

// Control characters count as blanks, but DEL and the no-break space do not. Blanks and commas
// both separate names, and a comma with no name before it adds an empty one. A closing quote ends
// its name even with no separator, so "A"B gives A and B, while a quote inside an unquoted name is
// an ordinary character. Some literals are split because a hex escape takes every hex digit after
// it: \x01D would be one character, not \x01 and D.
const CommaCase kCommaTextRows[] = {
    {"empty", u"", {}},
    {"blanksOnly", u" \t\r\n\x01", {}},
    {"quotedNames", u"\"CAR\" \"CDR\"", {u"CAR", u"CDR"}},
    {"unquotedNames", u"CAR CDR", {u"CAR", u"CDR"}},
    {"blanksSeparate",
     u"A  B\tC\x01"
     u"D",
     {u"A", u"B", u"C", u"D"}},
    {"outerBlanks", u"  A  ", {u"A"}},
    {"commaSeparates", u"A,B", {u"A", u"B"}},
    {"commaWithBlanks", u"A , B", {u"A", u"B"}},
    {"commaFirst", u",A", {u"", u"A"}},
    {"blanksThenCommaFirst", u"  ,A", {u"", u"A"}},
    {"commaComma", u"A,,B", {u"A", u"", u"B"}},
    {"commaBlanksComma", u"A, ,B", {u"A", u"", u"B"}},
    {"commaLast", u"A,", {u"A", u""}},
    {"blankCommaLast", u"A ,", {u"A", u""}},
    {"commaThenBlank", u"A, ", {u"A"}},
    {"commaAlone", u",", {u"", u""}},
    {"twoCommas", u",,", {u"", u"", u""}},
    {"emptyQuotes", u"\"\"", {u""}},
    {"emptyQuotesBetween", u"A \"\" B", {u"A", u"", u"B"}},
    {"doubledQuote", u"\"A \"\"B\"\"\"", {u"A \"B\""}},
    {"quotedBlankAndComma", u"\"A, B\"", {u"A, B"}},
    {"unclosedQuote", u"\"A B", {u"A B"}},
    {"unclosedAfterDoubled", u"\"A \"\"", {u"A \""}},
    {"quoteAlone", u"\"", {u""}},
    {"afterClosingQuote", u"\"A\"B", {u"A", u"B"}},
    {"quoteInsideUnquoted", u"A\"B\" C", {u"A\"B\"", u"C"}},
    {"quotedThenComma", u"\"A\",\"B\"", {u"A", u"B"}},
    {"quotedThenCommaLast", u"\"A\",", {u"A", u""}},
    {"delIsNoBlank",
     u"A\x7F"
     u"B",
     {u"A\x7F"
      u"B"}},
    {"nbspIsNoBlank", u"A\u00A0B", {u"A\u00A0B"}},
    {"japanese", u"\"\u95A2\u6570\" \u540D\u524D", {u"\u95A2\u6570", u"\u540D\u524D"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseCommaTextRows, ::testing::ValuesIn(kCommaTextRows), test::RowName());

class BricsCadNamesRows : public ::testing::TestWithParam<CommaCase> {};

TEST_P(BricsCadNamesRows, ReadsTheFirstLine)
{
    const CommaCase& c = GetParam();
    EXPECT_EQ(bricsCadNames(c.text).toVector(), c.expected);
}

// Outer blanks go first, then a single opening parenthesis, and the text ends at the first closing
// one, even inside quotes. So ("A" "B)C" "D") is cut to "A" "B, whose unclosed quote still gives
// B, and ((A)) leaves (A. The names keep the order of the text here; sorting belongs to the
// loader.
const CommaCase kBricsCadRows[] = {
    {"example", u" (\"CDR\" \"CAR\")\r", {u"CDR", u"CAR"}},
    {"noParentheses", u"\"A\" \"B\"", {u"A", u"B"}},
    {"unquoted", u"(CAR CDR,CONS)", {u"CAR", u"CDR", u"CONS"}},
    {"parenthesisInQuotes", u"(\"A\" \"B)C\" \"D\")", {u"A", u"B"}},
    {"textAfterClose", u"(\"A\") \"B\"", {u"A"}},
    {"blank", u" \t ", {}},
    {"empty", u"", {}},
    {"parenthesesOnly", u"()", {}},
    {"noOpening", u"\"A\")", {u"A"}},
    {"oneOpeningDropped", u"((A))", {u"(A"}},
    {"openingAfterTrim", u"\t(A)", {u"A"}},
    {"leadingComma", u"(,\"A\")", {u"", u"A"}},
    {"nameWithSpace", u"(\"A B\")", {u"A B"}},
    {"doubledQuote", u"(\"A\"\"B\")", {u"A\"B"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, BricsCadNamesRows, ::testing::ValuesIn(kBricsCadRows), test::RowName());

// GoogleTest makes a new fixture object for each test, so each starts with its own directory and
// no files from another test.
class LoadReferenceData : public ::testing::Test {
protected:
    // Loads whatever the directory holds at the time of the call, so a test can rewrite a file and
    // load again to compare the two results.
    ReferenceData load(const LoadSettings& settings = kUtf8) const { return loadReferenceData(dir_.path(), settings); }
    void write(const char* name, std::string_view bytes) const { dir_.write(name, bytes); }
    fs::path path(const char* name) const { return dir_.path() / name; }

    TempDir dir_;
};

TEST_F(LoadReferenceData, AllFilesMissing)
{
    const ReferenceData data = load();
    EXPECT_TRUE(data.bcadtxtSL.empty());
    EXPECT_TRUE(data.ncadtxtSL.empty());
    EXPECT_TRUE(data.vantrelSL.empty());
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(LoadReferenceData, AllFilesPresent)
{
    // Only the first line supplies names, so IGNORED must not turn up. The result is sorted by
    // collation rather than by character code: car comes between ABS and CDR although its letters
    // are lower case.
    write(kBcad, "(\"CDR\" \"car\" \"ABS\" \"_X\")\r\n(\"IGNORED\")\r\n");
    // The other two files keep their lines as written and in file order, with blank lines and
    // outer blanks. A final line break opens no further line, so the \r\n\r\n that ends the
    // constants file adds one empty line, not two.
    write(kNcad, "CAR\r\n\r\n CDR \r\n");
    write(kConst, "type\r\n  AcColor = TOleEnum;\r\n  acRed = $1;\r\n\r\n");
    const ReferenceData data = load();
    EXPECT_EQ(data.bcadtxtSL.toVector(), (Lines{u"_X", u"ABS", u"car", u"CDR"}));
    EXPECT_EQ(data.ncadtxtSL.toVector(), (Lines{u"CAR", u"", u" CDR "}));
    EXPECT_EQ(data.vantrelSL.toVector(), (Lines{u"type", u"  AcColor = TOleEnum;", u"  acRed = $1;", u""}));
    EXPECT_TRUE(data.errors.empty()) << utf8Of(data.errors);
}

// One content written under all three file names, with the two results it must give: sorted names
// from its first line, and all its lines unchanged.
struct FileCase {
    const char* name;
    std::string_view bytes;
    Lines bcad;   // the file as BcadAtomsFamily.txt
    Lines lines;  // the file as NcadFuncList.txt and as Vantrel.txt
};

void PrintTo(const FileCase& row, std::ostream* out)
{
    *out << row.name;
}

class LoadReferenceDataFiles : public LoadReferenceData, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LoadReferenceDataFiles, ReadsTheContents)
{
    const FileCase& c = GetParam();
    write(kBcad, c.bytes);
    write(kNcad, c.bytes);
    write(kConst, c.bytes);
    const ReferenceData data = load();
    EXPECT_EQ(data.bcadtxtSL.toVector(), c.bcad);
    EXPECT_EQ(data.ncadtxtSL.toVector(), c.lines);
    EXPECT_EQ(data.vantrelSL.toVector(), c.lines);
    EXPECT_TRUE(data.errors.empty()) << utf8Of(data.errors);
}

// The sv suffix matters where a row holds a NUL: built from a plain literal, the view would stop
// at the first one. CR, LF and CRLF each end a line, and a mark is removed before the lines are
// split. A blank first line gives no names, even when the second line has some. In leLastByteLost
// the final C is half of a UTF-16 unit and is dropped without an error.
const FileCase kFileRows[] = {
    {"empty", ""sv, {}, {}},
    {"utf8MarkAlone", "\xEF\xBB\xBF"sv, {}, {}},
    {"leMarkAlone", "\xFF\xFE"sv, {}, {}},
    {"beMarkAlone", "\xFE\xFF"sv, {}, {}},
    {"breakOnly", "\r\n"sv, {}, {u""}},
    {"blankFirstLine", " \r\n(\"A\")\r\n"sv, {}, {u" ", u"(\"A\")"}},
    {"finalBreak", "(A B)\r\n"sv, {u"A", u"B"}, {u"(A B)"}},
    {"emptyLineThenBreak", "(A)\n\n"sv, {u"A"}, {u"(A)", u""}},
    {"noFinalBreak", "(A)\rB"sv, {u"A"}, {u"(A)", u"B"}},
    {"laterLinesIgnored", "(\"B\")\n(\"A\")\n\"C\"\n"sv, {u"B"}, {u"(\"B\")", u"(\"A\")", u"\"C\""}},
    {"crLineEnd", "(\"B\" \"A\")\r(\"C\")"sv, {u"A", u"B"}, {u"(\"B\" \"A\")", u"(\"C\")"}},
    {"utf8Mark", "\xEF\xBB\xBF(A)\r\nB\r\n"sv, {u"A"}, {u"(A)", u"B"}},
    {"le", "\xFF\xFE(\0A\0)\0\r\0\n\0B\0"sv, {u"A"}, {u"(A)", u"B"}},
    {"leLastByteLost", "\xFF\xFE(\0A\0)\0\r\0\n\0B\0C"sv, {u"A"}, {u"(A)", u"B"}},
    {"be", "\xFE\xFF\0(\0A\0)\0\n\0\xE9"sv, {u"A"}, {u"(A)", u"\u00E9"}},
    {"nulKeptInItsLine", "(A B)\r\nC\0D\r\nE"sv, {u"A", u"B"}, {u"(A B)", Text(u"C\0D"sv), u"E"}},
    {"nulInFirstLine", "(A\0B)"sv, {Text(u"A\0B"sv)}, {Text(u"(A\0B)"sv)}},
    {"ansiUtf8", "(\"\xC3\xA9\")\n"sv, {u"\u00E9"}, {u"(\"\u00E9\")"}},
    {"commaFirstSortsFirst", "(,\"B\",\"A\")"sv, {u"", u"A", u"B"}, {u"(,\"B\",\"A\")"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, LoadReferenceDataFiles, ::testing::ValuesIn(kFileRows), test::RowName());

// A type-library import holds a NUL at the end of its help-file comment, before its blocks:
// every type after it is still listed, and a type name line holding one keeps its constants.
TEST_F(LoadReferenceData, NulInAConstantsFileCommentKeepsEveryType)
{
    // The NUL sits at the end of the second line, before any type block, so a reader that stopped
    // there would find no types at all.
    const std::string_view header =
        "// Type Lib: C:\\Office\\EXCEL.EXE (1)\r\n// Helpfile: C:\\Office\\VBAXL10.CHM\0\r\n\r\n"sv;
    // The second block has its NUL on the type name line itself, after the semicolon. The first
    // and third blocks hold none, which shows whether the types around it survive.
    const std::string_view blocks =
        "type\r\n  XlAxisType = TOleEnum;\r\nconst\r\n  xlCategory = $00000001;\r\n  xlValue = $00000002;\r\n\r\n"
        "type\r\n  XlBorderWeight = TOleEnum;\0\r\nconst\r\n  xlHairline = $00000001;\r\n\r\n"
        "type\r\n  XlColorIndex = TOleEnum;\r\nconst\r\n  xlColorIndexNone = $FFFFEFD2;\r\n\r\n"sv;
    // Runs the same content without and with a UTF-8 mark, since the NULs have to survive whether
    // the encoding comes from the mark or from the settings.
    for (const std::string_view mark : {""sv, "\xEF\xBB\xBF"sv}) {
        write(kConst, std::string(mark) + std::string(header) + std::string(blocks));
        const ReferenceData data = load();
        ASSERT_TRUE(data.errors.empty());
        // The sv suffix keeps the final NUL in the expected text, so the comparison fails if
        // loading strips it.
        EXPECT_EQ(data.vantrelSL[1], u"// Helpfile: C:\\Office\\VBAXL10.CHM\0"sv);
        EXPECT_EQ(typeNames(data.vantrelSL, u"").toVector(),
                  (std::vector<Text>{u"XlAxisType", u"XlBorderWeight", u"XlColorIndex"}));
        LineList listed;
        constantListing(data.vantrelSL, u"XlBorderWeight", listed);
        EXPECT_EQ(listed.toVector(), std::vector<Text>{u"xlHairline = 1"});
        listed.clear();
        constantListing(data.vantrelSL, u"XlColorIndex", listed);
        // The hex value is read as a signed 32-bit number: $FFFFEFD2 is 4142 below 2^32, hence
        // -4142.
        EXPECT_EQ(listed.toVector(), std::vector<Text>{u"xlColorIndexNone = -4142"});
    }
}

TEST_F(LoadReferenceData, SameEntriesWithAndWithoutMark)
{
    const std::string ascii = "(\"CDR\" \"CAR\")\r\nVLA-GET-NAME\r\n";
    write(kBcad, ascii);
    write(kNcad, ascii);
    const ReferenceData plain = load();
    write(kBcad, "\xEF\xBB\xBF" + ascii);
    write(kNcad, "\xEF\xBB\xBF" + ascii);
    const ReferenceData marked = load();
    EXPECT_EQ(marked.bcadtxtSL, plain.bcadtxtSL);
    EXPECT_EQ(marked.ncadtxtSL, plain.ncadtxtSL);
    // Pins the actual lines as well, because two loads that both gave an empty list would pass the
    // comparison above.
    EXPECT_EQ(plain.ncadtxtSL.toVector(), (Lines{u"(\"CDR\" \"CAR\")", u"VLA-GET-NAME"}));
}

TEST_F(LoadReferenceData, BricsCadFileWithoutNamesLetsTheOthersLoad)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Text> errors;
    };
    // In the second case the mark fixes the encoding as UTF-8, where \xC3 needs a continuation
    // byte but is followed by a quote. The whole file is then given up: CAR stands before the bad
    // byte and is still not kept. An empty file is no error.
    const Case cases[] = {
        {"empty", "", {}},
        {"undecodable", "\xEF\xBB\xBF(\"CAR\" \"\xC3\")", {kDecodingMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(kBcad, c.bytes);
        write(kNcad, "CAR\r\n");
        write(kConst, "type\r\n");
        const ReferenceData data = load();
        EXPECT_TRUE(data.bcadtxtSL.empty());
        EXPECT_EQ(data.ncadtxtSL.toVector(), Lines{u"CAR"});
        EXPECT_EQ(data.vantrelSL.toVector(), Lines{u"type"});
        EXPECT_EQ(data.errors, c.errors) << utf8Of(data.errors);
    }
}

TEST_F(LoadReferenceData, NotAFileCountsAsMissing)
{
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader
    // that simply opened whatever it found would hang on that round.
    for (const char* kind : {"directory", "fifo", "danglingLink", "linkToDirectory"}) {
        for (const char* name : {kBcad, kNcad, kConst}) {
            // Copied into a string because == between two const char* values would compare
            // addresses, not characters.
            const std::string k = kind;
            if (k == "directory")
                fs::create_directory(path(name));
            else if (k == "fifo")
                ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
            else if (k == "danglingLink")
                fs::create_symlink(path("gone"), path(name));
            else
                fs::create_symlink(dir_.path(), path(name));
        }
        const ReferenceData data = load();
        EXPECT_TRUE(data.bcadtxtSL.empty()) << kind;
        EXPECT_TRUE(data.ncadtxtSL.empty()) << kind;
        EXPECT_TRUE(data.vantrelSL.empty()) << kind;
        EXPECT_TRUE(data.errors.empty()) << kind << ": " << utf8Of(data.errors);
        // Clears the names for the next kind. Removing a symbolic link deletes the link and not
        // its target, which matters for linkToDirectory: its target is the test's own directory.
        for (const char* name : {kBcad, kNcad, kConst})
            fs::remove(path(name));
    }
}

TEST_F(LoadReferenceData, LinkToAFileIsRead)
{
    // What a link leads to decides: this one reaches a regular file and is read, while links to
    // nothing or to a directory count as missing.
    write("real.txt", "CAR\n");
    fs::create_symlink(path("real.txt"), path(kNcad));
    EXPECT_EQ(load().ncadtxtSL.toVector(), Lines{u"CAR"});
}

// A child process holds a write lock on `file` while the parent loads.
TEST_F(LoadReferenceData, FileBeingWrittenIsReportedAndTheOthersLoad)
{
    write(kBcad, "(\"CAR\")");
    write(kNcad, "CAR\r\n");
    write(kConst, "type\r\n");
    // Carried out of the lambda and checked afterwards, because an ASSERT macro returns without a
    // value and so cannot be used in a lambda that returns one.
    bool locked = false;
    // The lambda bounds the life of the lock holder: load() finishes while the holder still
    // exists, and the holder is destroyed on return.
    const ReferenceData data = [&] {
        const test::LockHolder writer(path(kNcad), F_WRLCK, F_OFD_SETLK);
        locked = writer.locked();
        return load();
    }();

    // Checked first, because without the lock the file would simply load and the expectations
    // below would fail for the wrong reason.
    ASSERT_TRUE(locked);
    EXPECT_EQ(data.bcadtxtSL.toVector(), Lines{u"CAR"});
    EXPECT_TRUE(data.ncadtxtSL.empty());
    EXPECT_EQ(data.vantrelSL.toVector(), Lines{u"type"});
    EXPECT_EQ(data.errors, std::vector<Text>{openMessage(path(kNcad), u"Another program is writing to the file")});
}

// /proc/self/mem opens as a regular file and then fails to read at offset 0: the one file
// here whose read fails after the open. Tests that use it skip where there is none.
constexpr const char* kFailingRead = "/proc/self/mem";
bool haveFailingRead()
{
    return platform::isRegularFile(kFailingRead);
}

TEST_F(LoadReferenceData, ReadFailingAfterTheOpenIsReported)
{
    if (!haveFailingRead())
        GTEST_SKIP() << "no " << kFailingRead << " here";
    // A name for a file that opens and then fails to read.
    fs::create_symlink(kFailingRead, path(kConst));
    write(kNcad, "CAR\r\n");
    const ReferenceData data = load();
    EXPECT_EQ(data.ncadtxtSL.toVector(), Lines{u"CAR"});
    EXPECT_TRUE(data.vantrelSL.empty());
    // The message names the link in the data directory, not the file it leads to.
    EXPECT_EQ(data.errors, std::vector<Text>{openMessage(path(kConst), u"Input/output error")});
}

TEST_F(LoadReferenceData, EachFailingFileGivesItsOwnMessage)
{
    if (!haveFailingRead())
        GTEST_SKIP() << "no " << kFailingRead << " here";
    // The byte \xFF cannot occur in UTF-8, so decoding fails straight after the mark.
    write(kBcad, "\xEF\xBB\xBF\xFF");
    fs::create_symlink(kFailingRead, path(kNcad));
    // A single byte after the big-endian mark is half a unit, and here that is an error. The
    // literal is split because \xFFA would be read as one escape.
    write(kConst,
          "\xFE\xFF"
          "A");
    const ReferenceData data = load();
    EXPECT_TRUE(data.bcadtxtSL.empty());
    EXPECT_TRUE(data.ncadtxtSL.empty());
    EXPECT_TRUE(data.vantrelSL.empty());
    // The errors follow a fixed order: BricsCAD names, nanoCAD names, constants. The decoding
    // message names no file, so the two failures that give it look alike.
    EXPECT_EQ(data.errors,
              (std::vector<Text>{kDecodingMessage, openMessage(path(kNcad), u"Input/output error"), kDecodingMessage}));
}

TEST_F(LoadReferenceData, UsesTheSettingsCodePageAndLocale)
{
    // Shift_JIS bytes for 関数 and ア, without a mark.
    write(kNcad, "\x8A\xD6\x90\x94\r\n\x83\x41\r\n");
    // No single code page suits both files, since the Shift_JIS bytes above are not valid UTF-8.
    // So each load below is judged only by the list its settings are meant for.
    write(kBcad, "(\"z\" \"\xC3\xA4\" \"a\")");
    const ReferenceData japanese = load({"Shift_JIS", ""});
    EXPECT_EQ(japanese.ncadtxtSL.toVector(), (Lines{u"\u95A2\u6570", u"\u30A2"}));
    // Swedish sorts ä as a letter of its own after z, while the root order keeps it next to a, so
    // the two loads differ only by locale.
    const ReferenceData swedish = load({"UTF-8", "sv"});
    EXPECT_EQ(swedish.bcadtxtSL.toVector(), (Lines{u"a", u"z", u"\u00E4"}));
    const ReferenceData root = load({"UTF-8", ""});
    EXPECT_EQ(root.bcadtxtSL.toVector(), (Lines{u"a", u"\u00E4", u"z"}));
}

TEST(SystemLoadSettings, FromTheEnvironment)
{
    // The environment belongs to the whole process, so it is changed in a child and the other
    // tests keep theirs. It is emptied first because an inherited LC_ALL would override
    // LC_COLLATE. The result comes back as one string, hence the two fields joined by a bar.
    const std::string settings = test::runInChild([] {
        ::clearenv();
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
        const LoadSettings s = systemLoadSettings();
        return s.ansiCodePage + "|" + s.collationLocale;
    });
    // The part after the dot names a character set and is cut from the locale: sv_SE.UTF-8 gives
    // sv_SE.
    EXPECT_EQ(settings, "UTF-8|sv_SE");
}

}  // namespace
}  // namespace vantrel
