// Small helpers every part of the shell shares: text between the logic's bytes and Qt, where the
// resources are, and the tab-stop layout that measuring and drawing agree on.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QFontMetrics;
class QIcon;

namespace shell {

// The logic's texts are bytes as read: shown as UTF-8 when valid, else as Latin-1.
QString ToQString(const std::string& text);
// What the user typed goes back as UTF-8.
std::string ToStdString(const QString& text);

// A window title shown literally: Qt reads "[*]" as the modified marker.
QString LiteralTitle(const QString& title);

// res/ of the running program (see ResourceFolder): $KELM_RES_DIR, else the source tree's res/,
// else res/ beside the program.
QString ResourceDir();
// The program's icon (res/kelm32.svg): the windows' icon and the about box's picture.
QIcon ProgramIcon();

// Where a tab at x (pixels from the text's start) moves to. Stops are pixels, ascending; past the
// last one tabs advance by the last interval, a single stop repeats, no stops use defaultStep.
int NextTabStop(int x, const std::vector<int>& stops, int defaultStep);
// Width of a text whose tabs advance to those stops.
int TabbedTextWidth(const QFontMetrics& metrics, const QString& text, const std::vector<int>& stops,
                    int defaultStep);

// The horizontal dialog base unit of a font: its average character width, as dialogs derive it.
int DialogBaseUnitX(const QFontMetrics& metrics);

}  // namespace shell
