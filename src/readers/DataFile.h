// The base of every reader, and the ways the factory opens a reader's file: a buffered stream for
// most readers, a raw file handle for the Fortran-record reader, the path itself for readers that
// open their file on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "common/RawFile.h"

class FrameServices;
class Stack;
class StackObject;

class DataFile {
public:
    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // The six operations, in this order.
    virtual ~DataFile();
    // A quick test of the open file: 0 accepts it; any other value is the factory's error code.
    virtual int Validate(std::FILE* file);
    // Reads the file's directory (channels, names, counts) into the reader; false when it fails.
    // Neither this nor Validate knows the path yet: SetPath comes after the factory returns.
    virtual bool ReadHeader(std::FILE* file) = 0;
    // Runs the load dialog, builds the chosen items and adds them to the frame's stack.
    virtual int Load(FrameServices* frame) = 0;
    // Loads one quantity named by a macro line, without a dialog.
    virtual int LoadNamed(FrameServices* frame, const std::string& quantity);
    // Rereads the items of this reader's file, puts each into the set, returns how many.
    virtual int Refresh(Stack* stack, std::set<StackObject*>* refreshed);

    void SetPath(const std::string& path) { path_ = path; }
    const std::string& GetPath() const { return path_; }
    // Set when the header failed because its data are in a form this reader knows but does not
    // read, so that the user is told that rather than of a bad file.
    bool FormNotRead() const { return formNotRead_; }

protected:
    void SetFormNotRead(bool notRead) { formNotRead_ = notRead; }

private:
    std::string path_;
    bool formNotRead_ = false;
};

// The Fortran-record reader is handed the open file handle in place of a stream.
class HandleOpenedDataFile : public DataFile {
public:
    // Never called: the factory uses the handle forms below.
    bool ReadHeader(std::FILE*) final { return false; }
    virtual int ValidateHandle(RawFile& file);  // 0 accepts
    // On success the reader may take the handle over (or close it); whatever it leaves in `file`
    // the factory closes.
    virtual bool ReadHeaderHandle(std::unique_ptr<RawFile>& file) = 0;
};

// Readers that open their file by path themselves (PQDIF): the factory calls ReadHeaders in place
// of Validate and ReadHeader.
class PathOpenedDataFile : public DataFile {
public:
    bool ReadHeader(std::FILE*) override { return false; }
    virtual bool ReadHeaders(const std::string& path) = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen(path, "rb") for a regular file only: a missing or unreadable file, a folder, a device or a
// pipe gives null, so each fails the same way and none can block or feed endless bytes.
FilePtr OpenReadStream(const std::string& path);
