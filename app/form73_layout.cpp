// The window's controls, built from one table (form73_layout.h): one row per control, in
// creation order.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "constant_memo.h"
#include "copy_notice.h"
#include "cue_line_edit.h"
#include "form73.h"
#include "form73_layout.h"
#include "list_box.h"

namespace vantrel::app {

namespace {

// The table keeps its columns aligned.
// clang-format off
constexpr ControlRow kControls[] = {
    // name          left  top  width height font tab  text              cue                 hint
    {"PageControl1",    0,   0,  538,  310,  11,   0, u"",              u"",                u""},
    {"TabSheet1",       0,   0,    0,    0,  11,  -1, u"CONST",         u"",                u""},
    {"Label1",          6,  11,   37,   16,  13,  -1, u"Type :",        u"",                u""},
    {"Label2",        268,  11,   41,   16,  13,  -1, u"Const :",       u"",                u""},
    {"Button1",       348,   3,   49,   24,  12,   0, u"検索",          u"",                u""},
    {"Edit1",          76,   8,  186,   24,  13,   1, u"",              u"部分一致検索",    u""},
    {"Memo1",         268,  30,  260,  251,  13,   2, u"",              u"",                u""},
    {"ListBox1",        3,  30,  260,  251,  13,   3, u"",              u"",                u""},
    {"TabSheet2",       0,   0,    0,    0,  11,  -1, u"LISP Function", u"",                u""},
    {"Label3",          3,  11,   58,   14,  12,  -1, u"nanoCAD :",     u"",                u""},
    {"Label4",        269,  11,   55,   14,  12,  -1, u"BricsCAD :",    u"",                u""},
    {"Label5",        106,  11,   24,   14,  12,  -1, u"AND",           u"",                u""},
    {"Edit2",         132,   7,  134,   24,  13,   0, u"",              u"関数名 AND 検索", u""},
    {"ListBox2",        3,  31,  260,  251,  13,   1, u"",              u"",                u"ダブルクリックで選択行をコピー"},
    {"ListBox3",      269,  31,  260,  251,  13,   2, u"",              u"",                u"ダブルクリックで選択行をコピー"},
    {"CheckBox1",     471,  14,   55,   17,  12,   3, u"A->a",          u"",                u""},
    // Beyond the designer's controls, in the top row's free space between "BricsCAD :" and "A->a".
    {"CheckBox2",     345,  14,  110,   17,  12,   4, u"Missing only",  u"",                u""},
    // In the CONST tab's top row, right of "Const :" (over the hidden Button1's place): the
    // type libraries shown in place of the constants file.
    {"Label6",        314,  12,  214,   16,  12,  -1, u"",              u"",                u""},
    // In the LISP Function tab's top row, between "nanoCAD :" and "AND": the dropped LISP
    // files whose names the lists show.
    {"Label7",         63,  11,   41,   14,  12,  -1, u"",              u"",                u""},
};
// clang-format on

constexpr int kWindowFontPixels = 11;

const ControlRow* findRow(const QString& name)
{
    for (const ControlRow& row : kControls)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

const ControlRow& rowOf(const char* name)
{
    for (const ControlRow& row : kControls)
        if (std::strcmp(row.name, name) == 0)
            return row;
    return kControls[0];  // unreachable: every builder asks for a name of the table
}

// Tahoma where it exists; else the Tahoma-compatible font that Wine ships; else a font
// of close metrics.
QString controlFontFamily()
{
    static const QString family = [] {
        const QString tahoma = QStringLiteral("Tahoma");
        if (QFontDatabase::hasFamily(tahoma))
            return tahoma;
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.front();
        }
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

// Latin and CJK text is drawn from the font's own glyph advances and kerning table without
// running the OpenType shaper, as Windows' classic controls draw it; scripts that need shaping
// (Arabic, Indic) are still shaped. Shaping took much of the time of each painted list row.
QFont controlFont(int pixels)
{
    QFont font(controlFontFamily());
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString textOf(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Creates a control of the row's name under parent, at the row's place, in the row's font.
template <class Control>
Control* place(QWidget* parent, const char* name)
{
    const ControlRow& row = rowOf(name);
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(row.name));
    control->setGeometry(row.left, row.top, row.width, row.height);
    control->setFont(controlFont(row.fontPixels));
    if (*row.hint != u'\0')
        control->setToolTip(textOf(row.hint));
    return control;
}

QLabel* placeLabel(QWidget* parent, const char* name)
{
    QLabel* label = place<QLabel>(parent, name);
    label->setText(textOf(rowOf(name).text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

CueLineEdit* placeEdit(QWidget* parent, const char* name)
{
    CueLineEdit* edit = place<CueLineEdit>(parent, name);
    edit->setCueText(textOf(rowOf(name).cue));
    return edit;
}

ListBox* placeList(QWidget* parent, const char* name)
{
    return place<ListBox>(parent, name);
}

QWidget* addPage(QTabWidget* pages, const char* name)
{
    const ControlRow& row = rowOf(name);
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(row.name));
    page->setFont(controlFont(row.fontPixels));
    pages->addTab(page, textOf(row.text));
    return page;
}

// Puts the tab stops among page's controls in the table's order, after previous.
QWidget* chainTabOrder(QWidget* previous, QWidget* page)
{
    std::vector<std::pair<int, QWidget*>> stops;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const ControlRow* row = findRow(child->objectName());
        if (row != nullptr && row->tab >= 0)
            stops.emplace_back(row->tab, child);
    }
    std::sort(stops.begin(), stops.end());
    for (const auto& stop : stops) {
        QWidget::setTabOrder(previous, stop.second);
        previous = stop.second;
    }
    return previous;
}

}  // namespace

std::span<const ControlRow> controlRows() noexcept
{
    return kControls;
}

void TForm73::buildWindow()
{
    setObjectName(QStringLiteral("Form73"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(controlFont(kWindowFontPixels));
    setFixedSize(kClientWidth, kClientHeight);
    centreOnScreen();

    PageControl1 = place<QTabWidget>(this, "PageControl1");
    buildConstTab();
    buildFunctionTab();
    PageControl1->setCurrentWidget(TabSheet1);
    copyNotice = new CopyNotice(this);

    QWidget* last = chainTabOrder(PageControl1, TabSheet1);
    chainTabOrder(last, TabSheet2);
}

void TForm73::centreOnScreen()
{
    // Before the first show the frame is not known yet and the client area stands for it;
    // showEvent centres again with the real frame.
    if (const QScreen* where = screen()) {
        const QRect work = where->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(work.x() + (work.width() - outer.width()) / 2, work.y() + (work.height() - outer.height()) / 2);
    }
}

void TForm73::buildConstTab()
{
    TabSheet1 = addPage(PageControl1, "TabSheet1");
    Label1 = placeLabel(TabSheet1, "Label1");
    Label2 = placeLabel(TabSheet1, "Label2");

    Button1 = place<QPushButton>(TabSheet1, "Button1");
    Button1->setText(textOf(rowOf("Button1").text));
    Button1->hide();

    Edit1 = placeEdit(TabSheet1, "Edit1");

    Memo1 = place<ConstantMemo>(TabSheet1, "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);

    ListBox1 = placeList(TabSheet1, "ListBox1");

    Label6 = placeLabel(TabSheet1, "Label6");
    Label6->hide();
}

void TForm73::buildFunctionTab()
{
    TabSheet2 = addPage(PageControl1, "TabSheet2");
    Label3 = placeLabel(TabSheet2, "Label3");
    Label4 = placeLabel(TabSheet2, "Label4");
    Label5 = placeLabel(TabSheet2, "Label5");

    Edit2 = placeEdit(TabSheet2, "Edit2");
    Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);

    ListBox2 = placeList(TabSheet2, "ListBox2");
    ListBox3 = placeList(TabSheet2, "ListBox3");

    CheckBox1 = place<QCheckBox>(TabSheet2, "CheckBox1");
    CheckBox1->setText(textOf(rowOf("CheckBox1").text));
    CheckBox1->setChecked(false);

    CheckBox2 = place<QCheckBox>(TabSheet2, "CheckBox2");
    CheckBox2->setText(textOf(rowOf("CheckBox2").text));
    CheckBox2->setChecked(false);

    Label7 = placeLabel(TabSheet2, "Label7");
    Label7->hide();
}

}  // namespace vantrel::app
