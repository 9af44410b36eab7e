#pragma once
// The one boundary between a window's handlers and Qt's event loop, for the
// recogniser and the teach window alike: nothing may unwind through Qt.
// Whatever a handler throws ends the tablet's stroke and its capture (the
// box takes the mouse, so the button's release would never reach the
// tablet) and is shown in the error box.

#include <exception>
#include <string>
#include <vector>

class MessageBoxes;
class Tablet;

// Ends tablet's stroke and capture, then shows messages in one error box
// through boxes, one a line, each with the full stop the error box's rule
// gives it. Shows nothing for no messages. Never throws.
void reportErrors(MessageBoxes& boxes, Tablet& tablet, const std::vector<std::string>& messages) noexcept;

// reportErrors of the one message.
void reportError(MessageBoxes& boxes, Tablet& tablet, const char* message) noexcept;

// Runs body, the work of one handler. Anything it throws is reported: a
// std::exception with its message, anything else as "Unknown error".
template <class Body>
void runGuarded(MessageBoxes& boxes, Tablet& tablet, Body&& body) noexcept
{
    try {
        body();
    } catch (const std::exception& error) {
        reportError(boxes, tablet, error.what());
    } catch (...) {
        reportError(boxes, tablet, "Unknown error");
    }
}
