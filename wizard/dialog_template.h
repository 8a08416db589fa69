// Reading the controls of a dialog template resource (the classic and the
// extended form), so that the styles a control was laid out with are known
// even after the control has changed them itself: a list box, for one, drops
// WS_VSCROLL from its style while its items fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DialogTemplateControl {
    int id;
    uint32_t style;
    uint32_t exStyle;
    int x, y, width, height; // dialog units
};

// The controls in template order; false (and nothing) when the bytes are not
// a whole template.
bool ReadDialogTemplateControls(const unsigned char* data, size_t size,
                                std::vector<DialogTemplateControl>& controls);
