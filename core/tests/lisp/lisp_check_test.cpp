/*
 * Feeds short Lisp programs to checkLispSources and compares the outcome with tables written out
 * by hand. check() flattens a CheckResult into strings, so a row of kCheckCases can state calls,
 * definitions and faults as text with positions, while LispNameCounts looks at the totals for each
 * name. The tests after the tables cover several sources at once, thousands of names, and
 * groupCalledNames sorting called names against two function lists. Call sites refer to names by
 * index, and names stand in the order of their first call, which many expectations rely on.
 */
#include "vantrel/lisp_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

// Lines and columns count from 1, so the head of a list that opens the source is at 1:2. The file
// index is dropped, so this suits results of a single source.
std::string at(const LispLocation& l)
{
    return std::to_string(l.position.line) + ":" + std::to_string(l.position.column);
}

struct Checked {
    std::vector<std::string> calls;        // "name line:column", each call site, as written there
    std::vector<std::string> definitions;  // "name line:column"
    std::vector<std::string> faults;       // "line:column message"
};

Checked check(std::u16string_view source)
{
    const TextView sources[] = {source};
    const CheckResult r = checkLispSources(sources);
    Checked out;
    for (const CallSite& c : r.calls) {
        // The name entry keeps the spelling of the first call, so it lends just its length and the
        // text comes from the source. ASCII case changes no lengths: in "(Car x)(CAR y)" the entry
        // is Car, and the second call, at offset 8, cuts out CAR. The offset counts UTF-16 units,
        // not columns.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class LispCheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LispCheckTable, FindsCallsDefinitionsAndFaults)
{
    const Checked got = check(GetParam().source);
    EXPECT_EQ(got.calls, GetParam().expected.calls);
    EXPECT_EQ(got.definitions, GetParam().expected.definitions);
    EXPECT_EQ(got.faults, GetParam().expected.faults);
}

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
    {"strayClose", u"(a))\n(b)", {{"a 1:2", "b 2:2"}, {}, {"1:4 ')' without a matching '('"}}},
    {"unclosedListAtEnd",
     u"(a (b)\n  (c)",
     {{"a 1:2", "b 1:5", "c 2:4"}, {}, {"2:6 list starting at 1:1 is not closed"}}},
    {"unclosedListResyncs",
     u"(defun f (x)\n  (g x)\n(h)",
     {{"defun 1:2", "g 2:4", "h 3:2"}, {"f 1:8"}, {"3:1 list starting at 1:1 is not closed"}}},
    {"resyncDropsScope",
     u"(defun f (h)\n(h)",
     {{"defun 1:2", "h 2:2"}, {"f 1:8"}, {"2:1 list starting at 1:1 is not closed"}}},
    {"unclosedStringAtEnd",
     u"(a \"bc",
     {{"a 1:2"}, {}, {"1:7 string starting at 1:4 is not closed", "1:7 list starting at 1:1 is not closed"}}},
    {"unclosedStringResyncs",
     u"(a \"bc)\n(d)",
     {{"a 1:2", "d 2:2"}, {}, {"1:8 string starting at 1:4 is not closed", "2:1 list starting at 1:1 is not closed"}}},
    {"unclosedComment", u"(a) ;| (b)\n(c)", {{"a 1:2"}, {}, {"2:4 comment starting at 1:5 is not closed"}}},
    {"specialFormsIgnoreAsciiCase",
     u"(SetQ a (f) b (Lambda () (g)))\n(DEFUN-Q go (x) (x))",
     {{"SetQ 1:2", "f 1:10", "Lambda 1:16", "g 1:27", "DEFUN-Q 2:2"}, {"b 1:13", "go 2:10"}, {}}},
    {"parameterShadowsSpecialForm", u"(defun f (setq) (setq (g) h))", {{"defun 1:2", "g 1:24"}, {"f 1:8"}, {}}},
};

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lisp, LispCheckTable, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

TEST(LispCheck, CountsNamesAcrossFilesIgnoringAsciiCase)
{
    const TextView sources[] = {u"(defun helper () (Car x))\n(car y)", u"(CAR z) (helper) (cdr w)"};
    const CheckResult r = checkLispSources(sources);
    // ASSERT because the lines below index names up to 3, which would read past the end of a
    // shorter vector.
    ASSERT_EQ(r.names.size(), 4u);
    EXPECT_EQ(r.names[0].name, u"defun");
    EXPECT_EQ(r.names[1].name, u"Car");
    EXPECT_EQ(r.names[1].calls, 3u);
    EXPECT_EQ(r.names[1].first, (LispLocation{0, {1, 19}}));
    EXPECT_FALSE(r.names[1].defined);
    // Defined in the first file, called in the second: the program's own.
    EXPECT_EQ(r.names[2].name, u"helper");
    EXPECT_EQ(r.names[2].first, (LispLocation{1, {1, 10}}));
    EXPECT_TRUE(r.names[2].defined);
    EXPECT_EQ(r.names[3].name, u"cdr");
    ASSERT_EQ(r.calls.size(), 6u);
    // Calls run on from file to file: defun, Car and car come from the first, then CAR is number 3
    // and helper number 4.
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

TEST_P(LispNameCounts, CountsEachNameOnce)
{
    const TextView sources[] = {GetParam().source};
    const CheckResult r = checkLispSources(sources);
    std::vector<std::string> got;
    for (const CalledName& n : r.names)
        got.push_back(toUtf8(n.name) + " " + std::to_string(n.calls) + (n.defined ? "+" : ""));
    EXPECT_EQ(got, GetParam().expected);
}

// Expected names carry the spelling of the first call, not of the definition: (defun f () 1) (F)
// gives "F 1+". A name that is defined but not called, such as f in the first row, has no entry.
// Functions handed over by name count as calls, so car reaches 3 in functionsGivenByName: 'car,
// (function CAR) and (Car x).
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
    // The spelling is the outer loop, so the lower-case names all come first and fix the order and
    // spelling of the entries; the upper-case pass must then add to the counts but bring no new
    // names.
    for (int spelling = 0; spelling < 2; ++spelling) {
        for (int i = 0; i < kNames; ++i) {
            const std::string name = (spelling == 0 ? "fn-" : "FN-") + std::to_string(i);
            source += u'(';
            source.append(name.begin(), name.end());
            source += u")\n";
        }
    }
    const TextView sources[] = {source};
    const CheckResult r = checkLispSources(sources);
    ASSERT_EQ(r.names.size(), static_cast<std::size_t>(kNames));
    for (int i = 0; i < kNames; ++i) {
        const std::string expected = "fn-" + std::to_string(i);
        // ASSERT stops at the first wrong entry instead of reporting thousands that follow from
        // it.
        ASSERT_EQ(toUtf8(r.names[static_cast<std::size_t>(i)].name), expected);
        ASSERT_EQ(r.names[static_cast<std::size_t>(i)].calls, 2u) << expected;
    }
    ASSERT_EQ(r.calls.size(), static_cast<std::size_t>(2 * kNames));
    EXPECT_EQ(r.calls[kNames].name, 0u);
    EXPECT_EQ(r.calls[kNames].location, (LispLocation{0, {kNames + 1, 2}}));
}

TEST(LispCheck, DefinitionAfterTheCallStillCounts)
{
    // The definition is in a later source and in other case than the call, so whether the name is
    // defined can't be settled when the call is read.
    const TextView sources[] = {u"(later)", u"(defun LATER () 1)"};
    const CheckResult r = checkLispSources(sources);
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_TRUE(r.names[0].defined);
    EXPECT_FALSE(r.names[1].defined);  // defun itself
}

TEST(LispCheck, HeaderExample)
{
    // fn is a parameter, so (fn x) calls a local and is absent from the names below, while strcase
    // counts because mapcar takes its first argument as a function. c:go is defined but not
    // called, so it has no entry either.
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
    // One group for each name, in the order of names: vle-string-split, the third, is in the
    // BricsCAD list alone, and my-fun, the last, is in no list and has no definition in the
    // source, so it is Neither and not Own.
    EXPECT_EQ(groupCalledNames(r.names, nanoCad, bricsCad),
              (std::vector<NameGroup>{NameGroup::Both, NameGroup::Both, NameGroup::BricsCadOnly, NameGroup::Both,
                                      NameGroup::Both, NameGroup::Neither}));
}

TEST(LispCheck, GroupsAgainstBothLists)
{
    // Built by hand, so grouping is tested without reading any source. The loop below indexes
    // texts up to this size, so the two counts must change together.
    std::vector<CalledName> names(6);
    const char16_t* texts[] = {u"car", u"Nano-Only", u"BRICS-ONLY", u"typo", u"mine", u"\u00e9cole"};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i].name = texts[i];
    names[4].defined = true;
    // Defined in the program but also in a list: the program's own definition wins.
    const LineList nanoCad{u"CAR", u"NANO-ONLY", u"MINE", u"\u00c9COLE"};
    // Case is ignored for ASCII letters alone. The last name begins with a small accented letter,
    // which doesn't match the capital in the nanoCAD list, so it is found here only and comes out
    // as BricsCadOnly.
    const LineList bricsCad{u"car", u"brics-only", u"MINE", u"\u00e9cole"};
    EXPECT_EQ(groupCalledNames(names, nanoCad, bricsCad),
              (std::vector<NameGroup>{NameGroup::Both, NameGroup::NanoCadOnly, NameGroup::BricsCadOnly,
                                      NameGroup::Neither, NameGroup::Own, NameGroup::BricsCadOnly}));
    EXPECT_EQ(groupCalledNames(names, {}, {})[0], NameGroup::Neither);
}

}  // namespace
}  // namespace vantrel
