// vantrel-layout: prints the window's layout table for the end-to-end scripts, which click
// the controls where the window places them. One line for the client area, then one per
// control, in the table's order:
//
//   Form73 0 0 538 310
//   PageControl1 0 0 538 310
//   Label1 6 11 37 16
//   ...
// Positions are relative to the control's page (a tab's controls) or the client area.

#include <cstdio>

#include "form73_layout.h"

int main()
{
    using namespace vantrel::app;
    std::printf("Form73 0 0 %d %d\n", kClientWidth, kClientHeight);
    for (const ControlRow& row : controlRows())
        std::printf("%s %d %d %d %d\n", row.name, row.left, row.top, row.width, row.height);
    return 0;
}
