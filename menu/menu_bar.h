#pragma once

#include "shell/api/menu_model.h"

namespace ondrel::menu {

// The application's menu bar: "파일", "편집", "보기", "윈도우", "도움말".
// Command items report identifiers such as "file:save" to the menu listener;
// the rest are role items the platform carries out itself.
shell::MenuBar build_menu_bar();

}  // namespace ondrel::menu
