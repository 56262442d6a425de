// The program's string table (res/strings.txt, compiled in), as LoadString read it.
#pragma once

#include <string>

// The text of a string id; "" when the table has no text for it.
std::string LoadString(int id);
// Whether the id has a text. An empty text counts as none, as in a Windows string table.
bool HasString(int id);
