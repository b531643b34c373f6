#pragma once
// The rows of a name list: a view over a core line list, made for lists of a million names.
// The model holds the list (borrowed, or its own copy), which of its entries to show (all of
// them, or ascending indices from the core's search) and whether to keep their case. It
// never copies names: the text of a row (displayForm of the entry) is made in data(), so
// only the rows a view paints cost anything. Every change is one model reset.
//
//   NameListModel m;
//   m.showIndices(list /* {u"CAR", u"VLA-GET-X"} */, {1}, false);
//   m.rowCount() == 1;  m.displayText(0) == "vla-get-x"

#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QString>

#include "vantrel/line_list.h"

namespace vantrel::app {

class NameListModel : public QAbstractListModel {
public:
    explicit NameListModel(QObject* parent = nullptr);

    // Every entry of list, in list order. The list must outlive the model or the next change.
    void showAll(const LineList& list, bool keepCase);
    // The entries of list at indices, in that order. Same lifetime rule.
    void showIndices(const LineList& list, std::vector<std::uint32_t> indices, bool keepCase);
    // The model's own copy of names, shown as stored.
    void showNames(LineList names);
    // No rows.
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of row (0 <= row < rowCount()), as the view shows it.
    QString displayText(int row) const;

private:
    TextView entry(int row) const noexcept;

    LineList owned_;
    const LineList* list_ = nullptr;
    std::optional<std::vector<std::uint32_t>> indices_;  // nothing: every entry
    bool keepCase_ = true;
};

}  // namespace vantrel::app
