// What the tests of load dialogs on their real widgets share: the desktop's services counting
// beeps, and a reader of a file written from bytes, its header read as the factory reads it.
#pragma once

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>

#include "readers/DataFile.h"
#include "shell/QtUi.h"

class CountingUi : public QtUi {
public:
    void Beep(int type) override {
        ++beeps;
        QtUi::Beep(type);
    }
    int beeps = 0;
};

// Null when the header does not read.
template <class Reader>
std::unique_ptr<Reader> ReaderOfFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    auto reader = std::make_unique<Reader>();
    FilePtr file = OpenReadStream(path);
    if (!file || !reader->ReadHeader(file.get())) return nullptr;
    reader->SetPath(path);
    return reader;
}
