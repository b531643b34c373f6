#pragma once
// What a name list's rows tell the delegate that paints them, beside Qt::DisplayRole (the
// text exactly as shown and copied). A row that answers none of these is painted as plain
// text.
//
//   index.data(MissingRole).toBool()                    the other system lacks this name
//   index.data(MatchSpansRole).value<TextSpans>()       where the query's words occur in it,
//                                                       e.g. {{4, 3}} for "vla-get-name", "GET"

#include <QList>
#include <QMetaType>
#include <Qt>

namespace vantrel::app {

enum ItemDataRole {
    MissingRole = Qt::UserRole + 1,
    MatchSpansRole,
};

// A run of code units of the shown text: start is 0-based.
struct TextSpan {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};
using TextSpans = QList<TextSpan>;

}  // namespace vantrel::app

Q_DECLARE_METATYPE(vantrel::app::TextSpans)
