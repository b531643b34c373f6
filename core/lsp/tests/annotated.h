#pragma once
// A source with places marked in it, as editor tests write them: "^" a point, "[[" and "]]"
// a range. The marks are taken out of the text.
//
//   Annotated a(u"(se^tq [[x]] 1)");
//   a.text == u"(setq x 1)", a.point() == 3, a.range() == {6, 7}

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "vantrel/text/text.h"

namespace vantrel::lsp::test {

class Annotated {
public:
    explicit Annotated(TextView marked)
    {
        std::vector<std::uint32_t> opened;
        for (std::size_t i = 0; i < marked.size(); ++i) {
            const auto at = static_cast<std::uint32_t>(text.size());
            if (marked[i] == u'^') {
                points.push_back(at);
            } else if (marked.substr(i, 2) == u"[[") {
                opened.push_back(at);
                ++i;
            } else if (marked.substr(i, 2) == u"]]") {
                ranges.emplace_back(opened.back(), at);
                opened.pop_back();
                ++i;
            } else {
                text += marked[i];
            }
        }
    }
    std::uint32_t point() const { return points.at(0); }
    std::pair<std::uint32_t, std::uint32_t> range() const { return ranges.at(0); }

    Text text;
    std::vector<std::uint32_t> points;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
};

}  // namespace vantrel::lsp::test
