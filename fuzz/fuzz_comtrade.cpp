// The COMTRADE reader on one input that holds both files: the bytes before the first line
// "=DAT=" are the ".cfg", the bytes after it the ".dat". A ".cfg" that reads is loaded as a user
// would load it: every channel chosen, the short-file question answered by the input's last byte.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/FrameServices.h"
#include "fuzz/FuzzChecks.h"
#include "platform/AtomTable.h"
#include "readers/ComtradeDataFile.h"
#include "readers/LoadDialog.h"
#include "stack/Stack.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"
#include "support/TestFrameServices.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        // Memory-backed when the machine has it: the target writes its files on every input.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/kelm-fuzz-comtrade-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) ::abort();
        return std::string(made);
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) ::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        SetTestFailureHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n=DAT=\n";
    const std::size_t cut = input.find(kSeparator);
    const std::string_view cfg = input.substr(0, cut);
    const std::string_view dat = cut == std::string_view::npos ? std::string_view() : input.substr(cut + kSeparator.size());
    const std::string cfgPath = Folder() + "/x.cfg";
    WriteFile(cfgPath, cfg);
    WriteFile(Folder() + "/x.dat", dat);

    ScriptedEnvironment env;
    Stack stack;
    TestFrameServices frame;
    frame.stack = &stack;
    SetFrameServices(&frame);
    {
        ComtradeDataFile reader;
        FilePtr file = OpenReadStream(cfgPath);
        if (file && reader.Validate(file.get()) == 0 && reader.ReadHeader(file.get())) {
            file.reset();
            reader.SetPath(cfgPath);
            for (std::size_t c = 0; c < reader.ChannelCount(); ++c) (void)reader.GetChannelNames(c);
            env.ui.QueueAnswer(size > 0 && (data[size - 1] & 1) ? IDYES : IDNO);
            env.dialogs.Expect("CLoadComtradeDialog", [](ScriptedDialog& d) {
                d.Click(CLoadDialog::IDC_ALL);
                d.OK();
            });
            reader.Load(&frame);
            AbortOnUnusedCapacity(stack);
        }
    }
    stack.DeleteAll();
    SetFrameServices(nullptr);
    return 0;
}
