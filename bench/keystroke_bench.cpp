// The keystroke path through the real window: a text change of Edit2 runs Edit2Change, and
// both function lists are repainted before the clock stops, so the model reset, the views'
// layout and the painting of the visible rows all count.
//
//   QT_QPA_PLATFORM=offscreen vantrel_keystroke_bench [--vantrel_small] [Google Benchmark flags]
//
// The window is built over generated reference files (N names in each list) in a temporary
// directory, under the program's dark style, and shown on its LISP Function tab, as when a
// user types there.
//
// Every row is painted as the program paints it: missing names marked, the query's words
// highlighted, and both lists' counts updated.
//
// keystroke/<query>/N: each iteration sets Edit2 to the query, alternately with and without
// a trailing blank, which the search trims away: every iteration is one text change running
// the same search. typing/get/N: Edit2 goes alternately from "ge" to "get" and back, as when
// the last letter is typed and rubbed out, so the matches and their number change every time. missingOnly/<query>/N:
// the same with "Missing only" ticked. toggle/<query>/N: each iteration toggles "A->a" once; toggleMissing/<query>/N
// toggles "Missing only".
//
// drop/N: a generated LISP program of 1 MB (bench::lispProgram, against function lists of N
// names each, 96 % of them in both) dropped on the nanoCAD list: a synthesized drag enter and
// drop of its file URL and the events the drop leaves, so that the file is read, decoded and
// checked, the called names are placed in both lists, and both lists are filtered, footed
// and repainted before the clock stops. Each drop replaces the one before. The counters give
// the rows shown and the errors the drop reported (none are expected).
//
// typeFilter/<filter>/<types>: the CONST tab's filter. Each iteration sets Edit1 to the
// filter, alternately in lower and upper case (or, with no letters, with a blank in front),
// which finds the same types and constants; the type list and the constant display are
// repainted before the clock stops. The constants file holds <types> types: 562 with 4,877
// constants (a real type-library import), or 50,000 with 8 constants each.
//
// typeLibraryDrop/mshtml.tlb: Wine's mshtml.tlb (1.2 MB) dropped on the CONST tab of the
// 562-type window: the drag entering, moving and dropping on Memo1 as the platform delivers
// them to the window, the file read and shown, and the type list and the constant display
// repainted. Left out where Wine is not installed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QWindow>
#include <QTabWidget>
#include <QUrl>

#include "constant_memo.h"
#include "cue_line_edit.h"
#include "error_box.h"
#include "form73.h"
#include "bench_main.h"
#include "generator.h"
#include "list_box.h"
#include "style_manager.h"
#include "vantrel/temp_dir.h"

namespace {

using vantrel::app::TForm73;

bool gSmall = false;

using vantrel::test::TempDir;

// One shown window per list size, built on first use and kept for the run.
struct Window {
    TempDir directory;
    std::unique_ptr<TForm73> form;
};

// Windows must go before the application object: main() clears these before it returns.
std::map<std::size_t, std::unique_ptr<Window>> gWindows;
std::map<std::size_t, std::unique_ptr<Window>> gConstWindows;
std::map<std::size_t, std::unique_ptr<Window>> gDropWindows;

constexpr std::size_t kDropBytes = 1'000'000;

// A window over a constants file of `types` types and `constants` constants, and no function
// lists, shown on its CONST tab.
TForm73& constWindowFor(std::size_t types, std::size_t constants)
{
    auto it = gConstWindows.find(types);
    if (it == gConstWindows.end()) {
        auto w = std::make_unique<Window>();
        vantrel::bench::writeFile(w->directory.path() / "Vantrel.txt",
                                  vantrel::bench::constantsFile(types, constants, 1));
        w->form = std::make_unique<TForm73>(w->directory.path());
        w->form->show();
        QApplication::processEvents();
        it = gConstWindows.emplace(types, std::move(w)).first;
    }
    return *it->second->form;
}

TForm73& windowFor(std::size_t names)
{
    auto it = gWindows.find(names);
    if (it == gWindows.end()) {
        auto w = std::make_unique<Window>();
        vantrel::bench::writeReferenceFiles(w->directory.path(), names, 500, 1);
        w->form = std::make_unique<TForm73>(w->directory.path());
        w->form->show();
        w->form->PageControl1->setCurrentWidget(w->form->TabSheet2);
        QApplication::processEvents();
        it = gWindows.emplace(names, std::move(w)).first;
    }
    return *it->second->form;
}

// A window over function lists of `names` names each, with program.lsp of kDropBytes beside
// them, shown on its LISP Function tab.
TForm73& dropWindowFor(std::size_t names)
{
    auto it = gDropWindows.find(names);
    if (it == gDropWindows.end()) {
        auto w = std::make_unique<Window>();
        vantrel::bench::writeLispCheckFiles(w->directory.path(), names, kDropBytes, 1);
        w->form = std::make_unique<TForm73>(w->directory.path());
        w->form->show();
        w->form->PageControl1->setCurrentWidget(w->form->TabSheet2);
        QApplication::processEvents();
        it = gDropWindows.emplace(names, std::move(w)).first;
    }
    return *it->second->form;
}

void repaintLists(TForm73& form)
{
    form.ListBox2->viewport()->repaint();
    form.ListBox3->viewport()->repaint();
}

void reset(TForm73& form)
{
    form.CheckBox1->setChecked(false);
    form.CheckBox2->setChecked(false);
    form.Edit2->setText(QStringLiteral("reset"));
    form.Edit2->clear();
    QApplication::processEvents();
}

void keystroke(benchmark::State& state, std::size_t names, const QString& query, bool onlyMissing)
{
    TForm73& form = windowFor(names);
    reset(form);
    form.CheckBox2->setChecked(onlyMissing);
    const QString withBlank = query + QLatin1Char(' ');
    bool blank = false;
    for (auto _ : state) {
        form.Edit2->setText(blank ? withBlank : query);
        repaintLists(form);
        blank = !blank;
    }
    state.counters["rows_nanoCAD"] = form.ListBox2->model()->rowCount();
    state.counters["rows_BricsCAD"] = form.ListBox3->model()->rowCount();
    // Leave no pending events (deferred deletes, timers) piling up between benchmarks.
    QApplication::processEvents();
}

void typing(benchmark::State& state, std::size_t names)
{
    TForm73& form = windowFor(names);
    reset(form);
    const QString texts[] = {QStringLiteral("ge"), QStringLiteral("get")};
    int next = 0;
    std::size_t changed = 0;
    for (auto _ : state) {
        const int before = form.ListBox2->model()->rowCount();
        form.Edit2->setText(texts[next]);
        repaintLists(form);
        changed += form.ListBox2->model()->rowCount() != before;
        next = 1 - next;
    }
    state.counters["count_changed_pct"] =
        100.0 * static_cast<double>(changed) / static_cast<double>(state.iterations());
    QApplication::processEvents();
}

void toggle(benchmark::State& state, std::size_t names, const QString& query, QCheckBox* TForm73::*box)
{
    TForm73& form = windowFor(names);
    reset(form);
    form.Edit2->setText(query);
    for (auto _ : state) {
        (form.*box)->toggle();
        repaintLists(form);
    }
    QApplication::processEvents();
}

void drop(benchmark::State& state, std::size_t names)
{
    TForm73& form = dropWindowFor(names);
    reset(form);
    const auto& dir = gDropWindows.at(names)->directory.path();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "program.lsp").string()))});
    QWidget* target = form.ListBox2->viewport();
    const QPoint at = target->rect().center();
    std::size_t errors = 0;
    // An error box would wait for a click: the errors are counted instead.
    const vantrel::app::ErrorReporter previous =
        vantrel::app::setErrorReporter([&errors](const QString&) { ++errors; });
    for (auto _ : state) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QApplication::processEvents();  // the window reads the files once the drop has returned
        repaintLists(form);
    }
    vantrel::app::setErrorReporter(previous);
    if (!form.showsCalledNames())
        state.SkipWithError("the drop was not taken");
    state.counters["rows_nanoCAD"] = form.ListBox2->model()->rowCount();
    state.counters["rows_BricsCAD"] = form.ListBox3->model()->rowCount();
    state.counters["errors"] = static_cast<double>(errors);
    form.ShowAllNamesClick();
    QApplication::processEvents();
}

void typeFilter(benchmark::State& state, std::size_t types, std::size_t constants, const QString& filter)
{
    TForm73& form = constWindowFor(types, constants);
    form.Edit1->setText(QStringLiteral("reset"));
    QString other = filter.toUpper();
    if (other == filter)
        other.prepend(QLatin1Char(' '));
    bool second = false;
    for (auto _ : state) {
        form.Edit1->setText(second ? other : filter);
        form.ListBox1->viewport()->repaint();
        form.Memo1->viewport()->repaint();
        second = !second;
    }
    state.counters["types_listed"] = form.ListBox1->model()->rowCount();
    state.counters["lines_highlighted"] = static_cast<double>(form.Memo1->highlightedLines().size());
    QApplication::processEvents();
}

void typeLibraryDrop(benchmark::State& state, const QString& file)
{
    TForm73& form = constWindowFor(562, 4'877);
    form.Edit1->clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QWindow* window = form.windowHandle();
    const QPoint at = form.Memo1->viewport()->mapTo(&form, form.Memo1->viewport()->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    int shownTypes = 0;
    for (auto _ : state) {
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QDropEvent drop(QPointF(at), actions, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        // The drop is handled once it is over, from the event loop.
        QApplication::processEvents();
        form.ListBox1->viewport()->repaint();
        form.Memo1->viewport()->repaint();
        if (!drop.isAccepted() || form.Label6->isHidden()) {
            state.SkipWithError("the drop was not shown");
            break;
        }
        shownTypes = form.ListBox1->model()->rowCount();
        state.PauseTiming();
        form.showConstantsFile();
        state.ResumeTiming();
    }
    state.counters["types_listed"] = shownTypes;
    QApplication::processEvents();
}

void registerAll()
{
    const std::vector<std::size_t> sizes =
        gSmall ? std::vector<std::size_t>{1'000} : std::vector<std::size_t>{10'000, 1'000'000};
    for (const std::size_t n : sizes) {
        const auto add = [n](const std::string& name, const vantrel::bench::NamedQuery& q, auto run) {
            const QString query = QString::fromUtf16(q.text.data(), static_cast<qsizetype>(q.text.size()));
            benchmark::RegisterBenchmark((name + "/" + q.name).c_str(),
                                         [n, query, run](benchmark::State& state) { run(state, n, query); })
                ->Arg(static_cast<std::int64_t>(n))
                ->Unit(benchmark::kMicrosecond);
        };
        for (const vantrel::bench::NamedQuery& q : vantrel::bench::kQueries) {
            add("keystroke", q,
                [](benchmark::State& s, std::size_t names, const QString& t) { keystroke(s, names, t, false); });
            add("missingOnly", q,
                [](benchmark::State& s, std::size_t names, const QString& t) { keystroke(s, names, t, true); });
        }
        benchmark::RegisterBenchmark("typing/get", [n](benchmark::State& state) { typing(state, n); })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMicrosecond);
        for (const vantrel::bench::NamedQuery& q : {vantrel::bench::kQueries[0], vantrel::bench::kQueries[3]}) {
            add("toggle", q, [](benchmark::State& s, std::size_t names, const QString& t) {
                toggle(s, names, t, &TForm73::CheckBox1);
            });
            add("toggleMissing", q, [](benchmark::State& s, std::size_t names, const QString& t) {
                toggle(s, names, t, &TForm73::CheckBox2);
            });
        }
    }
    for (const std::size_t n : gSmall ? std::vector<std::size_t>{1'000} : std::vector<std::size_t>{10'000}) {
        benchmark::RegisterBenchmark("drop/1MB", [n](benchmark::State& state) { drop(state, n); })
            ->Arg(static_cast<std::int64_t>(n))
            ->Unit(benchmark::kMillisecond);
    }
    struct ConstSize {
        std::size_t types;
        std::size_t constants;
    };
    const std::vector<ConstSize> constSizes =
        gSmall ? std::vector<ConstSize>{{100, 800}} : std::vector<ConstSize>{{562, 4'877}, {50'000, 400'000}};
    for (const ConstSize size : constSizes) {
        for (const vantrel::bench::NamedQuery& q : vantrel::bench::kTypeFilters) {
            const QString filter = QString::fromUtf16(q.text.data(), static_cast<qsizetype>(q.text.size()));
            benchmark::RegisterBenchmark(
                (std::string("typeFilter/") + q.name).c_str(),
                [size, filter](benchmark::State& state) { typeFilter(state, size.types, size.constants, filter); })
                ->Arg(static_cast<std::int64_t>(size.types))
                ->Unit(benchmark::kMicrosecond);
        }
    }
    const QString mshtml = QStringLiteral("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/mshtml.tlb");
    if (std::filesystem::is_regular_file(mshtml.toStdString())) {
        benchmark::RegisterBenchmark("typeLibraryDrop/mshtml.tlb", [mshtml](benchmark::State& state) {
            typeLibraryDrop(state, mshtml);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vantrel::bench::BenchmarkArguments arguments(argc, argv);
    QApplication application(arguments.count, arguments.values.data());
    // The program's own look: painting under its style sheet costs more than under the default.
    vantrel::app::StyleManager styles;
    vantrel::app::applyStyle(vantrel::app::kDarkStyleName, styles);
    const int status = vantrel::bench::runBenchmarks(arguments, [](bool small) {
        gSmall = small;
        registerAll();
    });
    gWindows.clear();
    gConstWindows.clear();
    gDropWindows.clear();
    return status;
}
