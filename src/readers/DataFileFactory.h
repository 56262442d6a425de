// The factory that opens a data file: it picks the reader class from a (group, sub-type) pair, or
// from the file's extension, lets the reader check and index the file, and returns it.
//
// Which class reads each kind is one table in DataFileFactory.cpp: a reader joins by its line
// there (and the include of its header), so a reader that is missing or misnamed stops the build.
// A kind whose entry is empty is a type no reader of KELM handles yet: it answers error 2. A
// reader that lives above this library (PQDIF) is registered at start-up with
// RegisterDataFileMaker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "readers/DataFile.h"
#include "readers/FileTypeTable.h"

// The reader classes the factory dispatches to.
enum class ReaderKind : int {
    Calvane,          // CalvaneDataFile
    VHarm,            // VHARMDataFile
    VeldroWave,       // VeldroWaveDataFile
    VeldroSpec,       // VeldroSpecDataFile
    ATPPL4,           // ATPPL4DataFile(int layoutCode): 103 or 104
    NAVOPL4,          // NAVOPL4DataFile(int recordMode): 100 or 101; a HandleOpenedDataFile
    Statistic,        // StatisticDataFile
    Ostrel,           // OstrelDataFile, also for lightning-transients files
    Comtrade,         // ComtradeDataFile
    RUSKCSV,          // RUSKCSVDataFile
    Fluke41,          // Fluke41DataFile
    FlukeCurve,       // FlukeCurveFile
    Dranetz65XASCII,  // Dranetz65XASCIIDataFile
    DADisp,           // DADispDataFile
    PQDIF,            // PQDIFDataFile, a PathOpenedDataFile
    EMTDC,            // EMTDCDataFile
    Count
};

// Makes a reader; the argument is the layout code (ATP) or record mode (NAVO), else 0.
using DataFileMaker = std::function<std::unique_ptr<DataFile>(int code)>;

// Replaces the maker of a kind; a null maker makes the kind unbuilt (error 2).
void RegisterDataFileMaker(ReaderKind kind, DataFileMaker maker);
// Back to the factory's own table (tests).
void ResetDataFileMakers();
// The maker in use for a kind; null when the reader is not built.
DataFileMaker FindDataFileMaker(ReaderKind kind);

inline constexpr int kErrorFormNotRead = 4;

// Opens a data file and returns its reader, or null. *error is set as follows:
//   0  a reader; or null for a type no reader handles (macro files, Veldro impedance and text
//      output, Fluke types other than 2008-2010)
//   2  a group or sub-type the factory does not know, Fluke 2009, a PL4 file starting with 0xFC,
//      or a reader that is not built
//   3  the file cannot be opened (missing, unreadable, a folder) or its header fails to read
//   4  (kErrorFormNotRead) the header reads, but the reader does not read the form of its data
//   other: the nonzero value the reader's Validate returned
// Group kGroupByExtension picks the type by the extension (ASCII case ignored, first filter of
// the table's last BuildFilter wins) and writes it as [General] FILTER and SUBTYPE to the INI
// file; when no filter matches it returns null at once, leaving *error as the caller set it and
// the recent-file list alone. On every other path the path enters the recent-file list.
std::unique_ptr<DataFile> CreateDataFile(const std::string& path, std::uint32_t group, std::int32_t subType,
                                         FileTypeTable* table, int* error);

// Whether the path's extension is ".km", ASCII case ignored.
bool IsMacroFile(const std::string& path);
