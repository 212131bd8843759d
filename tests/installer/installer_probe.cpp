// A program that the installer tests start, several at once and each with an
// environment of its own, to see what separate programs of one user see of
// each other's windows:
//   installer_probe RUN TMP mark TITLE    marks a window TITLE, says "ready",
//                                         keeps it until its input ends
//   installer_probe RUN TMP find TITLE    says "found" or "none"
//   installer_probe RUN TMP installer MS  says "ready", waits until its input
//                                         ends, then runs the installer's
//                                         entry block: says "window" when the
//                                         window opens (and keeps it MS ms),
//                                         or the text of each message box
//   installer_probe RUN TMP progman FOLDER
//                                         sends the install sequence for
//                                         FOLDER as the installer does (its
//                                         own conversation, the server
//                                         started when none answers), says
//                                         "sent"
// RUN and TMP stand for /run/user and /tmp.
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "rtl/system.h"
#include "setup.h"
#include "unit1.h"
#include "vcl/dialogs.h"
#include "win/dde.h"
#include "win/findwindow.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Blocks until standard input ends.
void AwaitEndOfInput() {
  char c;
  while (::read(0, &c, 1) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: installer_probe RUN TMP mark|find|installer|progman ARG\n");
    return 2;
  }
  win::SetWindowMarkBases(argv[1], argv[2]);
  const std::string mode = argv[3], arg = argv[4];
  if (mode == "mark") {
    auto mark = win::MarkWindow(arg);
    Say(mark ? "ready" : "no mark");
    AwaitEndOfInput();
    return 0;
  }
  if (mode == "find") {
    Say(win::FindWindow(nullptr, arg) ? "found" : "none");
    return 0;
  }
  if (mode == "progman") {
    win::TDdeClientConv conv;
    conv.DdeService = "ProgMan";
    inst::SendInstallSequence(conv, arg);
    Say("sent");
    return 0;
  }
  if (mode != "installer") return 2;
  QApplication app(argc, argv);
  vcl::SetDialogInterceptor([](const vcl::DialogRequest& r) {
    Say("message: " + r.text);
    return vcl::DialogAnswer{vcl::IDOK, {}};
  });
  Say("ready");
  AwaitEndOfInput();
  // Runs once the message loop does, that is once the window has opened.
  const int hold = std::stoi(arg);
  QTimer::singleShot(0, [hold] {
    Say("window");
    QTimer::singleShot(hold, [] { QCoreApplication::quit(); });
  });
  return inst::RunInstaller();
}
