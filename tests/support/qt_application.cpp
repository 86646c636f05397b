#include "tests/support/qt_application.h"

#include <gtest/gtest.h>

namespace vorpa::testing {
namespace {

QApplication* application = nullptr;

// Qt must be shut down before the program's static objects go.
class ApplicationEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    delete application;
    application = nullptr;
  }
};

[[maybe_unused]] const auto* const kApplicationEnd =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

}  // namespace

QApplication& Application() {
  if (application == nullptr) {
    // No display is needed, whatever the environment says about one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vorpa_test";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
  }
  return *application;
}

}  // namespace vorpa::testing
