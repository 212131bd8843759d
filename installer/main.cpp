// The installer's entry: the platform's start-up, then the entry block.
#include <QApplication>

#include "unit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return inst::RunInstaller();
}
