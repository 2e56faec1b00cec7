// The page scripts as the back ends get them: slots filled, glue chosen by the
// registered facilities, and every script valid JavaScript for node.
#include "shell/bridge/scripts/page_scripts.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/json_writer.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::shell::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kHandler[] = "globalThis.nativeHandler";
const std::vector<Facility> kAllFacilities = {Facility::kShell, Facility::kDialogs,
                                              Facility::kFileSystem, Facility::kOpener};
// Quotes, a backslash, a closing script tag and a line separator must all stay
// inside the string literal the origin becomes.
const std::vector<std::string> kOrigins = {"http://localhost:3000",
                                           "https://x.test\"]; alert(1); [\"\\</script>\u2028"};

// What each piece of glue calls, to tell them apart.
constexpr char kShellCall[] = "\"shell:open\"";
constexpr char kDialogCall[] = "\"dialog:message\"";
constexpr char kOpenerCall[] = "\"opener:open_url\"";

TEST(PageScriptsTest, TheForwarderSendsThroughTheGivenHandlerAndNoSlotIsLeft) {
  const std::string forwarder = forwarder_script(kHandler);
  EXPECT_THAT(forwarder, HasSubstr("\n  const handler = " + std::string(kHandler) + ";\n"));
  EXPECT_THAT(forwarder, HasSubstr("handler.postMessage({ name, kind, payload, origin: "
                                   "location.origin, href: location.href, key: key ?? '' })"));
  std::vector<std::string> scripts = page_glue_scripts(kAllFacilities, kOrigins);
  scripts.push_back(forwarder);
  scripts.push_back(page_helper_script());
  scripts.push_back(print_glue_script());
  scripts.push_back(print_relay_script(kHandler));
  for (const std::string& script : scripts) {
    EXPECT_THAT(script, Not(HasSubstr("{{"))) << script;
    // The files' leading comments are for their readers, not for the page.
    EXPECT_THAT(script, Not(StartsWith("//"))) << script;
  }
}

TEST(PageScriptsTest, GlueFollowsTheRegisteredFacilitiesInAFixedOrder) {
  struct Row {
    std::vector<Facility> facilities;
    std::vector<const char*> calls;
  };
  const Row rows[] = {
      {kAllFacilities, {kShellCall, kDialogCall, kOpenerCall}},
      {{Facility::kOpener, Facility::kShell}, {kShellCall, kOpenerCall}},
      {{Facility::kDialogs}, {kDialogCall}},
      {{Facility::kFileSystem}, {}},
      {{}, {}},
  };
  // Each in a block of its own, the origin check first, the origins written as
  // script string literals.
  const std::string opening = "{\nconst __ondrelGranted = window.opener === null && [" +
                              core::script_string_literal(kOrigins[0]) + "," +
                              core::script_string_literal(kOrigins[1]) + "].some(";
  for (const Row& row : rows) {
    const std::vector<std::string> scripts = page_glue_scripts(row.facilities, kOrigins);
    ASSERT_EQ(scripts.size(), row.calls.size());
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      EXPECT_THAT(scripts[i], HasSubstr(row.calls[i]));
      EXPECT_THAT(scripts[i], StartsWith(opening));
      EXPECT_EQ(scripts[i].back(), '}');
    }
  }
}

// Runs node with `program` (a script given with -e) on the scripts, each
// written to a file named after it; returns what it printed, or why it failed.
std::string run_node(const char* program,
                     const std::vector<std::pair<std::string, std::string>>& scripts) {
  g_autofree gchar* node = g_find_program_in_path("node");
  if (!node) return "node is not installed (scripts/install-deps.sh installs nodejs)";
  testing::TempDir dir;
  if (dir.path().empty()) return "no temporary directory";
  std::vector<std::string> args = {node, "-e", program};
  for (const auto& [name, text] : scripts) {
    args.push_back(dir / (name + ".js"));
    testing::write_file(args.back(), text);
  }
  std::vector<gchar*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  g_autofree gchar* out = nullptr;
  g_autofree gchar* err = nullptr;
  gint status = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                    &status, &error))
    return error->message;
  if (!g_spawn_check_wait_status(status, nullptr)) return std::string("node failed: ") + err;
  return out;
}

// Compiles each script with node as a classic script, without running it, and
// returns one line per script that does not parse: "<name>: <error>".
std::string node_parse_errors(const std::vector<std::pair<std::string, std::string>>& scripts) {
  return run_node(
      "const fs = require('fs'), vm = require('vm');"
      "for (const file of process.argv.slice(1)) {"
      "  try { new vm.Script(fs.readFileSync(file, 'utf8')); }"
      "  catch (e) { console.log(require('path').basename(file, '.js') + ': ' + e.message); } }",
      scripts);
}

TEST(PageScriptsTest, EveryScriptParses) {
  std::vector<std::pair<std::string, std::string>> scripts = {
      // Must be refused, or the check proves nothing.
      {"broken", "(() => {\n"},
      {"page_helper", page_helper_script()},
      {"forwarder", forwarder_script(kHandler)},
      {"print_glue", print_glue_script()},
      {"print_relay", print_relay_script(kHandler)},
  };
  const std::vector<std::string> glue = page_glue_scripts(kAllFacilities, kOrigins);
  for (std::size_t i = 0; i < glue.size(); ++i)
    scripts.emplace_back("glue" + std::to_string(i), glue[i]);
  EXPECT_EQ(node_parse_errors(scripts), "broken: Unexpected end of input\n");
}

// The relay (its own world) and the glue (the page's) on one stand-in window,
// whose engine print() is `engine`: the steps the native side gets, in order
// with the engine's print, one line per call.
TEST(PageScriptsTest, PrintTellsTheNativeSideWhenEachCallStartsAndEnds) {
  const std::string calls =
      "const log = [];"
      "globalThis.window = new EventTarget();"
      "globalThis.nativeHandler = { postMessage: (step) => log.push(step) };"
      "let engine = () => 'printed';"
      "window.print = function () { log.push(this === window ? 'engine' : 'engine on ' + this);"
      "  return engine(); };"
      "for (const file of process.argv.slice(1))"
      "  require('vm').runInThisContext(require('fs').readFileSync(file, 'utf8'));"
      "const call = () => { try { log.push(window.print()); } catch (e) { log.push(e); }"
      "  console.log(log.splice(0).join(' ')); };"
      "call();"
      "engine = () => { throw 'refused'; };"
      "call();"
      "console.log(window.print.name);";
  EXPECT_EQ(run_node(calls.c_str(),
                     {{"relay", print_relay_script(kHandler)}, {"glue", print_glue_script()}}),
            "start engine end printed\n"
            "start engine end refused\n"
            "print\n");
}

}  // namespace
}  // namespace ondrel::shell::bridge
