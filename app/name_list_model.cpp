#include "name_list_model.h"

#include <utility>

#include "vantrel/function_search.h"

namespace vantrel::app {

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

void NameListModel::showAll(const LineList& list, bool keepCase)
{
    beginResetModel();
    list_ = &list;
    indices_.reset();
    keepCase_ = keepCase;
    endResetModel();
}

void NameListModel::showIndices(const LineList& list, std::vector<std::uint32_t> indices, bool keepCase)
{
    beginResetModel();
    list_ = &list;
    indices_ = std::move(indices);
    keepCase_ = keepCase;
    endResetModel();
}

void NameListModel::showNames(LineList names)
{
    beginResetModel();
    owned_ = std::move(names);
    list_ = &owned_;
    indices_.reset();
    keepCase_ = true;
    endResetModel();
}

void NameListModel::clear()
{
    beginResetModel();
    list_ = nullptr;
    indices_.reset();
    owned_.clear();
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || list_ == nullptr)
        return 0;
    return static_cast<int>(indices_ ? indices_->size() : list_->size());
}

TextView NameListModel::entry(int row) const noexcept
{
    const auto i = static_cast<std::size_t>(row);
    return (*list_)[indices_ ? (*indices_)[i] : i];
}

QString NameListModel::displayText(int row) const
{
    const Text text = displayForm(entry(row), keepCase_);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return displayText(index.row());
}

}  // namespace vantrel::app
