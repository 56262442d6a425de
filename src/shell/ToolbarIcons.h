// The toolbar's pictures, drawn here so that the program needs no icon theme.
#pragma once

#include <QIcon>

class QStyle;

namespace shell {

// The picture of a command's button; an empty icon for a command without one.
QIcon CommandIcon(int commandId, const QStyle* style);

}  // namespace shell
