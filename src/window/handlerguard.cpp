#include "handlerguard.h"

#include "errorboxrules.h"
#include "messageboxes.h"
#include "tablet.h"

void reportErrors(MessageBoxes& boxes, Tablet& tablet, const std::vector<std::string>& messages) noexcept
{
    if (messages.empty())
        return;
    tablet.releaseCapture();
    tablet.penUp();
    try {
        // Each message but the last gets its full stop here, the last one
        // from the error display's own rule.
        std::string text;
        for (std::size_t i = 0; i + 1 < messages.size(); ++i)
            text += errorBoxText(messages[i]) + '\n';
        text += messages.back();
        showErrorBox(boxes, text);
    } catch (...) {
        // Out of memory for the text: nothing is left to report with.
    }
}

void reportError(MessageBoxes& boxes, Tablet& tablet, const char* message) noexcept
{
    try {
        reportErrors(boxes, tablet, {message});
    } catch (...) {
    }
}
