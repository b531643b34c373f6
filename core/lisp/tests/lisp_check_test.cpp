/*
 * Runs checkLispSources over small sources and compares the calls, definitions and faults it finds
 * with lists written by hand. The table tests pass a source through check(), which turns the
 * result into short strings; one fixture serves three tables, for ordinary code, layouts and
 * faults. The later tests read the CheckResult itself, for what those strings leave out: name
 * counts, several files and the limit on faults. Some hand the names on to groupCalledNames, which
 * sorts them against two lists of names.
 */
#include "vantrel/lisp/lisp_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Leaves out the file index, so two places in different files can give the same text. As the
// tables expect, line and column count from 1, a tab moves on to the next stop of eight columns,
// and a surrogate pair takes one column. In "(a", tab, "(b)" the tab stands at column 3 and leads
// to 9, so b is at 10.
std::string at(const LispLocation& l)
{
    return std::to_string(l.position.line) + ":" + std::to_string(l.position.column);
}

// Expected and actual results in one form. The lists keep the order of the CheckResult, so a row
// also fails when the right entries come in the wrong order.
struct Checked {
    std::vector<std::string> calls;        // "name line:column", each call site, as written there
    std::vector<std::string> definitions;  // "name line:column"
    std::vector<std::string> faults;       // "line:column message"
};

// Takes one source, since a Checked has no place for a file index.
Checked check(std::u16string_view source)
{
    const TextView sources[] = {source};
    const CheckResult r = checkLispSources(sources);
    Checked out;
    for (const CallSite& c : r.calls) {
        // A CalledName keeps one spelling for all its calls, so the text of this call is cut from
        // the source instead. The length can come from the name because spellings differ only in
        // the case of ASCII letters: for (Car x)(CAR y) the shared name is "Car", and three units
        // at the second offset give "CAR".
        const TextView written = source.substr(c.offset, r.names[c.name].name.size());
        out.calls.push_back(toUtf8(written) + " " + at(c.location));
    }
    for (const LispDefinition& d : r.definitions)
        out.definitions.push_back(toUtf8(d.name) + " " + at(d.location));
    for (const LispFault& f : r.faults)
        out.faults.push_back(at(f.location) + " " + toUtf8(f.message));
    return out;
}

struct CheckCase {
    const char* name;
    std::u16string_view source;
    Checked expected;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispCheckTable : public ::testing::TestWithParam<CheckCase> {};

// The three checks are EXPECT and not ASSERT, so a failing row shows its differences in calls,
// definitions and faults in one run.
TEST_P(LispCheckTable, FindsCallsDefinitionsAndFaults)
{
    const Checked got = check(GetParam().source);
    EXPECT_EQ(got.calls, GetParam().expected.calls);
    EXPECT_EQ(got.definitions, GetParam().expected.definitions);
    EXPECT_EQ(got.faults, GetParam().expected.faults);
}

// A call's position is that of its name, not of the '(' before it: in (princ (strcat a "b")) the
// names stand at columns 2 and 9. A name bound by the defun, lambda or loop around it is a
// variable, so calling it adds no entry, even when the name is that of a special form such as
// setq. Quoted text is data, except in an argument where a built-in takes a function: there
// 'strcase is a call at the column after the quote, and a quoted lambda is read as code.
const CheckCase kCheckCases[] = {
    {"headIsCall", u"(princ (strcat a \"b\"))", {{"princ 1:2", "strcat 1:9"}, {}, {}}},
    {"argumentSymbolsAreNotCalls", u"(f a b 1 \"s\")", {{"f 1:2"}, {}, {}}},
    {"topLevelAtomsAreNotCalls", u"a 'b 1 \"c\"", {{}, {}, {}}},
    {"commentsAreSkipped", u"; (a)\n;| (b)\n(c) |; (d)", {{"d 3:9"}, {}, {}}},
    {"stringsAreSkipped", u"(a \"(b)\" \"\\\"(c)\")", {{"a 1:2"}, {}, {}}},
    {"quotedListIsData", u"(a '(b (c)) 'd)", {{"a 1:2"}, {}, {}}},
    {"quoteFormIsData", u"(a (quote (b (c))))", {{"a 1:2", "quote 1:5"}, {}, {}}},
    {"dottedPairIsData", u"(setq p '(a . b))", {{"setq 1:2"}, {}, {}}},
    {"dottedPairInCode", u"(cons (f) . (g))", {{"cons 1:2", "f 1:8", "g 1:14"}, {}, {}}},
    {"defunNameAndParameters", u"(defun foo (a b / c d) (a) (c) (bar))", {{"defun 1:2", "bar 1:33"}, {"foo 1:8"}, {}}},
    {"defunQ", u"(defun-q go (/ x) (x) (car x))", {{"defun-q 1:2", "car 1:24"}, {"go 1:10"}, {}}},
    {"parametersEndWithTheirDefun", u"(defun f (fn) (fn 1)) (fn 2)", {{"defun 1:2", "fn 1:24"}, {"f 1:8"}, {}}},
    {"nestedScopesSeeOuterLocals",
     u"(defun f (g) (mapcar (function (lambda (x) (g x))) l))",
     {{"defun 1:2", "mapcar 1:15", "function 1:23", "lambda 1:33"}, {"f 1:8"}, {}}},
    {"scopeIgnoresAsciiCase", u"(defun f (Fn) (FN 1))", {{"defun 1:2"}, {"f 1:8"}, {}}},
    {"lambdaParameters", u"((lambda (x y) (x) (+ x y)) 1 2)", {{"lambda 1:3", "+ 1:21"}, {}, {}}},
    {"setqTargets", u"(setq a (f) b (g) c)", {{"setq 1:2", "f 1:10", "g 1:16"}, {}, {}}},
    {"setqLambdaDefines",
     u"(setq sq (lambda (n) (* n n)) k (function (lambda () 1)) q '(lambda (z) (h z)))",
     {{"setq 1:2", "lambda 1:11", "* 1:23", "function 1:34", "lambda 1:44", "lambda 1:62", "h 1:74"},
      {"sq 1:7", "k 1:31", "q 1:58"},
      {}}},
    {"setqQuotedDataDefinesNothing", u"(setq a '(b c) d (list 1))", {{"setq 1:2", "list 1:19"}, {}, {}}},
    {"foreachVariable", u"(foreach e l (e) (print e)) (e)", {{"foreach 1:2", "print 1:19", "e 1:30"}, {}, {}}},
    {"vlaxForVariable",
     u"(vlax-for o (coll) (o) (vla-get-name o))",
     {{"vlax-for 1:2", "coll 1:14", "vla-get-name 1:25"}, {}, {}}},
    {"condClauses", u"(cond ((a) (b)) (t (c)) (x y))", {{"cond 1:2", "a 1:9", "b 1:13", "c 1:21"}, {}, {}}},
    {"mapcarQuotedName", u"(mapcar 'strcase l)", {{"mapcar 1:2", "strcase 1:10"}, {}, {}}},
    {"mapcarFunctionName", u"(mapcar (function strcat) l)", {{"mapcar 1:2", "function 1:10", "strcat 1:19"}, {}, {}}},
    {"mapcarQuotedLambdaIsCode", u"(mapcar '(lambda (x) (f x)) l)", {{"mapcar 1:2", "lambda 1:11", "f 1:23"}, {}, {}}},
    {"functionGivenByNameMayBeALocal",
     u"(defun f (fn) (mapcar 'fn l) (apply (function fn) l))",
     {{"defun 1:2", "mapcar 1:16", "apply 1:31", "function 1:38"}, {"f 1:8"}, {}}},
    {"mapcarPlainSymbolIsVariable", u"(mapcar fn l)", {{"mapcar 1:2"}, {}, {}}},
    {"mapcarOtherArgumentsAreData", u"(mapcar 'f 'g)", {{"mapcar 1:2", "f 1:10"}, {}, {}}},
    {"everyFunctionTakingAFunction",
     u"(apply 'a l)(vl-some 'b l)(vl-every 'c l)(vl-member-if 'd l)(vl-member-if-not 'e l)"
     u"(vl-remove-if 'f l)(vl-remove-if-not 'g l)(vl-catch-all-apply 'h l)",
     {{"apply 1:2", "a 1:9", "vl-some 1:14", "b 1:23", "vl-every 1:28", "c 1:38", "vl-member-if 1:43", "d 1:57",
       "vl-member-if-not 1:62", "e 1:80", "vl-remove-if 1:85", "f 1:99", "vl-remove-if-not 1:104", "g 1:122",
       "vl-catch-all-apply 1:127", "h 1:147"},
      {},
      {}}},
    {"sortTakesItsFunctionSecond",
     u"(vl-sort '< l)(vl-sort l '<)(vl-sort-i l '>)",
     {{"vl-sort 1:2", "vl-sort 1:16", "< 1:27", "vl-sort-i 1:30", "> 1:43"}, {}, {}}},
    {"quotedNameElsewhereIsData", u"(list 'f)(eval 'g)", {{"list 1:2", "eval 1:11"}, {}, {}}},
    {"memberNamesAreData",
     u"(vlax-invoke o 'Add)(vlax-get o 'Name)(vlax-put o 'Layer \"0\")(vlax-get-property o 'Color)"
     u"(vlax-put-property o 'Color 1)(vlax-invoke-method o 'Delete)(vlax-get o (strcat \"N\"))",
     {{"vlax-invoke 1:2", "vlax-get 1:22", "vlax-put 1:40", "vlax-get-property 1:63", "vlax-put-property 1:91",
       "vlax-invoke-method 1:121", "vlax-get 1:151", "strcat 1:163"},
      {},
      {}}},
    {"namesAsWritten", u"(Car x)(CAR y)(car z)", {{"Car 1:2", "CAR 1:9", "car 1:16"}, {}, {}}},
    {"symbolKindsAsHeads",
     u"(1+ i)(/= a b)(c:mycmd)(*error* m)(#iOk)",
     {{"1+ 1:2", "/= 1:8", "c:mycmd 1:16", "*error* 1:25", "#iOk 1:36"}, {}, {}}},
    {"numberHeadIsNoCall", u"(1 2)(-3)(1e3)", {{}, {}, {}}},
    {"positionsAfterTabsAndPairs",
     u"(a\t(b) \"\U0001F600\" (c))\n\t(d)",
     {{"a 1:2", "b 1:10", "c 1:18", "d 2:10"}, {}, {}}},
    {"specialFormsIgnoreAsciiCase",
     u"(SetQ a (f) b (Lambda () (g)))\n(DEFUN-Q go (x) (x))",
     {{"SetQ 1:2", "f 1:10", "Lambda 1:16", "g 1:27", "DEFUN-Q 2:2"}, {"b 1:13", "go 2:10"}, {}}},
    {"parameterShadowsSpecialForm", u"(defun f (setq) (setq (g) h))", {{"defun 1:2", "g 1:24"}, {"f 1:8"}, {}}},
    {"mapcarQuoteFormName", u"(mapcar (quote strcase) l)", {{"mapcar 1:2", "quote 1:10", "strcase 1:16"}, {}, {}}},
    {"mapcarQuoteFormLambdaIsCode",
     u"(mapcar (quote (lambda (x) (f x))) l)",
     {{"mapcar 1:2", "quote 1:10", "lambda 1:17", "f 1:29"}, {}, {}}},
    {"quoteFormOutsideAFunctionSlotIsData",
     u"(list (quote f) (quote (g)))",
     {{"list 1:2", "quote 1:8", "quote 1:18"}, {}, {}}},
    {"quoteFormOfALocalFunction",
     u"(defun f (fn) (mapcar (quote fn) l))",
     {{"defun 1:2", "mapcar 1:16", "quote 1:24"}, {"f 1:8"}, {}}},
    {"mapCollectionTakesItsFunctionSecond",
     u"(vlax-map-collection layers 'show)(vlax-map-collection 'layers x)",
     {{"vlax-map-collection 1:2", "show 1:30", "vlax-map-collection 1:36"}, {}, {}}},
    {"reactorCallbacks",
     u"(vlr-object-reactor (list o) \"data\" '((:vlr-modified . on-mod) (:vlr-erased . on-erase)))",
     {{"vlr-object-reactor 1:2", "list 1:22", "on-mod 1:56", "on-erase 1:79"}, {}, {}}},
    {"reactorDataIsNotCallbacks",
     u"(vlr-command-reactor '((:a . b)) '((:vlr-commandWillStart . on-start)))",
     {{"vlr-command-reactor 1:2", "on-start 1:61"}, {}, {}}},
};

// The row's name becomes part of the test's name, so it must be unique within its table and hold
// only letters, digits and underscores. The same fixture is instantiated again for the other
// tables; the first argument must differ each time to keep the tests apart.
INSTANTIATE_TEST_SUITE_P(Lisp, LispCheckTable, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

// Balanced sources in the layouts of real programs: nesting decides, so none has a fault.
const CheckCase kLayoutCases[] = {
    {"bodyLinesInColumnOne",
     u"(defun foo ()\n(princ \"a\")\n(bar)\n)",
     {{"defun 1:2", "princ 2:2", "bar 3:2"}, {"foo 1:8"}, {}}},
    {"closeInColumnOne",
     u"(defun foo (x)\n  (princ x)\n)\n(foo 1)",
     {{"defun 1:2", "princ 2:4", "foo 4:2"}, {"foo 1:8"}, {}}},
    {"quotedTableOneRowALine",
     u"(setq layers '(\n(layer-a 1)\n(layer-b 2)\n))\n(car layers)",
     {{"setq 1:2", "car 5:2"}, {}, {}}},
    {"parameterCalledInColumnOne", u"(defun run (fn)\n(fn 1)\n)", {{"defun 1:2"}, {"run 1:8"}, {}}},
    {"multiLineStringWithOpenAtLineStart",
     u"(princ \"first\n(not a call)\nlast\")\n(terpri)",
     {{"princ 1:2", "terpri 4:2"}, {}, {}}},
    {"blockCommentOverLines",
     u"(defun f ()\n;| old:\n(old-call)\n|;\n(new-call))",
     {{"defun 1:2", "new-call 5:2"}, {"f 1:8"}, {}}},
    {"crOnlyLineEnds", u"(defun f ()\r(g)\r)\r(h)", {{"defun 1:2", "g 2:2", "h 4:2"}, {"f 1:8"}, {}}},
    {"crLfLineEnds", u"(defun f ()\r\n(g)\r\n)\r\n(h)", {{"defun 1:2", "g 2:2", "h 4:2"}, {"f 1:8"}, {}}},
};

// The rows with CR and CR LF pin down line counting: a lone CR ends a line, and CR LF ends one
// line, not two, so h is at 4:2 in both. The row where a parameter is called in column one matters
// for recovery: the list is balanced, so the '(' at the line start is no sign of a missing ')' and
// fn stays a local.
INSTANTIATE_TEST_SUITE_P(Layouts, LispCheckTable, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

// Sources that do not balance: each fault where a reader looks, and the rest still read.
const CheckCase kFaultCases[] = {
    {"strayClose", u"(a))\n(b)", {{"a 1:2", "b 2:2"}, {}, {"1:4 ')' without a matching '('"}}},
    {"unclosedListAtEnd", u"(a (b)\n  (c)", {{"a 1:2", "b 1:5", "c 2:4"}, {}, {"1:1 '(' without a matching ')'"}}},
    {"missingCloseBeforeColumnOne",
     u"(defun f (x)\n  (g x)\n(h)",
     {{"defun 1:2", "g 2:4", "h 3:2"},
      {"f 1:8"},
      {"1:1 '(' without a matching ')'; one is likely missing before the '(' at 3:1"}}},
    {"firstColumnOneOpenIsTheMark",
     u"(defun f ()\n(g)\n  (h)\n(k)",
     {{"defun 1:2", "g 2:2", "h 3:4", "k 4:2"},
      {"f 1:8"},
      {"1:1 '(' without a matching ')'; one is likely missing before the '(' at 2:1"}}},
    {"readingAgainDropsTheScope",
     u"(defun f (h)\n  (g)\n(h)",
     {{"defun 1:2", "g 2:4", "h 3:2"},
      {"f 1:8"},
      {"1:1 '(' without a matching ')'; one is likely missing before the '(' at 3:1"}}},
    {"eachOpenListFound",
     u"(defun f ()\n  (g)\n(defun k ()\n  (m)\n(n)",
     {{"defun 1:2", "g 2:4", "defun 3:2", "m 4:4", "n 5:2"},
      {"f 1:8", "k 3:8"},
      {"1:1 '(' without a matching ')'; one is likely missing before the '(' at 3:1",
       "3:1 '(' without a matching ')'; one is likely missing before the '(' at 5:1"}}},
    {"definitionsAfterTheMarkAreReadOnce",
     u"(progn\n(defun a () (b))\n(defun c () (d))",
     {{"progn 1:2", "defun 2:2", "b 2:14", "defun 3:2", "d 3:14"},
      {"a 2:8", "c 3:8"},
      {"1:1 '(' without a matching ')'; one is likely missing before the '(' at 2:1"}}},
    {"unclosedStringAtEnd",
     u"(a \"bc",
     {{"a 1:2"}, {}, {"1:1 '(' without a matching ')'", "1:4 string is not closed"}}},
    {"unclosedStringEndsBeforeAColumnOneOpen",
     u"(a \"bc)\n(d)",
     {{"a 1:2", "d 2:2"},
      {},
      {"1:1 '(' without a matching ')'; one is likely missing before the '(' at 2:1", "1:4 string is not closed"}}},
    {"unclosedComment", u"(a) ;| (b)\n(c)", {{"a 1:2"}, {}, {"1:5 comment is not closed"}}},
};

// An unclosed list is reported at its own '(', and the first '(' in column one after it is named
// as the mark. Reading starts again at the mark without the scopes of the open list: in "(defun f
// (h)", "  (g)", "(h)" the name h is a parameter, yet the h at 3:2 counts as a call. An unclosed
// string ends before such a mark, so the code behind it is still read, while an unclosed comment
// takes all the text to the end. Faults come in the order of their positions, not in the order in
// which they are noticed.
INSTANTIATE_TEST_SUITE_P(Faults, LispCheckTable, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

std::u16string repeated(std::u16string_view text, std::size_t times)
{
    std::u16string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Guards the limit on faults for each kind that can repeat: stray closes, open lists and unclosed
// strings. The repeat counts in the rows must stay above kMaxLispFaults, or a row would run to its
// end and report fewer faults than expected.
TEST(LispCheck, ReadingStopsAfterTooManyFaults)
{
    struct Row {
        const char* name;
        std::u16string source;
    };
    const Row rows[] = {
        {"strayCloses", repeated(u")", 100'000) + u"(car x)"},
        {"openLists", repeated(u"(a\n", 30) + u"(car x)"},
        // The first string runs to the end (each \\" is in it), and so every one after it.
        {"unclosedStrings", u"(a \"\n" + repeated(u"(b \\\"\n", 30) + u"(car x)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The second source is sound and holds a name of its own, to show that giving up on one
        // file does not stop the check of the next.
        const TextView sources[] = {row.source, u"(cdr y)"};
        const CheckResult r = checkLispSources(sources);
        EXPECT_EQ(r.faults.size(), kMaxLispFaults);
        // The entries are indexes into sources, so this says that the first file was given up and
        // the second was not.
        EXPECT_EQ(r.unfinished, (std::vector<std::uint32_t>{0}));
        // The rest of the first file is not read; the next file is.
        std::vector<std::string> names;
        for (const CalledName& n : r.names)
            names.push_back(toUtf8(n.name));
        EXPECT_EQ(std::count(names.begin(), names.end(), "car"), 0);
        // Names are listed by first call and files are read in order, so the only call of the
        // second file must come last.
        EXPECT_EQ(names.back(), "cdr");
    }
    // The edge of the limit: a source with exactly kMaxLispFaults stray closes reports them all
    // and still counts as finished. A full list of faults therefore does not by itself mean that a
    // file was given up; unfinished has to be asked.
    const std::u16string closes = repeated(u")", kMaxLispFaults);
    const TextView twenty[] = {closes};
    EXPECT_EQ(checkLispSources(twenty).faults.size(), kMaxLispFaults);
    EXPECT_TRUE(checkLispSources(twenty).unfinished.empty());
}

// Every built-in that takes a function finds it in its argument, in each spelling, and
// not in the argument after it.
TEST(LispCheck, FunctionTakingBuiltIns)
{
    // With an empty table the loop below would not run at all and the test would pass without
    // checking anything.
    ASSERT_FALSE(lispFunctionArguments().empty());
    for (const LispFunctionArgument& builtIn : lispFunctionArguments()) {
        const std::u16string name(builtIn.name);
        std::u16string before;
        // The argument number counts from 1, so a function in the first argument gets no filler,
        // and one in the second gets " a1". The filler's name is built from a single digit, which
        // holds for argument numbers up to 10.
        for (std::uint8_t i = 1; i < builtIn.argument; ++i)
            before += u" a" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        // A built-in with callbacks takes a list of dotted pairs, and the function is the second
        // half of a pair. The second spelling puts fn in the last of two pairs, so a check that
        // looked only at the first pair would fail here.
        const std::vector<std::u16string_view> spellings = builtIn.callbacks
            ? std::vector<std::u16string_view>{u"'((:vlr-event . fn))", u"'((:a . x) (:b . fn))"}
            : std::vector<std::u16string_view>{u"'fn", u"(quote fn)", u"(function fn)", u"'(lambda (x) (fn x))",
                                               u"(lambda (x) (fn x))"};
        for (const std::u16string_view spelling : spellings) {
            SCOPED_TRACE(toUtf8(name) + " " + toUtf8(spelling));
            // For a function in argument 2 and the spelling 'fn, this gives (name a1 'fn l), and
            // the next line gives (name a1 x 'fn). The plain x fills the function's place there
            // and is a variable, so it adds no call that could hide a wrong result.
            const std::u16string there = u"(" + name + before + u" " + std::u16string(spelling) + u" l)";
            const std::u16string after = u"(" + name + before + u" x " + std::u16string(spelling) + u")";
            const Checked got = check(there);
            // The strings have the form "name line:column", so the search for "fn " with its space
            // matches the whole name and not just the start of a longer one. Exactly one call is
            // expected: a spelling that was read both as a quoted name and as code would give two.
            EXPECT_EQ(std::count_if(got.calls.begin(), got.calls.end(),
                                    [](const std::string& c) { return c.rfind("fn ", 0) == 0; }),
                      1);
            EXPECT_TRUE(got.faults.empty());
            const Checked notThere = check(after);
            // Elsewhere a quoted name is data; (function fn) and a lambda's body, quoted or
            // not, are still code.
            const bool quoted = spelling == u"'fn" || spelling == u"(quote fn)" || builtIn.callbacks;
            EXPECT_EQ(std::count_if(notThere.calls.begin(), notThere.calls.end(),
                                    [](const std::string& c) { return c.rfind("fn ", 0) == 0; }),
                      quoted ? 0 : 1);
        }
    }
}

// A parameter's name called where no function around it binds it: dynamic scope.
TEST(LispCheck, BoundNamesCalledElsewhereAreTheProgramsOwn)
{
    // f is bound by the first lambda but called in the second, which binds only x. Inside h, list
    // is a parameter, so (list 1) adds no call; the (list 2) after the defun is outside that scope
    // and does, as does (tmp).
    const TextView sources[] = {
        u"((lambda (f) (g)) (lambda (x) (f x)))\n(defun h (list / tmp) (list 1))\n(list 2) (tmp)"};
    const CheckResult r = checkLispSources(sources);
    std::vector<std::string> names;
    for (const CalledName& n : r.names)
        names.push_back(toUtf8(n.name) + (n.bound ? " bound" : ""));
    // The outermost list of the source starts with a list and not with a name, so the first call
    // is the lambda inside it. g is called but bound nowhere, which sets it apart from the other
    // names that are not in the lists.
    EXPECT_EQ(names, (std::vector<std::string>{"lambda", "g", "f bound", "defun", "list bound", "tmp bound"}));
    const LineList lists{u"LAMBDA", u"DEFUN", u"LIST"};
    // A bound name goes to the program's own only when neither list has it: f and tmp are Own,
    // while list is bound too but stays Both. This is weaker than a definition, which wins over
    // the lists.
    EXPECT_EQ(groupCalledNames(r.names, lists, lists),
              (std::vector<NameGroup>{NameGroup::Both, NameGroup::Neither, NameGroup::Own, NameGroup::Both,
                                      NameGroup::Both, NameGroup::Own}));
}

TEST(LispCheck, CountsNamesAcrossFilesIgnoringAsciiCase)
{
    const TextView sources[] = {u"(defun helper () (Car x))\n(car y)", u"(CAR z) (helper) (cdr w)"};
    const CheckResult r = checkLispSources(sources);
    // ASSERT, because the lines below index into names and would read past its end if fewer were
    // found.
    ASSERT_EQ(r.names.size(), 4u);
    EXPECT_EQ(r.names[0].name, u"defun");
    EXPECT_EQ(r.names[1].name, u"Car");
    // Car, car and CAR, from both files. The name keeps the spelling of the first call, and first
    // is where that call stands.
    EXPECT_EQ(r.names[1].calls, 3u);
    EXPECT_EQ(r.names[1].first, (LispLocation{0, {1, 19}}));
    EXPECT_FALSE(r.names[1].defined);
    // Defined in the first file, called in the second: the program's own.
    EXPECT_EQ(r.names[2].name, u"helper");
    EXPECT_EQ(r.names[2].first, (LispLocation{1, {1, 10}}));
    EXPECT_TRUE(r.names[2].defined);
    EXPECT_EQ(r.names[3].name, u"cdr");
    ASSERT_EQ(r.calls.size(), 6u);
    // Calls are listed file by file: defun, Car and car from the first, then CAR, helper and cdr
    // from the second. The fifth is therefore helper, and its file index is 1.
    EXPECT_EQ(r.calls[4].location, (LispLocation{1, {1, 10}}));
}

// Each called name once, with all its calls, whichever way each call is written.
struct CountCase {
    const char* name;
    std::u16string_view source;
    std::vector<std::string> expected;  // "name calls", "+" after a defined name, in first-call order
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispNameCounts : public ::testing::TestWithParam<CountCase> {};

// Goes past check(), because the counts and the defined flag are on the names of the CheckResult
// and not in a Checked.
TEST_P(LispNameCounts, CountsEachNameOnce)
{
    const TextView sources[] = {GetParam().source};
    const CheckResult r = checkLispSources(sources);
    std::vector<std::string> got;
    for (const CalledName& n : r.names)
        got.push_back(toUtf8(n.name) + " " + std::to_string(n.calls) + (n.defined ? "+" : ""));
    EXPECT_EQ(got, GetParam().expected);
}

// In the first row lambda is counted three times: quoted in a setq, as the head of a list that is
// itself a head, and quoted as an argument of mapcar. In the last row F has the spelling of its
// call, not that of the defun, since a definition alone adds no name to the list. The quoted
// lambda given to h defines it just as the plain one defines g.
const CountCase kCountCases[] = {
    {"lambdaHeadsAndQuotedLambdas",
     u"(setq f '(lambda (x) x)) ((LAMBDA (y) y) 1) (mapcar '(Lambda (z) z) l)",
     {"setq 1", "lambda 3", "mapcar 1"}},
    {"functionsGivenByName",
     u"(mapcar 'car l) (apply (function CAR) l) (Car x)",
     {"mapcar 1", "car 3", "apply 1", "function 1"}},
    {"definedByDefunAndSetq",
     u"(defun f () 1) (F) (setq g (lambda () 1)) (G) (setq h '(lambda () 2)) (h)",
     {"defun 1", "F 1+", "setq 2", "lambda 2", "G 1+", "h 1+"}},
};

INSTANTIATE_TEST_SUITE_P(Lisp, LispNameCounts, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& row) { return std::string(row.param.name); });

TEST(LispCheck, ThousandsOfNamesEachCountedOnce)
{
    // Enough names for the name table to grow several times, each called in two spellings.
    std::u16string source;
    constexpr int kNames = 5000;
    // All names come once in lower case before any comes again in upper case. Each second call
    // thus looks up a name that was added before the table reached its full size, so an entry lost
    // while growing would show up as a second name.
    for (int spelling = 0; spelling < 2; ++spelling) {
        for (int i = 0; i < kNames; ++i) {
            const std::string name = (spelling == 0 ? "fn-" : "FN-") + std::to_string(i);
            source += u'(';
            // The range form widens each char to char16_t, which is right here because the names
            // are plain ASCII.
            source.append(name.begin(), name.end());
            source += u")\n";
        }
    }
    const TextView sources[] = {source};
    const CheckResult r = checkLispSources(sources);
    // Had a spelling been taken for a new name, there would be up to twice as many.
    ASSERT_EQ(r.names.size(), static_cast<std::size_t>(kNames));
    for (int i = 0; i < kNames; ++i) {
        const std::string expected = "fn-" + std::to_string(i);
        ASSERT_EQ(toUtf8(r.names[static_cast<std::size_t>(i)].name), expected);
        ASSERT_EQ(r.names[static_cast<std::size_t>(i)].calls, 2u) << expected;
    }
    ASSERT_EQ(r.calls.size(), static_cast<std::size_t>(2 * kNames));
    EXPECT_EQ(r.calls[kNames].name, 0u);
    EXPECT_EQ(r.calls[kNames].location, (LispLocation{0, {kNames + 1, 2}}));
}

// The call is read before its definition, which stands in a later file and in other letter case.
// The defined flag can therefore be final only after the last source has been read.
TEST(LispCheck, DefinitionAfterTheCallStillCounts)
{
    const TextView sources[] = {u"(later)", u"(defun LATER () 1)"};
    const CheckResult r = checkLispSources(sources);
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_TRUE(r.names[0].defined);
    EXPECT_FALSE(r.names[1].defined);  // defun itself
}

// The call (fn x) is missing from the expected names because fn is a parameter of the defun, and
// strcase is there because mapcar takes a function as its first argument.
TEST(LispCheck, HeaderExample)
{
    const TextView sources[] = {u"(defun c:go (fn / x)\n  (setq x (vle-string-split \",\" s))\n"
                                u"  (fn x) (mapcar 'strcase x) (my-fun))"};
    const CheckResult r = checkLispSources(sources);
    std::vector<std::string> names;
    for (const CalledName& n : r.names)
        names.push_back(toUtf8(n.name) + " " + at(n.first));
    EXPECT_EQ(names,
              (std::vector<std::string>{"defun 1:2", "setq 2:4", "vle-string-split 2:12", "mapcar 3:11", "strcase 3:19",
                                        "my-fun 3:31"}));
    const LineList nanoCad{u"DEFUN", u"SETQ", u"MAPCAR", u"STRCASE"};
    const LineList bricsCad{u"DEFUN", u"SETQ", u"MAPCAR", u"STRCASE", u"VLE-STRING-SPLIT"};
    // The lists hold upper case and the source lower case, which must not matter. vle-string-split
    // is only in the second list, and my-fun is in neither and not defined, so it ends as Neither.
    EXPECT_EQ(groupCalledNames(r.names, nanoCad, bricsCad),
              (std::vector<NameGroup>{NameGroup::Both, NameGroup::Both, NameGroup::BricsCadOnly, NameGroup::Both,
                                      NameGroup::Both, NameGroup::Neither}));
}

// The names are made by hand, without a check, so each outcome of the grouping can be set up
// directly. The vector's size drives the loop below and must match the number of texts.
TEST(LispCheck, GroupsAgainstBothLists)
{
    std::vector<CalledName> names(6);
    const char16_t* texts[] = {u"car", u"Nano-Only", u"BRICS-ONLY", u"typo", u"mine", u"\u00e9cole"};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i].name = texts[i];
    names[4].defined = true;
    // Defined in the program but also in a list: the program's own definition wins.
    const LineList nanoCad{u"CAR", u"NANO-ONLY", u"MINE", u"\u00c9COLE"};
    const LineList bricsCad{u"car", u"brics-only", u"MINE", u"\u00e9cole"};
    EXPECT_EQ(groupCalledNames(names, nanoCad, bricsCad),
              (std::vector<NameGroup>{NameGroup::Both, NameGroup::NanoCadOnly, NameGroup::BricsCadOnly,
                                      NameGroup::Neither, NameGroup::Own, NameGroup::BricsCadOnly}));
    // Empty lists are valid input: a name that is neither defined nor bound, such as car, then
    // falls to Neither.
    EXPECT_EQ(groupCalledNames(names, {}, {})[0], NameGroup::Neither);
}

}  // namespace
}  // namespace vantrel
