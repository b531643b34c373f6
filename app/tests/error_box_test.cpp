// The error box: its text and caption rules, the guard around handlers and the
// application's backstop for exceptions thrown from an event.

#include <ostream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>

#include "error_box.h"
#include "fixture.h"
#include "vantrel/text/error.h"
#include "vantrel_application.h"

namespace vantrel::app::test {
namespace {

// One row for both rules below. The pointers refer to string literals, which live as long as the
// program, so rows can be copied freely. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores and must be unique within its suite.
struct TextCase {
    const char* name;
    const char16_t* input;
    const char16_t* expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class PeriodRule : public ::testing::TestWithParam<TextCase> {};

// The last character decides by its code against the period, 0x2E. The hyphen, 0x2D, lies just
// below and the slash, 0x2F, just above, so "a-" stays and "a/" becomes "a/.". A closing
// parenthesis or a blank is also below. The ideographic full stop, U+3002, is above and so gets a
// period after it. An empty text stays empty.
TEST_P(PeriodRule, AppendsAPeriodAfterCodesAboveThePeriod)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(messageWithPeriod(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PeriodRule,
    ::testing::Values(TextCase{"letter", u"Access denied", u"Access denied."},
                      TextCase{"japanese", u"'$1FFFFFFFF' は整数ではありません", u"'$1FFFFFFFF' は整数ではありません."},
                      TextCase{"closingParen", u"範囲を超えています (0)", u"範囲を超えています (0)"},
                      TextCase{"trailingBlank", u"ファイル /x は開けません。 reason ",
                               u"ファイル /x は開けません。 reason "},
                      TextCase{"period", u"Done.", u"Done."}, TextCase{"hyphenBelow", u"a-", u"a-"},
                      TextCase{"slashAbove", u"a/", u"a/."}, TextCase{"digit", u"code 7", u"code 7."},
                      TextCase{"ideographicFullStop", u"終わり。", u"終わり。."}, TextCase{"empty", u"", u""}),
    [](const ::testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

class TitleRule : public ::testing::TestWithParam<TextCase> {};

// The directories go first, so the dot in /opt/v1.2/APP cuts nothing. The name is then cut at its
// first dot, not its last: Tool.Main.exe gives Tool, and .hidden leaves nothing. The first
// character keeps its case, so vANTREL becomes vantrel and not Vantrel. Lower-casing covers
// letters beyond ASCII too.
TEST_P(TitleRule, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(applicationTitle(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Paths, TitleRule,
                         ::testing::Values(TextCase{"upperCaseExe", u"/opt/vantrel/VANTREL.EXE", u"Vantrel"},
                                           TextCase{"plain", u"/opt/vantrel/Vantrel", u"Vantrel"},
                                           TextCase{"firstKeptAsIs", u"/opt/vANTREL", u"vantrel"},
                                           TextCase{"cutAtFirstDot", u"/opt/Tool.Main.exe", u"Tool"},
                                           TextCase{"dotInDirectory", u"/opt/v1.2/APP", u"App"},
                                           TextCase{"nonAscii", u"/opt/ÉTUDE.exe", u"Étude"},
                                           TextCase{"oneCharacter", u"/opt/X.exe", u"X"},
                                           TextCase{"leadingDot", u"/opt/.hidden", u""}),
                         [](const ::testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

TEST(ErrorBox, IsAnErrorIconWithOneOkButtonAndTheExecutablesTitle)
{
    const auto box = makeErrorBox(QStringLiteral("'x' は整数ではありません."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->text(), QStringLiteral("'x' は整数ではありません."));
    // This test program is app_window_test: its first character stays as it is.
    EXPECT_EQ(box->windowTitle(), QStringLiteral("app_window_test"));
}

// The recorder has to exist before the first guarded call, so that the reports land in its list.
// The first and third handlers raise the counter, giving 2: the first one ran up to its throw, and
// the third ran after two failures. Exactly two texts show that a handler that succeeds reports
// nothing.
TEST(RunGuarded, ReportsWhatEscapesAndStopsIt)
{
    RecordedErrors errors;
    int reached = 0;
    EXPECT_FALSE(runGuarded([&] {
        ++reached;
        throw notAnIntegerError(u"$1FFFFFFFF");
    }));
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("disk on fire"); }));
    EXPECT_TRUE(runGuarded([&] { ++reached; }));
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(errors.texts(),
              QStringList({QStringLiteral("'$1FFFFFFFF' は整数ではありません."), QStringLiteral("disk on fire.")}));
}

// The rule is applied before the text reaches the reporter. The first text ends in a kana above
// the period and gets one; the second ends in a blank and passes unchanged, blank included.
TEST(ReportError, AppliesThePeriodRule)
{
    RecordedErrors errors;
    reportError(QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"));
    reportError(QStringLiteral("ファイル /tmp/a は開けません。 Permission denied "));
    EXPECT_EQ(
        errors.texts(),
        QStringList({QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."),
                     QStringLiteral("ファイル /tmp/a は開けません。 Permission denied ")}));
}

class ThrowingObject : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Only the user event throws, so the events Qt itself sends to the object are handled as
        // usual.
        if (event->type() == QEvent::User)
            throw notAnIntegerError(u"abc");
        return QObject::event(event);
    }
};

TEST(ApplicationBackstop, ShowsAnErrorThrownFromAnEventAndGoesOn)
{
    // The backstop belongs to this application class. Under a plain QApplication the exception
    // would leave sendEvent and end the test.
    ASSERT_NE(dynamic_cast<VantrelApplication*>(QCoreApplication::instance()), nullptr);
    RecordedErrors errors;
    ThrowingObject target;
    QEvent event(QEvent::User);
    // An event whose handler threw counts as not handled, hence false.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    EXPECT_EQ(errors.texts(), QStringList({QStringLiteral("'abc' は整数ではありません.")}));

    // A second throw must be reported like the first, which shows that the backstop does not wear
    // out after one use.
    QEvent again(QEvent::User);
    QCoreApplication::sendEvent(&target, &again);
    EXPECT_EQ(errors.texts().size(), 2);
}

}  // namespace
}  // namespace vantrel::app::test
