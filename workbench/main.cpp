// The workbench's entry: the platform's start-up, then the entry sequence.
#include <QApplication>

#include "uprinc.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return zvk::RunWorkbench();
}
