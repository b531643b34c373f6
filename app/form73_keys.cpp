// The LISP Function tab without the mouse: from the search box into the lists, between them,
// back, and on to the clipboard; plus the keys that reach the search box from anywhere and
// the lists' context menus.
//
//   Edit2     Down, Page Down, Enter   ListBox2 with its first row selected (ListBox3 when
//                                      ListBox2 is empty)
//             Escape                   empties the box; in the empty box, shows all names
//                                      again after a drop of LISP files
//   ListBox2/3  Up on the first row    Edit2
//             Left, Right              the other list, at the same row where it has one
//             Enter, Ctrl+C            the copy a double click makes, through the same handler
//             Escape                   Edit2
//             a printable character    appended to Edit2, which takes the focus
//   anywhere  Ctrl+F, Ctrl+L           the search box of the tab showing
//   the tab   Ctrl+D                   "Missing only" on or off
// The lists' context menu: "Copy", "Missing only", and "Show all names" while dropped LISP
// files filter the lists. ListBox1's context menu copies the selected type's name, as its
// double click does, and holds "Show Vantrel.txt", which returns the CONST tab from dropped
// type libraries to the constants file.
// Switching tabs puts the caret in the new tab's search box.

#include <algorithm>

#include <QAction>
#include <QDropEvent>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>

#include "cue_line_edit.h"
#include "error_box.h"
#include "form73.h"
#include "list_box.h"

namespace vantrel::app {

namespace {

bool plain(const QKeyEvent& key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Text that typing would put in an edit box: no shortcut, no control character.
bool isTyping(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Selects row in list (or its last row, when it has fewer), shows it and gives list the focus.
void enterList(ListBox& list, int row)
{
    const int rows = list.names()->rowCount();
    list.setFocus(Qt::OtherFocusReason);
    if (rows == 0)
        return;
    list.selectRow(std::min(row, rows - 1));
    list.scrollTo(list.currentIndex());
}

}  // namespace

void TForm73::connectKeys()
{
    Edit2->installEventFilter(this);
    ListBox2->installEventFilter(this);
    ListBox3->installEventFilter(this);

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

bool TForm73::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && isDropTarget(watched))
        return functionTabDrag(static_cast<QDropEvent&>(*event));
    if (type != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (watched == Edit2)
        return searchBoxKey(key);
    if (watched == ListBox2 || watched == ListBox3)
        return functionListKey(static_cast<ListBox&>(*watched), key);
    return QWidget::eventFilter(watched, event);
}

bool TForm73::searchBoxKey(const QKeyEvent& key)
{
    if (!plain(key))
        return false;
    if (key.key() == Qt::Key_Escape) {
        if (Edit2->text().isEmpty() && showsCalledNames())
            runGuarded([this] { ShowAllNamesClick(); });
        else
            Edit2->clear();
        return true;
    }
    if (key.key() == Qt::Key_Down || key.key() == Qt::Key_PageDown || isEnter(key)) {
        if (ListBox2->names()->rowCount() > 0)
            enterList(*ListBox2, 0);
        else if (ListBox3->names()->rowCount() > 0)
            enterList(*ListBox3, 0);
        return true;
    }
    return false;
}

bool TForm73::functionListKey(ListBox& list, const QKeyEvent& key)
{
    ListBox& other = &list == ListBox2 ? *ListBox3 : *ListBox2;
    if (key.matches(QKeySequence::Copy) || (plain(key) && isEnter(key))) {
        runCopyHandler(list);
        return true;
    }
    if (isTyping(key)) {
        Edit2->setFocus(Qt::OtherFocusReason);
        Edit2->end(false);
        Edit2->insert(key.text());
        return true;
    }
    if (!plain(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        Edit2->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
        if (list.selectedRow() > 0)
            return false;
        Edit2->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left from the left list and Right from the right one lead nowhere.
        if ((key.key() == Qt::Key_Left) == (&list == ListBox3) && other.names()->rowCount() > 0)
            enterList(other, std::max(list.selectedRow(), 0));
        return true;
    default:
        return false;
    }
}

}  // namespace vantrel::app
