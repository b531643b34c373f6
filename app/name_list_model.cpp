/*
 * Answers a list view's questions about rows by looking each one up in a borrowed list. The show
 * functions and clear swap the state inside one reset, and data() then works out text and marks on
 * demand, turning a row into an entry number through entryIndex.
 */
#include "name_list_model.h"

#include <utility>

#include "qt_text.h"

namespace vantrel::app {

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

void NameListModel::showAll(const LineList& list, bool keepCase, RowMarks marks)
{
    beginResetModel();
    list_ = &list;
    // No index list means row and entry number are equal. An empty one, as showIndices may get,
    // means no rows at all.
    indices_.reset();
    keepCase_ = keepCase;
    marks_ = std::move(marks);
    endResetModel();
}

void NameListModel::showIndices(const LineList& list, std::vector<std::uint32_t> indices, bool keepCase, RowMarks marks)
{
    beginResetModel();
    list_ = &list;
    indices_ = std::move(indices);
    keepCase_ = keepCase;
    marks_ = std::move(marks);
    endResetModel();
}

void NameListModel::clear()
{
    beginResetModel();
    list_ = nullptr;
    indices_.reset();
    // Also lets go of the borrowed missing vector.
    marks_ = {};
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || list_ == nullptr)
        return 0;
    return static_cast<int>(indices_ ? indices_->size() : list_->size());
}

std::size_t NameListModel::entryIndex(int row) const noexcept
{
    const auto i = static_cast<std::size_t>(row);
    // With indices {1}, row 0 is entry 1. There is no bounds check, so callers keep row below
    // rowCount().
    return indices_ ? (*indices_)[i] : i;
}

TextView NameListModel::entry(int row) const noexcept
{
    return (*list_)[entryIndex(row)];
}

QString NameListModel::displayText(int row) const
{
    return qtextOf(displayForm(entry(row), keepCase_));
}

bool NameListModel::isMissing(int row) const
{
    // Looked up by entry number, not by row, so a filtered list still reads the right flag.
    return marks_.missing != nullptr && (*marks_.missing)[entryIndex(row)];
}

TextSpans NameListModel::matchSpans(int row) const
{
    TextSpans spans;
    for (const WordSpan& span : wordSpans(entry(row), marks_.query))
        spans.append({static_cast<int>(span.start), static_cast<int>(span.length)});
    return spans;
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    // While list_ is null rowCount() is 0, so this also keeps the calls below from dereferencing
    // it.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row());
    case MissingRole:
        return isMissing(index.row());
    case MatchSpansRole:
        return QVariant::fromValue(matchSpans(index.row()));
    default:
        return {};
    }
}

}  // namespace vantrel::app
