#include <csignal>

#include "app/startup.h"

int main(int argc, char** argv) {
  // A file-size limit must fail a save with an error, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return ondrel::app::start(argc, argv);
}
