#pragma once

// Window helpers for GUI tests.

#include "platform/window.h"
#include "platform/window_frame.h"

#include <QList>

namespace testsupport {

// The top-level windows of the program that are open and shown (sheets are inside their frame).
QList<rt::Window *> openWindows();
// Closes every window and deletes what closing left for later, so that the next test starts clean.
void closeAllWindows();
// Closes every sheet of `frame` and every other window (the editors a sheet opened), keeping the frame.
void closeSheets(rt::MdiFrame &frame);

} // namespace testsupport
