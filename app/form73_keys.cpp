// The window's keyboard and the lists' context menus. Each tab's own keys are its helper's:
// ConstTabKeys (Edit1, ListBox1, Memo1) and FunctionTabKeys (Edit2, ListBox2, ListBox3), where
// Enter and Ctrl+C in a list make the copy a double click makes, through the same handler, and
// Escape in the empty Edit2 shows all names again after a drop of LISP files. Here also:
//   anywhere  Ctrl+F, Ctrl+L           the search box of the tab showing
//   the tab   Ctrl+D                   "Missing only" on or off
// The lists' context menu: "Copy", "Missing only", and "Show all names" while dropped LISP
// files filter the lists. ListBox1's context menu copies the selected type's name, as its
// double click does, and holds "Show Vantrel.txt", which returns the CONST tab from dropped
// type libraries to the constants file.
// Switching tabs puts the caret in the new tab's search box.

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>

#include "const_tab_keys.h"
#include "constant_memo.h"
#include "cue_line_edit.h"
#include "error_box.h"
#include "form73.h"
#include "function_tab_keys.h"
#include "list_box.h"

namespace vantrel::app {

void TForm73::connectKeys()
{
    auto* constTabKeys = new ConstTabKeys(Edit1, ListBox1, Memo1, this);
    constTabKeys->setEmptyFilterEscape([this] { runGuarded([this] { showConstantsFile(); }); });
    auto* functionTabKeys = new FunctionTabKeys(Edit2, ListBox2, ListBox3, this);
    functionTabKeys->setEmptySearchEscape([this] { runGuarded([this] { ShowAllNamesClick(); }); });
    functionTabKeys->setCopy([this](const ListBox& list) { runCopyHandler(list); });

    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_L)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] { focusSearchBox(Qt::ShortcutFocusReason); });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { focusSearchBox(Qt::OtherFocusReason); });

    missingOnlyAction = new QAction(CheckBox2->text(), this);
    missingOnlyAction->setCheckable(true);
    missingOnlyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    missingOnlyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    TabSheet2->addAction(missingOnlyAction);
    connect(missingOnlyAction, &QAction::toggled, CheckBox2, &QCheckBox::setChecked);
    connect(CheckBox2, &QCheckBox::toggled, missingOnlyAction, &QAction::setChecked);
    showAllAction = new QAction(QStringLiteral("Show all names"), this);
    connect(showAllAction, &QAction::triggered, this, [this] { runGuarded([this] { ShowAllNamesClick(); }); });

    for (ListBox* list : {ListBox2, ListBox3}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            QMenu menu(list);
            QAction* copy = menu.addAction(QStringLiteral("Copy"), this, [this, list] { runCopyHandler(*list); });
            copy->setShortcut(QKeySequence::Copy);
            copy->setEnabled(list->selectedRow() >= 0);
            menu.addAction(missingOnlyAction);
            // Only while dropped files filter the lists: there is nothing to return from otherwise.
            if (showsCalledNames())
                menu.addAction(showAllAction);
            menu.exec(list->viewport()->mapToGlobal(at));
        });
    }
    connectTypeListMenu();
}

void TForm73::connectTypeListMenu()
{
    showFileAction = new QAction(QStringLiteral("Show Vantrel.txt"), this);
    showFileAction->setEnabled(false);
    connect(showFileAction, &QAction::triggered, this, [this] { runGuarded([this] { showConstantsFile(); }); });
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(ListBox1);
        QAction* copy =
            menu.addAction(QStringLiteral("Copy"), this, [this] { runGuarded([this] { ListBox1DblClick(); }); });
        copy->setEnabled(ListBox1->selectedRow() >= 0);
        menu.addAction(showFileAction);
        menu.exec(ListBox1->viewport()->mapToGlobal(at));
    });
}

void TForm73::runCopyHandler(const ListBox& list)
{
    runGuarded([this, &list] { &list == ListBox2 ? ListBox2DblClick() : ListBox3DblClick(); });
}

void TForm73::focusSearchBox(Qt::FocusReason reason)
{
    QLineEdit* box = PageControl1->currentWidget() == TabSheet2 ? Edit2 : Edit1;
    box->setFocus(reason);
}

}  // namespace vantrel::app
