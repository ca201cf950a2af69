/*
 * Maps message-box sets to button counts and captions, and icons to names; the caption lookup
 * relies on the count to bound its index.
 */
#include "runtime/ui/ui.h"

namespace tovu {

int buttonCount(Buttons b)
{
    switch (b) {
    case Buttons::OK: return 1;
    case Buttons::OKCancel:
    case Buttons::YesNo:
    case Buttons::RetryCancel: return 2;
    case Buttons::YesNoCancel:
    case Buttons::AbortRetryIgnore: return 3;
    }
    return 1;
}

const char* buttonName(Buttons b, int n)
{
    // Rows follow the order of Buttons, whose value is the index: YesNoCancel is 3, so its button
    // 3 is "Cancel". A new set needs a row here and a count above.
    static const char* const names[][3] = {
        {"OK", "", ""},          {"OK", "Cancel", ""},      {"Yes", "No", ""},
        {"Yes", "No", "Cancel"}, {"Retry", "Cancel", ""},   {"Abort", "Retry", "Ignore"},
    };
    if (n < 1 || n > buttonCount(b)) return "";
    return names[static_cast<int>(b)][n - 1];
}

const char* iconName(Icon i)
{
    switch (i) {
    case Icon::None: return "None";
    case Icon::Information: return "Information";
    case Icon::StopSign: return "StopSign";
    case Icon::Exclamation: return "Exclamation";
    case Icon::Question: return "Question";
    }
    return "?";
}

} // namespace tovu
