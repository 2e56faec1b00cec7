#pragma once

namespace ondrel::app {

// The process entry: builds the application and runs it until it ends.
// Returns the process status.
int start(int argc, char** argv);

}  // namespace ondrel::app
