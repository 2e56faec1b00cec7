// The page scripts as the back ends get them: slots filled, glue chosen by the
// registered facilities, the keys the history script acts on, and every script
// valid JavaScript for node.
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
constexpr char kReceiver[] = "nativeReceiver";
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
  const std::string forwarder = forwarder_script(kHandler, kReceiver);
  EXPECT_THAT(forwarder, HasSubstr("\n  const handler = " + std::string(kHandler) + ";\n"));
  EXPECT_THAT(forwarder,
              HasSubstr("handler.postMessage(\n    { name, kind, payload, ticket, inString, "
                        "origin: location.origin, href: location.href, key: key ?? '' })"));
  std::vector<std::string> scripts = page_glue_scripts(kAllFacilities, kOrigins);
  scripts.push_back(forwarder);
  scripts.push_back(page_helper_script());
  scripts.push_back(history_keys_script());
  scripts.push_back(print_glue_script());
  scripts.push_back(print_relay_script(kHandler));
  for (const std::string& script : scripts) {
    EXPECT_THAT(script, Not(HasSubstr("{{"))) << script;
    // The files' leading comments are for their readers, not for the page.
    EXPECT_THAT(script, Not(StartsWith("//"))) << script;
  }
}

// The glue hands a link to the launcher only for the schemes that may leave
// the app, in the form each compares: URL protocols, address prefixes.
TEST(PageScriptsTest, GlueGetsTheExternalSchemesFromTheOneList) {
  const std::vector<std::string> scripts =
      page_glue_scripts({Facility::kShell, Facility::kOpener}, kOrigins);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_THAT(scripts[0],
              HasSubstr(R"(const prefixes = ["http://","https://","mailto:","tel:"];)"));
  EXPECT_THAT(scripts[1], HasSubstr(R"(const protocols = ["http:","https:","mailto:","tel:"];)"));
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

// Runs node with `program` and `args`; what it printed, or why it failed.
std::string run_node(const char* program, std::vector<std::string> args) {
  g_autofree gchar* node = g_find_program_in_path("node");
  if (!node) return "node is not installed (scripts/install-deps.sh installs nodejs)";
  args.insert(args.begin(), {node, "-e", program});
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

// Runs node with `program`, given the forwarder and the page helper as its two files.
std::string run_with_forwarder_and_helper(const char* program) {
  testing::TempDir dir;
  const std::string forwarder = dir / "forwarder.js", helper = dir / "helper.js";
  testing::write_file(forwarder, forwarder_script(kHandler, kReceiver));
  testing::write_file(helper, page_helper_script());
  return run_node(program, {forwarder, helper});
}

// Compiles each script with node as a classic script, without running it, and
// returns one line per script that does not parse: "<name>: <error>".
std::string node_parse_errors(const std::vector<std::pair<std::string, std::string>>& scripts) {
  testing::TempDir dir;
  if (dir.path().empty()) return "no temporary directory";
  constexpr char kCompile[] =
      "const fs = require('fs'), vm = require('vm');"
      "for (const file of process.argv.slice(1)) {"
      "  try { new vm.Script(fs.readFileSync(file, 'utf8')); }"
      "  catch (e) { console.log(require('path').basename(file, '.js') + ': ' + e.message); } }";
  std::vector<std::string> files;
  for (const auto& [name, text] : scripts) {
    files.push_back(dir / (name + ".js"));
    testing::write_file(files.back(), text);
  }
  return run_node(kCompile, files);
}

TEST(PageScriptsTest, EveryScriptParses) {
  std::vector<std::pair<std::string, std::string>> scripts = {
      // Must be refused, or the check proves nothing.
      {"broken", "(() => {\n"},
      {"page_helper", page_helper_script()},
      {"forwarder", forwarder_script(kHandler, kReceiver)},
      {"print_glue", print_glue_script()},
      {"print_relay", print_relay_script(kHandler)},
  };
  const std::vector<std::string> glue = page_glue_scripts(kAllFacilities, kOrigins);
  for (std::size_t i = 0; i < glue.size(); ++i)
    scripts.emplace_back("glue" + std::to_string(i), glue[i]);
  scripts.emplace_back("history_keys", history_keys_script());
  EXPECT_EQ(node_parse_errors(scripts), "broken: Unexpected end of input\n");
}

TEST(PageScriptsTest, HistoryKeysStepOnlyForTheirKeysWhenThePageLetsThem) {
  // The script in a stand-in window: each event goes to its capturing keydown
  // listener, then the page's verdict is set (the page's listeners run later),
  // then the timers run; prints the history steps each event made, or "-".
  constexpr char kRun[] = R"js(
    const listeners = [], timers = [], steps = [];
    globalThis.addEventListener = (type, listener, capture) => {
      if (type === "keydown" && capture === true) listeners.push(listener);
    };
    globalThis.setTimeout = (callback) => timers.push(callback);
    globalThis.history = { go: (step) => steps.push(step) };
    require("vm").runInThisContext(require("fs").readFileSync(process.argv[1], "utf8"));
    for (const row of JSON.parse(process.argv[2])) {
      const { cancelled = false, ...fields } = row;
      const event = { isTrusted: true, isComposing: false, altKey: false, ctrlKey: false,
                      metaKey: false, shiftKey: false, defaultPrevented: false, ...fields };
      listeners.forEach((listener) => listener(event));
      event.defaultPrevented = cancelled;
      while (timers.length) timers.shift()();
      console.log(steps.splice(0).join(",") || "-");
    }
  )js";
  struct Row {
    const char* event;
    const char* steps;
  };
  const Row rows[] = {
      {R"({"key": "ArrowLeft", "altKey": true})", "-1"},
      {R"({"key": "ArrowRight", "altKey": true})", "1"},
      {R"({"key": "BrowserBack"})", "-1"},
      {R"({"key": "BrowserForward"})", "1"},
      {R"({"key": "ArrowLeft", "altKey": true, "cancelled": true})", "-"},
      {R"({"key": "BrowserBack", "cancelled": true})", "-"},
      {R"({"key": "ArrowLeft", "altKey": true, "isTrusted": false})", "-"},
      {R"({"key": "ArrowLeft", "altKey": true, "isComposing": true})", "-"},
      {R"({"key": "ArrowLeft"})", "-"},
      {R"({"key": "ArrowLeft", "altKey": true, "shiftKey": true})", "-"},
      {R"({"key": "ArrowLeft", "altKey": true, "ctrlKey": true})", "-"},
      {R"({"key": "ArrowRight", "altKey": true, "metaKey": true})", "-"},
      {R"({"key": "ArrowUp", "altKey": true})", "-"},
      {R"({"key": "BrowserBack", "altKey": true})", "-"},
  };
  std::string events = "[", expected;
  for (const Row& row : rows) {
    events += (events.size() > 1 ? "," : "") + std::string(row.event);
    expected += std::string(row.steps) + "\n";
  }
  events += "]";
  testing::TempDir dir;
  const std::string script = dir / "history_keys.js";
  testing::write_file(script, history_keys_script());
  EXPECT_EQ(run_node(kRun, {script, events}), expected);
}

// The forwarder on a stand-in window, whose native side answers as the
// bridge does (a ticket for "upload", null for a part, a refusal where
// asked): one line per call, the messages it sent (kind and length; a part
// also the ticket it carries), the most sent at once without an answer, and
// the answer the page got.
TEST(PageScriptsTest, LongArgumentsGoInPartsThatKeepCharactersWhole) {
  constexpr char kRun[] = R"js(
    globalThis.window = new EventTarget();
    globalThis.location = { origin: 'http://localhost:3000', href: 'http://localhost:3000/' };
    globalThis.__ondrelWindowKey = 'key';
    let sent = [], waiting = 0, most = 0, refuse = null, joined = '';
    globalThis.nativeHandler = { postMessage: (message) => {
      sent.push(message.kind + ' ' + message.payload.length +
                (message.ticket ? ' @' + message.ticket : '') +
                (message.payload.isWellFormed() ? '' : ' broken'));
      if (message.key !== 'key' || message.origin !== location.origin) throw 'unstamped';
      most = Math.max(most, ++waiting);
      return new Promise((resolve) => setTimeout(() => {
        waiting--;
        if (message.kind === refuse) return resolve({ message: 'refused ' + message.kind });
        if (message.kind === 'upload') return resolve('7');
        joined += message.payload;
        resolve(message.kind === 'part' ? 'null' : JSON.stringify(joined.length));
      }, 1));
    } };
    require('vm').runInThisContext(require('fs').readFileSync(process.argv[1], 'utf8'));
    const mib = 1 << 20;
    const cases = [
      [null, 'x'.repeat(mib)],
      [null, 'a'.repeat(mib - 1) + '\u{1F600}' + 'b'.repeat(mib)],
      [null, 'x'.repeat(6 * mib)],
      ['upload', 'x'.repeat(mib + 1)],
      ['part', 'x'.repeat(3 * mib)],
    ];
    (async () => {
      for (const [id, [refused, payload]] of cases.entries()) {
        [sent, most, refuse, joined] = [[], 0, refused, ''];
        const answered = new Promise((resolve) => window.addEventListener(
          'ondrel-bridge:answer:' + id, (event) => resolve(event.detail), { once: true }));
        window.dispatchEvent(new CustomEvent('ondrel-bridge:call',
          { detail: JSON.stringify([id, 'save_local_file', 'json']) + '\n' + payload }));
        const detail = await answered;
        console.log(sent.join(', ') + ' | ' + most + ' | ' +
                    (joined === payload.slice(0, joined.length)) + ' ' + JSON.stringify(detail));
      }
    })();
  )js";
  testing::TempDir dir;
  const std::string forwarder = dir / "forwarder.js";
  testing::write_file(forwarder, forwarder_script(kHandler, kReceiver));
  const std::string part = "part 1048576 @7, ";
  EXPECT_EQ(run_node(kRun, {forwarder}),
            "json 1048576 | 1 | true \"1048576\"\n"
            "upload 4, part 1048575 @7, part 1048576 @7, end 2 @7 | 2 | true \"2097153\"\n"
            "upload 4, " +
                part + part + part + part + part +
                "end 1048576 @7 | 4 | true \"6291456\"\n"
                "upload 4 | 1 | true {\"message\":\"refused upload\"}\n"
                "upload 4, " +
                part + "part 1048576 @7 | 2 | true {\"message\":\"refused part\"}\n");
}

// The page helper and the forwarder on one stand-in window, whose native side
// joins an upload as the bridge does (parts in a string JSON-escaped) and
// answers with the joined text: whether it is the page's JSON text of the
// arguments, and the kinds of message sent (" marks parts in a string). A lone
// surrogate in the long string goes escaped in the JSON text, as it would
// written whole.
TEST(PageScriptsTest, ALongStringGoesBesideTheJsonTextAndIsEscapedWhereItBelongs) {
  constexpr char kRun[] = R"js(
    globalThis.window = new EventTarget();
    globalThis.location = { origin: 'http://localhost:3000', href: 'http://localhost:3000/' };
    globalThis.__ondrelWindowKey = 'key';
    // The native side as the bridge joins an upload: parts in a string escaped.
    let sent, joined;
    globalThis.nativeHandler = { postMessage: (message) => new Promise((resolve) => setTimeout(() => {
      if (message.kind === 'upload') return resolve('7');
      sent.push(message.kind + (message.inString ? '"' : ''));
      joined += message.inString ? JSON.stringify(message.payload).slice(1, -1) : message.payload;
      resolve(message.kind === 'part' ? 'null' : JSON.stringify(joined));
    }, 1)) };
    for (const file of process.argv.slice(1))
      require('vm').runInThisContext(require('fs').readFileSync(file, 'utf8'));
    const mib = 1 << 20;
    const long = 'a"b\\c\u0001\n\u2028\u007f한' + 'x'.repeat(mib - 10) + '\u{1F600}' + 'y'.repeat(mib);
    const cases = [
      ['short', { path: '/x', pad: 'a"\\' }],
      ['member', { base64Data: long, suggestedName: 5 }],
      ['nested, second left in', [1, { deep: [long] }, long + 'z']],
      ['whole', long],
      ['lone surrogate', { title: long + '\uD800' }],
      ['marker', { a: long, b: 'ondrel-bridge:long-string' }],
      ['toJSON', { data: { toJSON: () => long } }],
    ];
    (async () => {
      for (const [label, args] of cases) {
        [sent, joined] = [[], ''];
        const text = await window.__ONDREL__.invoke('save_local_file', args);
        const kinds = [...new Set(sent)].join(' ');
        console.log(label + ': ' + (text === JSON.stringify(args)) + ' ' + kinds);
      }
    })();
)js";
  EXPECT_EQ(run_with_forwarder_and_helper(kRun),
            "short: true json\n"
            "member: true part part\" end\n"
            "nested, second left in: true part part\" end\n"
            "whole: true part part\" end\n"
            "lone surrogate: true part end\n"
            "marker: true part end\n"
            "toJSON: true part part\" end\n");
}

// The forwarder and the page helper on one stand-in window, whose native side
// answers a large call with {ticket, shared: true} and hands the text to the
// receiver as the web-process extension does (the long string in parts, then
// the rest), before or after that answer: whether the page's invoke()
// resolved with the answer, and what the receiver answered.
TEST(PageScriptsTest, AnAnswerInSharedMemoryReachesThePageWhicheverComesFirst) {
  constexpr char kRun[] = R"js(
    globalThis.window = new EventTarget();
    globalThis.location = { origin: 'http://localhost:3000', href: 'http://localhost:3000/' };
    globalThis.__ondrelWindowKey = 'key';
    const text = JSON.stringify({ name: 'a "b".bin', size: 3, base64: 'QUJD'.repeat(5) + '+/==' });
    const [begin, end] = [text.indexOf('"base64":"') + 10, text.lastIndexOf('"')];
    const log = [];
    const hand = (...args) => log.push(nativeReceiver(...args));
    const handOver = ({ ticket, cut }) => {
      const [from, to] = cut ? [begin, end] : [0, text.length];
      for (let at = from; at < to; at += 7) hand(ticket, 'part', text.slice(at, Math.min(at + 7, to)));
      hand(ticket, 'end', text.slice(0, from), text.slice(to));
    };
    let mode;
    globalThis.nativeHandler = { postMessage: (message) => new Promise((resolve) => {
      const now = mode;
      if (now.first === 'text') handOver(now);
      setTimeout(() => {
        resolve({ ticket: now.ticket, shared: true });
        if (now.first === 'answer') setTimeout(() => handOver(now), 5);
      }, 1);
    }) };
    for (const file of process.argv.slice(1))
      require('vm').runInThisContext(require('fs').readFileSync(file, 'utf8'));
    const read = async (m) => {
      mode = m;
      const value = await window.__ONDREL__.invoke('read_local_file', {});
      return JSON.stringify(value) === text;
    };
    const counted = () => {
      const taken = log.filter((t) => t).length;
      const refused = log.length - taken;
      log.length = 0;
      return taken + ' taken, ' + refused + ' refused';
    };
    (async () => {
      handOver({ ticket: 7, cut: true });  // no call in flight: refused
      console.log('none in flight: ' + counted());
      for (const m of [{ ticket: 1, first: 'text', cut: true }, { ticket: 2, first: 'answer', cut: true },
                       { ticket: 3, first: 'text', cut: false }, { ticket: 4, first: 'answer', cut: false }])
        console.log(m.ticket + ' ' + (await read(m)) + ': ' + counted());
      // What was handed over for a ticket nobody claims is dropped once no call
      // is in flight, and never given to a later call under that ticket.
      const first = read({ ticket: 8, first: 'answer', cut: true });
      hand(9, 'part', 'stale');
      hand(9, 'end', '"', '"');
      await first;
      console.log('9 ' + (await read({ ticket: 9, first: 'answer', cut: true })) + ': ' + counted());
    })();
  )js";
  EXPECT_EQ(run_with_forwarder_and_helper(kRun),
            "none in flight: 0 taken, 5 refused\n"
            "1 true: 5 taken, 0 refused\n"
            "2 true: 5 taken, 0 refused\n"
            "3 true: 11 taken, 0 refused\n"
            "4 true: 11 taken, 0 refused\n"
            "9 true: 12 taken, 0 refused\n");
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
  testing::TempDir dir;
  const std::string relay = dir / "relay.js", glue = dir / "glue.js";
  testing::write_file(relay, print_relay_script(kHandler));
  testing::write_file(glue, print_glue_script());
  EXPECT_EQ(run_node(calls.c_str(), {relay, glue}),
            "start engine end printed\n"
            "start engine end refused\n"
            "print\n");
}

}  // namespace
}  // namespace ondrel::shell::bridge
