#pragma once
// The rows of a name list: a view over a core line list, made for lists of a million names.
// The model borrows the list and holds which of its entries to show (all of them, or
// ascending indices from the core's search), whether to keep their case, and how the rows
// are marked: which entries the other system lacks and the query's words. It never
// copies names: a row's text (displayForm of the entry) and marks are made in data(), so
// only the rows a view paints cost anything. Every change is one model reset.
//
//   NameListModel m;
//   m.showIndices(list /* {u"CAR", u"VLA-GET-X"} */, {1}, false, {&missing /* {0, 1} */, makeQuery(u"get")});
//   m.rowCount() == 1;  m.displayText(0) == "vla-get-x"
//   m.data(m.index(0), MissingRole) == true;  m.data(m.index(0), MatchSpansRole) == {{4, 3}}

#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QString>

#include "item_data_role.h"
#include "vantrel/search/name_search.h"
#include "vantrel/text/line_list.h"

namespace vantrel::app {

// How the rows of one list are marked. missing is indexed like the list shown (nothing: no
// entry is marked) and must outlive the model or the next change; the query's words are
// marked where the core's search finds them (wordSpans).
struct RowMarks {
    const std::vector<bool>* missing = nullptr;
    Query query;
};

class NameListModel : public QAbstractListModel {
public:
    explicit NameListModel(QObject* parent = nullptr);

    // Every entry of list, in list order. The list must outlive the model or the next change.
    void showAll(const LineList& list, bool keepCase, RowMarks marks = {});
    // The entries of list at indices, in that order. Same lifetime rule.
    void showIndices(const LineList& list, std::vector<std::uint32_t> indices, bool keepCase, RowMarks marks = {});
    // No rows.
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of row (0 <= row < rowCount()), as the view shows it.
    QString displayText(int row) const;
    bool isMissing(int row) const;
    // Every occurrence of every query word in row, in word order.
    TextSpans matchSpans(int row) const;

private:
    std::size_t entryIndex(int row) const noexcept;
    TextView entry(int row) const noexcept;

    const LineList* list_ = nullptr;
    std::optional<std::vector<std::uint32_t>> indices_;  // nothing: every entry
    bool keepCase_ = true;
    RowMarks marks_;
};

}  // namespace vantrel::app
