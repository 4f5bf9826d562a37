#pragma once

namespace rt {
class Window;
}

namespace maintenance {

// A maintenance sheet has a title bar and a control menu but no minimise or maximise box, and it keeps
// its size: a maximised sheet would stretch the frame around controls laid out for the fixed size.
// Called from the sheet's open event, once the frame holds it; a window that is not a sheet is left alone.
void fixSheetFrame(rt::Window *sheet);

} // namespace maintenance
