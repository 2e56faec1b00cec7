#include "app/startup.h"

int main(int argc, char** argv) { return ondrel::app::start(argc, argv); }
