// Program Manager's stand-in: serves the DDE service "ProgMan" for the
// installer and keeps its groups and items as the desktop's menu. Started by
// the installer when no server answers; ends by itself once idle.
#include <QCoreApplication>
#include <cstdlib>

#include "menus.h"
#include "server.h"
#include "win/dde.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // for the image readers of the icons
  progman::Groups groups(progman::MenuFolders::FromEnvironment());
  // How long it waits for a client before it ends; tests shorten it.
  const char* idle = std::getenv("LESSIGRAFO_PROGMAN_IDLE_MS");
  const int idleMs = idle && std::atoi(idle) > 0 ? std::atoi(idle) : 5000;
  const bool served = progman::Serve(
      win::DdeServicePath("ProgMan"), [&](const std::string& cmd) { groups.Execute(cmd); }, idleMs);
  return served ? 0 : 1;
}
