#include "shell/gtk/accelerator_gtk.h"

namespace ondrel::shell::gtk {
namespace {

std::string key_name(char key) {
  if (key == '+') return "plus";
  if (key == '-') return "minus";
  return std::string(1, key);  // letters are lower case already; digits as they are
}

}  // namespace

std::vector<std::string> gtk_accelerators(const common::Accelerator& accel) {
  std::string mods;
  if (accel.primary) mods += "<Primary>";
  if (accel.alt) mods += "<Alt>";
  if (accel.shift) mods += "<Shift>";

  std::vector<std::string> names{mods + key_name(accel.key)};
  if (accel.key == '+') {
    // "+" is Shift+= on common layouts; browsers also take "=" alone.
    if (!accel.shift) names.push_back(mods + "<Shift>equal");
    names.push_back(mods + "equal");
    names.push_back(mods + "KP_Add");
  } else if (accel.key == '-') {
    names.push_back(mods + "KP_Subtract");
  } else if (accel.key >= '0' && accel.key <= '9') {
    names.push_back(mods + "KP_" + accel.key);
  }
  return names;
}

}  // namespace ondrel::shell::gtk
