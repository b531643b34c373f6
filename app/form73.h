#pragma once
// TForm73, the program's only window: two tabs over the reference data set.
//
// The flow from event to core to control. Creating the window builds the controls from the
// layout table (form73_layout.cpp) and runs FormCreate: loadReferenceData() of the directory
// beside the executable fills bcadtxtSL, ncadtxtSL and vantrelSL, each load message is shown
// in an error box, and a copy of the nanoCAD names is sorted once (sortedNames) for ListBox2.
// The first show runs FormShow: makeVantrelList (which ends in ListBox1Click), Edit2Change.
// Afterwards
//   Edit1 text changed      -> makeVantrelList: constants_.table().filter(Edit1 text), typesInOrder
//                              -> ListBox1, entry 0 selected, then ListBox1Click;
//   ListBox1 selection      -> ListBox1Click: constants_.table().listing(type) -> Memo1, the lines the
//                              filter matched highlighted, each with its hexadecimal form;
//   ListBox1 double click   -> ListBox1DblClick: the selected type's name -> clipboard;
//   Memo1 double click, or Ctrl+C with no selection -> the constant's name -> clipboard;
//   type libraries dropped on the CONST tab -> showTypeLibraries: their enumerations read
//                              (readLibraryConstants) and shown in place of vantrelSL's,
//                              Label6 naming them, then makeVantrelList; a file that holds
//                              no library, or a bad one, is reported and nothing changes;
//   ListBox1's "Show Vantrel.txt", or Escape in an empty Edit1 -> showConstantsFile:
//                              vantrelSL's types again, Label6 hidden, then makeVantrelList;
//   Edit2 text changed      -> Edit2Change: makeQuery and CheckBox2 as the filters of functions_
//                              (FunctionComparison::show), bcadtxtSL -> ListBox3, the sorted
//                              nanoCAD copy -> ListBox2 (indices only; each row's text is made
//                              when it is painted), and the counts under each;
//   CheckBox1 toggled       -> CheckBox1Click -> Edit2Change;
//   CheckBox2 toggled       -> CheckBox2Click -> Edit2Change (also Ctrl+D, the lists' menus);
//   ListBox2/3 double click -> ListBox2DblClick/ListBox3DblClick: the selected text -> clipboard,
//                              then confirmCopy (Enter and Ctrl+C in the list run the same);
//   .lsp files dropped on the LISP Function tab -> TabSheet2DragDrop, once the drop has
//                              returned: readLispFiles (each file that cannot be read, or
//                              holds faults, to the error box), then functions_.calledNames
//                              as one more filter -> Edit2Change; Label7 names the files
//                              beside the search box, the footers count what each system
//                              lacks and name the files where there is room;
//   "Show all names" (the lists' menus, Escape in the empty search box) -> ShowAllNamesClick:
//                              the filter dropped, -> Edit2Change.
// The program's main starts that reading, sorting and marking on a thread of its own before
// Qt starts (the core's prepareReferenceData, which also marks, once, every name the other
// list lacks), and FormCreate takes the result; a window made with a directory alone does it
// all in FormCreate. Edit2Change hands the marks and the query's words to the lists, which
// paint them. Each tab's keys that move between its search box, its lists and the clipboard
// are its helper's (const_tab_keys.h, function_tab_keys.h), set up in form73_keys.cpp; both
// tabs take dropped files through file_drops.h.
// The CONST tab's handlers are in form73_const_tab.cpp, the LISP Function tab's in
// form73_function_tab.cpp; form73.cpp makes, wires and destroys the window.
// Handlers only read control texts, call the core and write control contents. An error that
// escapes one is shown by the error box (error_box.h) and the handler is abandoned.
// Destroying the window runs FormDestroy, which frees the three lists.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <vector>

#include <QWidget>

#include "vantrel/constants/constants.h"
#include "vantrel/constants/shown_constants.h"
#include "vantrel/startup/prepared_reference_data.h"
#include "vantrel/functions/function_comparison.h"
#include "vantrel/text/line_list.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QTabWidget;

namespace vantrel::app {

class ConstantMemo;
class CopyNotice;
class CueLineEdit;
class ListBox;

class TForm73 : public QWidget {
    Q_OBJECT

public:
    // Loads the reference files from referenceDirectory (the program passes the directory
    // holding the executable).
    explicit TForm73(std::filesystem::path referenceDirectory, QWidget* parent = nullptr);
    // The same, with the data being prepared already (the program's start, the core's
    // prepareReferenceData): FormCreate takes it from prepared, or the exception its
    // preparation ended with.
    TForm73(std::filesystem::path referenceDirectory, std::future<PreparedReferenceData> prepared,
            QWidget* parent = nullptr);
    ~TForm73() override;

    TForm73(const TForm73&) = delete;
    TForm73& operator=(const TForm73&) = delete;

    // Rebuilds the type list from the constants shown (vantrelSL's, or the dropped type
    // libraries') and Edit1's filter, selects the first type and lists its constants.
    void makeVantrelList();

    // The handlers. They throw what the core throws; the window's own wiring runs each of
    // them inside runGuarded().
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void ListBox1Click();
    void Edit2Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void ListBox2DblClick();
    void ListBox3DblClick();
    void ListBox1DblClick();
    // The LISP files at paths (local .lsp files dropped on the tab) make the lists show only
    // the names they call. Files that cannot be read are reported and left out; when none
    // can be read, the lists stay as they were.
    void TabSheet2DragDrop(const std::vector<std::filesystem::path>& paths);
    void ShowAllNamesClick();
    // Whether the lists show only the names of dropped files.
    bool showsCalledNames() const noexcept { return calledNames_.has_value(); }
    // The CONST tab over the type libraries in files (nothing written anywhere), and back
    // over vantrelSL.
    void showTypeLibraries(const std::vector<std::filesystem::path>& files);
    void showConstantsFile();

    // Shows, for about 1.5 s and without taking the focus, that copiedText went to the
    // clipboard. Every copy the window makes calls it.
    void confirmCopy(const QString& copiedText);
    // Puts the caret in the search box of the tab showing (Edit1 or Edit2).
    void focusSearchBox(Qt::FocusReason reason);

    // The controls, under their designer names.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    CueLineEdit* Edit1 = nullptr;
    ConstantMemo* Memo1 = nullptr;
    ListBox* ListBox1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    CueLineEdit* Edit2 = nullptr;
    ListBox* ListBox2 = nullptr;
    ListBox* ListBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;        // "Missing only"
    QAction* missingOnlyAction = nullptr;  // CheckBox2's twin: Ctrl+D, the lists' menus
    QAction* showAllAction = nullptr;      // "Show all names", in the lists' menus while files filter them
    QLabel* Label6 = nullptr;              // the type libraries the CONST tab shows; hidden for vantrelSL
    QLabel* Label7 = nullptr;              // the LISP files the lists' names come from; hidden for all names
    QAction* showFileAction = nullptr;     // "Show Vantrel.txt", in ListBox1's menu
    CopyNotice* copyNotice = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // form73_layout.cpp: the window itself and one builder per tab.
    void buildWindow();
    void centreOnScreen();
    void buildConstTab();
    void buildFunctionTab();
    void connectHandlers();
    // Puts text on the clipboard and confirms it.
    void copyText(const QString& text);
    // Label6 and the menu entry for the constants shown, then makeVantrelList.
    void showConstants();
    // Label7 for the files whose names the lists show, hidden while they show all names.
    void showCalledFiles();
    // form73_keys.cpp: the keyboard and the lists' context menus.
    void connectKeys();
    void connectTypeListMenu();
    void copyFrom(ListBox& list);
    // The double-click handler of list, inside the guard its double click runs it in.
    void runCopyHandler(const ListBox& list);

    std::filesystem::path referenceDirectory_;
    std::future<PreparedReferenceData> prepared_;
    bool shown_ = false;

    // The reference data set, owned from FormCreate to FormDestroy.
    LineList bcadtxtSL;
    LineList ncadtxtSL;
    LineList vantrelSL;
    // ncadtxtSL sorted as ListBox2 shows it, made once in FormCreate.
    LineList ncadSortedSL;
    // vantrelSL read into its blocks with the order ListBox1 shows its types in (made in
    // FormCreate), or the dropped type libraries' in its place; and the constants the
    // current type filter matched (made by makeVantrelList).
    ShownConstants constants_;
    std::vector<std::uint32_t> filterMatches_;
    // ncadSortedSL and bcadtxtSL compared: the names each lacks, and what Edit2Change shows.
    FunctionComparison functions_;
    // The names the dropped LISP files call, while they filter the lists.
    std::optional<CalledNames> calledNames_;
};

}  // namespace vantrel::app
