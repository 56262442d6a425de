// Build SOS File: the statistics output of one or more statistical EMTP runs of one study merged
// into one ".sos" file (the layout StatisticDataFile reads). Each run left two Fortran
// unformatted files, each framed as its first byte says ('K' segmented, else length-framed):
//   unit 9, named with '9' as its third character: i32 K1, i32 shot word, a double, 16 title
//     bytes, the 13 words of StatisticCounts, the name table, the node index list, the from and
//     to lists, per shot the N1 + NB values;
//   unit 3, the same name with '3' there: NS switch records (i32, i32, three doubles, i32), an
//     i32, per shot a double, NS closing times, a double, NS doubles.
// The output holds the header, names, index lists and switch records of the first run and the
// shots of every run in the order given. The inputs are outside input: every read is checked,
// runs of another study are refused, and the output takes its place only when it is whole.
#pragma once

#include <string>
#include <vector>

class CWnd;

// The string's text made a file-dialog filter list: its last character is the separator, and each
// occurrence of it becomes the file dialogs' field separator '|'. The text's length; 0 (and an
// empty filter) when the table has no such string.
int LoadFilterString(int stringId, std::string& filter);

// The Open dialog for the unit 9 files of the runs, several at once. The folder they are in (with
// its trailing "/") and their names, in the dialog's order; the number of files, 0 when cancelled.
int SelectStatisticsFiles(CWnd* owner, const std::string& initialDir, std::string& dirOut,
                          std::vector<std::string>& filesOut);
// The Save dialog for the merged file: the chosen file's name (no folder) with its extension made
// ".sos"; the path the dialog gave into *chosenPath. False when cancelled.
bool SelectSosFile(CWnd* owner, const std::string& initialDir, std::string& nameOut,
                   std::string* chosenPath = nullptr);

// Merges the runs of the files of dir (any one of a run's files names it) into dir + name. A file
// that cannot be read says "Error reading file %s.", a run of another study says so, a missing
// unit 3 file shows its path; each then gives false with no output made and an older file of the
// name left as it was. False too when the output cannot be made.
bool BuildSosFile(const std::string& dir, const std::vector<std::string>& files, const std::string& name);
