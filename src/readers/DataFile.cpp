/*
 * Gives the reader base classes default methods that do nothing and return 0, and opens a path as
 * a buffered read stream.
 */
#include "readers/DataFile.h"

#include <unistd.h>

DataFile::~DataFile() = default;

int DataFile::Validate(std::FILE*) { return 0; }

int DataFile::LoadNamed(FrameServices*, const std::string&) { return 0; }

int DataFile::Refresh(Stack*, std::set<StackObject*>*) { return 0; }

int HandleOpenedDataFile::ValidateHandle(RawFile&) { return 0; }

FilePtr OpenReadStream(const std::string& path) {
    std::unique_ptr<RawFile> raw = RawFile::OpenForRead(path);
    if (!raw) return nullptr;
    // From here the descriptor has no owner until fdopen succeeds, hence the close by hand on
    // failure.
    const int fd = raw->Release();
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    return FilePtr(file);
}
