// Which front end ties the program into the desktop: the window does at
// Form_Load, the console never does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "startup/form_load.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;

TEST(DesktopAtStart, OnlyTheWindowRegistersTheAssociation) {
  for (const bool window : {false, true}) {
    testing::TempFolder home;
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    testing::TestForm t;
    t.form.PlacesOnDesktop = window;
    EXPECT_TRUE(Form_Load(t.form, {}).interactive);
    EXPECT_EQ(fs::exists(home / "data/applications/vorpapro.desktop"), window);
    EXPECT_EQ(fs::exists(home / "config/mimeapps.list"), window);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace vorpa
