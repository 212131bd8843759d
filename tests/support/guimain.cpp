// Test entry for tests that need widgets: an offscreen screen of 640 x 480
// unless QT_QPA_PLATFORM says otherwise. (Every test program has a home and
// a runtime folder of its own: testenv.cpp.) The marks of the test windows'
// titles go to that runtime folder too: in the user's own folders a test's
// window would be taken for the user's running program, by the user's
// installer and by the tests of other test programs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <string>

#include "win/findwindow.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string marks = std::string(runtime) + "/marks";
    ::mkdir(marks.c_str(), 0700);
    win::SetWindowMarkBases(marks, marks);
  }
  std::string config;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) {
    // One file per process: tests run in parallel.
    config = QDir::tempPath().toStdString() + "/zvk_offscreen_640x480_" +
             std::to_string(QCoreApplication::applicationPid()) + ".json";
    QFile f(QString::fromStdString(config));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      f.write(R"({"screens":[{"name":"screen","x":0,"y":0,"width":640,"height":480,)"
              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
      f.close();
    }
    const std::string value = "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", value.c_str(), 1);
  }
  QApplication app(argc, argv);
  const int rc = RUN_ALL_TESTS();
  if (!config.empty()) QFile::remove(QString::fromStdString(config));
  return rc;
}
