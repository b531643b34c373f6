/*
 * Packs lines end to end in one buffer, each closed by a U+0000, with a 32-bit start offset per
 * line. Both constructors go through push_back, which keeps buffer, offsets and NUL flag in step.
 */
#include "vantrel/text/line_list.h"

namespace vantrel {

LineList::LineList(std::initializer_list<TextView> lines)
{
    for (TextView line : lines)
        push_back(line);
}

LineList::LineList(const std::vector<Text>& lines)
{
    for (const Text& line : lines)
        push_back(line);
}

void LineList::push_back(TextView line)
{
    holdsNul_ = holdsNul_ || line.find(u'\0') != TextView::npos;
    // Taken before the append, so it is where this line starts.
    offsets_.push_back(static_cast<std::uint32_t>(buffer_.size()));
    buffer_.append(line);
    buffer_.push_back(u'\0');
}

void LineList::reserve(std::size_t lines, std::size_t codeUnits)
{
    offsets_.reserve(lines);
    // One extra unit per line, for its terminator.
    buffer_.reserve(codeUnits + lines);
}

void LineList::clear() noexcept
{
    buffer_.clear();
    offsets_.clear();
    holdsNul_ = false;
}

std::vector<Text> LineList::toVector() const
{
    std::vector<Text> out;
    out.reserve(size());
    for (TextView line : *this)
        out.emplace_back(line);
    return out;
}

}  // namespace vantrel
