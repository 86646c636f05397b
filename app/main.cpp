// vorpapro: picks the front end (the window or the console), prepares Form1
// and runs the start-up.

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/run_window.h"
#include "app/session.h"
#include "frontend/console/console_host.h"
#include "startup/form_load.h"

namespace {

bool WantsConsole() {
  const char* ui = std::getenv("VORPA_UI");
  if (ui && std::string(ui) == "console") return true;
  if (ui && std::string(ui) == "gui") return false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(display && *display) && !(wayland && *wayland);
}

int RunConsole(const std::vector<std::string>& paths) {
  vorpa::ConsoleHost host(std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
  if (paths.empty()) {
    host.PrintUsage();
    return 0;
  }
  vorpa::Session session(host);
  return vorpa::Form_Load(session.form, paths).status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> paths(argv + 1, argv + argc);
  try {
    if (WantsConsole()) return RunConsole(paths);
    return vorpa::RunWindow(argc, argv, paths);
  } catch (const std::exception& error) {
    std::cerr << "vorpapro: " << error.what() << std::endl;
    return 2;
  }
}
