#pragma once
// The table the window's controls are built from, one row per control in creation order,
// for the window itself and for the end-to-end checks, which take the controls' places
// from it. Positions are relative to the parent's client area (a tab page for the controls
// of a tab), in device-independent pixels; font sizes are character heights in pixels.
//
//   controlRows()[0] == {"PageControl1", 0, 0, 538, 310, 11, 0, u"", u"", u""}
//   kClientWidth x kClientHeight == 538 x 310, the window's client area

#include <span>

namespace vantrel::app {

struct ControlRow {
    const char* name;
    int left, top, width, height;
    int fontPixels;
    int tab;               // position in the tab order within the parent; -1: not a tab stop
    const char16_t* text;  // text shown; a page's tab caption
    const char16_t* cue;   // grey text inside the empty edit box
    const char16_t* hint;  // tooltip
};

inline constexpr int kClientWidth = 538;
inline constexpr int kClientHeight = 310;

std::span<const ControlRow> controlRows() noexcept;

}  // namespace vantrel::app
