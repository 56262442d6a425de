// What the application tests share: a folder of their own that is the working directory and holds
// the INI file and the profile, and the sample recording copied into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppHost.h"
#include "app/CKelm32App.h"
#include "app/CMainFrame.h"
#include "common/FrameServices.h"
#include "platform/AtomTable.h"
#include "stack/StackObject.h"
#include "support/ScriptedUi.h"

namespace app_test {

namespace fs = std::filesystem;

inline std::string Fixture(const std::string& name) { return std::string(KELM_TEST_DATA) + "/" + name; }

// A temporary folder made the working directory, with KELM_INI, XDG_CONFIG_HOME and
// XDG_DATA_HOME pointing into it; all put back afterwards.
class AppFolder {
public:
    AppFolder() {
        std::string pattern = (fs::temp_directory_path() / "kelm-app-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        oldCwd_ = fs::current_path().string();
        Save("KELM_INI", path_ + "/KELM.INI");
        Save("XDG_CONFIG_HOME", path_ + "/config");
        Save("XDG_DATA_HOME", path_ + "/data");
        fs::current_path(path_);
    }
    ~AppFolder() {
        std::error_code ignored;
        fs::current_path(oldCwd_, ignored);
        for (const auto& [name, value] : saved_) {
            if (value.first) ::setenv(name.c_str(), value.second.c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::string Ini() const { return path_ + "/KELM.INI"; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string p = *this / name;
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // The COMTRADE fixture r1999 (three channels) as name.cfg/.dat/.hdr in the folder.
    std::string CopyRecording(const std::string& name = "r1999") const {
        fs::create_directories(fs::path(*this / name).parent_path());
        for (const char* ext : {".cfg", ".dat", ".hdr"})
            fs::copy_file(Fixture(std::string("comtrade/r1999") + ext), *this / (name + ext),
                          fs::copy_options::overwrite_existing);
        return *this / (name + ".cfg");
    }

private:
    void Save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, std::make_pair(old != nullptr, old ? std::string(old) : std::string()));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::string path_;
    std::string oldCwd_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// The main frame with the application's own templates, made the frame services for the test.
class AppFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackObject::ResetNameMemoryForTests();
        ASSERT_TRUE(frame.OnCreate());
        SetFrameServices(&frame);
        host.frame = &frame;
    }
    void TearDown() override {
        frame.OnWindowCloseAll();
        SetFrameServices(nullptr);
    }

    AppFolder folder;
    ScriptedEnvironment env;
    HeadlessAppHost host;
    CKelm32App app{host};
    CMainFrame frame{&app, host};
};

}  // namespace app_test
