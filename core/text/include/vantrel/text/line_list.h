#pragma once
// Code: core/text/line_list.cpp.
// An ordered list of lines, indexed from 0, stored compactly: all lines sit in one
// contiguous UTF-16 buffer, each followed by a U+0000 separator, with one offset per
// line. A million short names cost their text plus 4 bytes each, and a search can scan
// the whole buffer in one pass without crossing from one line into the next.
//
//
//   LineList l{u"CAR", u"", u"CDR"};
//   l.size() == 3;  l[1] == u"";  l.buffer() == u"CAR\0\0CDR\0" (as a view);  l.offset(2) == 5
//
// A line may hold U+0000 as one of its code units: the offsets, not the separators, say
// where a line ends. holdsNul() tells whether any line does, so that a scan over the buffer
// can count separators as lines while it is false. The buffer holds at most 2^32 - 1 code
// units.

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel/text/text.h"

namespace vantrel {

class LineList {
public:
    LineList() = default;
    LineList(std::initializer_list<TextView> lines);
    explicit LineList(const std::vector<Text>& lines);

    std::size_t size() const noexcept { return offsets_.size(); }
    bool empty() const noexcept { return offsets_.empty(); }

    // The line at index i (0 <= i < size()); the view stays valid until the list changes.
    TextView operator[](std::size_t i) const noexcept
    {
        const std::uint32_t begin = offsets_[i];
        const std::uint32_t end =
            (i + 1 < offsets_.size() ? offsets_[i + 1] : static_cast<std::uint32_t>(buffer_.size())) - 1;
        return TextView(buffer_.data() + begin, end - begin);
    }

    void push_back(TextView line);
    // A list over storage built elsewhere in one go (cutting a whole text into lines):
    // `buffer` holds every line followed by U+0000, `offsets[i]` is where line i starts (0
    // first, ascending), and `holdsNul` says whether a line holds U+0000 of its own. No check
    // is made.
    static LineList fromStorage(Text buffer, std::vector<std::uint32_t> offsets, bool holdsNul) noexcept
    {
        LineList list;
        list.buffer_ = std::move(buffer);
        list.offsets_ = std::move(offsets);
        list.holdsNul_ = holdsNul;
        return list;
    }
    void reserve(std::size_t lines, std::size_t codeUnits);
    void clear() noexcept;

    // The whole storage: every line followed by U+0000, in list order.
    TextView buffer() const noexcept { return buffer_; }
    // Whether some line holds U+0000, so that the buffer holds more of them than lines.
    bool holdsNul() const noexcept { return holdsNul_; }
    // Where line i starts in buffer().
    std::uint32_t offset(std::size_t i) const noexcept { return offsets_[i]; }

    std::vector<Text> toVector() const;
    friend bool operator==(const LineList& a, const LineList& b) noexcept
    {
        return a.buffer_ == b.buffer_ && a.offsets_ == b.offsets_ && a.holdsNul_ == b.holdsNul_;
    }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TextView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TextView;

        const_iterator() = default;
        const_iterator(const LineList* list, std::size_t i) : list_(list), i_(i) {}
        TextView operator*() const { return (*list_)[i_]; }
        TextView operator[](difference_type n) const { return (*list_)[i_ + n]; }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto t = *this;
            ++i_;
            return t;
        }
        const_iterator& operator--()
        {
            --i_;
            return *this;
        }
        const_iterator operator--(int)
        {
            auto t = *this;
            --i_;
            return t;
        }
        const_iterator& operator+=(difference_type n)
        {
            i_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            i_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b)
        {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.i_ == b.i_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.i_ <=> b.i_; }

    private:
        const LineList* list_ = nullptr;
        std::size_t i_ = 0;
    };

    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size()}; }

private:
    Text buffer_;
    std::vector<std::uint32_t> offsets_;
    bool holdsNul_ = false;
};

}  // namespace vantrel
