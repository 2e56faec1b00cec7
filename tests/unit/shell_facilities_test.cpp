/*
 * Tests the facility dispatcher through a fixture that gives it a fake app, a config whose
 * permission set is built from per-test application directories, and one window "main" showing
 * kPage. Each call wraps a command in a CommandCall whose reply lands in a RecordingSink,
 * dispatches it and returns the answer, so tests compare ok and payload directly. The tests cover
 * the permission check, routing between facility operations and the application's own handler, app
 * identity, scoped file access, line readers held as resources, URL opening, events, dialogs and
 * path helpers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "config/permissions.h"
#include "shell/facilities/call_routing.h"
#include "shell/facilities/dispatcher.h"
#include "shell/facilities/path_operations.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::shell::facilities {
namespace {

using testing::FakeApp;
using testing::TempDir;

// One reply as the page would see it: whether it resolved, and the JSON text or error message it
// carried.
struct Answer {
  bool ok = false;
  std::string payload;
};

// Stores the delivered reply into an optional owned by the caller; it keeps only a reference, and
// call() reads that optional right after dispatch returns.
class RecordingSink : public ReplySink {
 public:
  explicit RecordingSink(std::optional<Answer>& out) : out_(out) {}
  void deliver(bool ok, std::string payload) override { out_ = Answer{ok, std::move(payload)}; }

 private:
  std::optional<Answer>& out_;
};

constexpr char kPage[] = "http://localhost:3000/dashboard";

class Facilities : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    // data/id appears twice in the list; only the paths created below exist on disk, so every
    // other directory stays absent until a test makes it.
    dirs = {tmp / "config/id", tmp / "data/id", tmp / "data/id", tmp / "cache/id",
            tmp / "state/id/logs"};
    // Parents are listed before children because mkdir is not recursive; of the application
    // directories only data/id is created, so fs:mkdir on the cache directory still has something
    // to create.
    for (const char* dir : {"config", "data", "data/id", "cache", "home"})
      ASSERT_EQ(::mkdir((tmp / dir).c_str(), 0700), 0);
    config.product_name = "Ondrel";
    config.identifier = "app.example.Id";
    config.package = {"Ondrel", {0, 1, 0}};
    config.directories = dirs;
    // The permission set is built from the same directories, which is what scopes the fs:* calls
    // to them.
    config.permissions = config::make_permission_set(dirs);
    // The config is filled in before the dispatcher is built;
    // ResolvesTheUserDirectoriesTheBackEndGave changes config afterwards and expects the
    // dispatcher to see the change.
    dispatcher = std::make_unique<FacilityDispatcher>(app, config);
    add_common_operations(*dispatcher);
    // call() defaults to this label and URL, so calls from any other window or address must name
    // them.
    app.add_window("main", kPage);
  }

  Answer call(std::string name, std::string args = "{}", std::string label = "main",
              std::string url = kPage) {
    // Stays empty until the sink delivers; the dispatch is expected to answer before it returns.
    std::optional<Answer> answer;
    CommandCall c{std::move(name), std::move(args), std::move(label), std::move(url),
                  Reply(std::make_shared<RecordingSink>(answer))};
    dispatcher->dispatch(std::move(c));
    EXPECT_TRUE(answer.has_value());
    // A missing answer becomes a failed Answer instead of throwing, so the rest of the test still
    // reports.
    return answer.value_or(Answer{false, "<no answer>"});
  }

  // Builds {"key":"value"} by plain concatenation, inserting value as it stands with no JSON
  // escaping.
  static std::string arg(std::string_view key, const std::string& value) {
    return "{\"" + std::string(key) + "\":\"" + value + "\"}";
  }

  TempDir tmp;
  AppDirectories dirs;
  Config config;
  FakeApp app;
  std::unique_ptr<FacilityDispatcher> dispatcher;
};

TEST_F(Facilities, ChecksThePermissionSetBeforeAnything) {
  auto refused = call("window:set_title", R"({"title":"x"})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.payload,
            "window:set_title not allowed on window \"main\", URL: " + std::string(kPage));
  EXPECT_FALSE(call("app:name", "{}", "other").ok);
  EXPECT_FALSE(call("app:name", "{}", "main", "http://127.0.0.1:3000/").ok);
  EXPECT_FALSE(call("fs:write_file", arg("path", dirs.data + "/x")).ok);
  EXPECT_FALSE(call("shell:execute", "{}").ok);
  // Allowed, but with no operation behind it in this dispatcher.
  auto missing = call("window:is_maximized");
  // Passing the check is not enough: with no operation registered the answer is the same not-found
  // text the router gives.
  EXPECT_EQ(missing.payload, "Command window:is_maximized not found");
}

// Only operations of the facilities meet the permission check; every other
// name, colon or not, is the application's to take or to leave unknown.
TEST_F(Facilities, RoutesOnlyFacilityOperationsToThePermissionCheck) {
  std::vector<std::string> handled;
  // The application's handler records every name it is offered, takes only take_pending_file and
  // declines the rest by returning false.
  const CommandHandler handler = [&handled](App&, CommandCall& c) {
    handled.push_back(c.name);
    if (c.name != "take_pending_file") return false;
    c.reply.resolve("null");
    return true;
  };
  const std::string refused = " not allowed on window \"main\", URL: " + std::string(kPage);
  // Unknown names end as not found once the handler declines, even with a facility prefix such as
  // app: or window:; registered operations are answered or refused by the dispatcher.
  const std::pair<std::string, std::string> cases[] = {
      {"file:save", "Command file:save not found"},
      {"open_external:x", "Command open_external:x not found"},
      {"nothing:here", "Command nothing:here not found"},
      {"app:no_such_operation", "Command app:no_such_operation not found"},
      {"window:", "Command window: not found"},
      {":", "Command : not found"},
      {"take_pending_file", "null"},
      {"app:name", "\"Ondrel\""},
      {"window:set_title", "window:set_title" + refused},
      {"fs:write_file", "fs:write_file" + refused},
      {"shell:execute", "shell:execute" + refused},
  };
  for (const auto& [name, expected] : cases) {
    std::optional<Answer> answer;
    route_page_call(
        app, *dispatcher, handler,
        CommandCall{name, "{}", "main", kPage, Reply(std::make_shared<RecordingSink>(answer))});
    ASSERT_TRUE(answer.has_value()) << name;
    EXPECT_EQ(answer->payload, expected) << name;
  }
  // Only names without a registered operation reach the handler; app:name and the three refused
  // operations never do.
  EXPECT_EQ(handled, (std::vector<std::string>{"file:save", "open_external:x", "nothing:here",
                                               "app:no_such_operation", "window:", ":",
                                               "take_pending_file"}));
}

TEST_F(Facilities, AnswersTheApplicationsIdentity) {
  // app:version answers config.package's {0, 1, 0} as "0.1.0", and a bundle type with no value
  // answers null.
  const std::pair<std::string, std::string> cases[] = {
      {"app:name", "\"Ondrel\""},
      {"app:version", "\"0.1.0\""},
      {"app:identifier", "\"app.example.Id\""},
      {"app:shell_version", "\"0.1.0\""},
      {"app:bundle_type", "null"},
  };
  for (const auto& [name, json] : cases) {
    auto answer = call(name);
    EXPECT_TRUE(answer.ok) << name;
    EXPECT_EQ(answer.payload, json) << name;
  }
  // A permitted operation that this platform does not provide answers a worded failure, not
  // not-found.
  auto unsupported = call("app:register_listener", R"({"event":"back"})");
  EXPECT_FALSE(unsupported.ok);
  EXPECT_EQ(unsupported.payload, "app:register_listener is not supported on this platform");
}

TEST_F(Facilities, ReadsOnlyInsideTheApplicationDirectories) {
  testing::write_file(dirs.data + "/doc.bin", std::string("\x00\x01hi", 4));
  testing::write_file(tmp / "home/secret.txt", "secret");
  auto inside = call("fs:read_file", arg("path", dirs.data + "/doc.bin"));
  EXPECT_TRUE(inside.ok) << inside.payload;
  EXPECT_EQ(inside.payload, "\"AAFoaQ==\"");
  EXPECT_EQ(call("fs:read_text_file", arg("path", dirs.data + "/doc.bin")).payload,
            "\"\\u0000\\u0001hi\"");
  // These are refused: a file outside the scopes, a ../ escape from inside, a sibling whose name
  // only starts with the data path, and a relative path.
  for (const std::string& path : {tmp / "home/secret.txt", dirs.data + "/../../home/secret.txt",
                                  dirs.data + "-other/x", std::string("data/id/doc.bin")}) {
    auto refused = call("fs:read_file", arg("path", path));
    EXPECT_FALSE(refused.ok) << path;
    EXPECT_TRUE(refused.payload.starts_with("fs:read_file not allowed on path")) << refused.payload;
  }
  // fs:exists answers true or false inside the scope but fails outside it, so it gives no answer
  // about files elsewhere.
  EXPECT_EQ(call("fs:exists", arg("path", dirs.data + "/doc.bin")).payload, "true");
  EXPECT_EQ(call("fs:exists", arg("path", dirs.data + "/none")).payload, "false");
  EXPECT_FALSE(call("fs:exists", arg("path", tmp / "home/secret.txt")).ok);
  EXPECT_FALSE(call("fs:read_file", arg("path", dirs.data + "/none")).ok);
}

TEST_F(Facilities, CreatesAndListsDirectories) {
  // Nested creation fails while the parent is missing and succeeds with recursive set to true.
  EXPECT_TRUE(call("fs:mkdir", arg("path", dirs.cache)).ok);
  EXPECT_FALSE(call("fs:mkdir", arg("path", dirs.cache + "/a/b")).ok);  // parent missing
  EXPECT_TRUE(call("fs:mkdir", R"({"path":")" + dirs.cache + R"(/a/b","recursive":true})").ok);
  EXPECT_FALSE(call("fs:mkdir", arg("path", tmp / "home/new")).ok);
  EXPECT_FALSE(call("fs:mkdir", arg("path", dirs.cache + "/../escape")).ok);
  struct stat info {};
  // The refused mkdirs must leave nothing behind, and stat checks that on disk.
  EXPECT_EQ(::stat((tmp / "home/new").c_str(), &info), -1);
  EXPECT_EQ(::stat((tmp / "cache/escape").c_str(), &info), -1);
  testing::write_file(dirs.cache + "/f.txt", "x");
  // Each entry reports its name and its kind as three flags.
  EXPECT_EQ(call("fs:read_dir", arg("path", dirs.cache)).payload,
            R"([{"name":"a","isDirectory":true,"isFile":false,"isSymlink":false},)"
            R"({"name":"f.txt","isDirectory":false,"isFile":true,"isSymlink":false}])");
}

TEST_F(Facilities, ReadsLinesThroughAResource) {
  testing::write_file(dirs.data + "/lines.txt", "one\r\ntwo\n\nlast");
  // The reader is answered as a resource id; each next call then yields one line, where both \r\n
  // and \n end a line, the empty line is kept and the last line needs no line end.
  auto rid = call("fs:read_text_file_lines", arg("path", dirs.data + "/lines.txt"));
  ASSERT_TRUE(rid.ok) << rid.payload;
  const std::string next = R"({"rid":)" + rid.payload + "}";
  for (const char* line : {"\"one\"", "\"two\"", "\"\"", "\"last\""})
    EXPECT_EQ(call("fs:read_text_file_lines_next", next).payload,
              std::string(R"({"line":)") + line + R"(,"done":false})");
  // After the last line comes one answer with done true and a null line.
  EXPECT_EQ(call("fs:read_text_file_lines_next", next).payload, R"({"line":null,"done":true})");
  // The end released the reader.
  EXPECT_FALSE(call("fs:read_text_file_lines_next", next).ok);
  // So closing it explicitly also fails, while a reader not yet at its end closes normally.
  EXPECT_FALSE(call("resources:close", next).ok);
  auto other = call("fs:read_text_file_lines", arg("path", dirs.data + "/lines.txt"));
  EXPECT_TRUE(call("resources:close", R"({"rid":)" + other.payload + "}").ok);
}

TEST_F(Facilities, ReadsLinesLongerThanOneRead) {
  const std::string longer(200'000, 'x');  // several reads of the file's bytes
  // The first line ends in \r\n and the second has no line end and one extra character, so the
  // line end and the tail at end of file are both checked across read boundaries.
  testing::write_file(dirs.data + "/long.txt", longer + "\r\n" + longer + "y");
  auto rid = call("fs:read_text_file_lines", arg("path", dirs.data + "/long.txt"));
  ASSERT_TRUE(rid.ok) << rid.payload;
  const std::string next = R"({"rid":)" + rid.payload + "}";
  EXPECT_EQ(call("fs:read_text_file_lines_next", next).payload,
            R"({"line":")" + longer + R"(","done":false})");
  EXPECT_EQ(call("fs:read_text_file_lines_next", next).payload,
            R"({"line":")" + longer + R"(y","done":false})");
  EXPECT_EQ(call("fs:read_text_file_lines_next", next).payload, R"({"line":null,"done":true})");
}

TEST_F(Facilities, ANewDocumentReleasesWhatThePageHeld) {
  testing::write_file(dirs.data + "/lines.txt", "one\n");
  auto rid = call("fs:read_text_file_lines", arg("path", dirs.data + "/lines.txt"));
  ASSERT_TRUE(rid.ok);
  ASSERT_TRUE(call("event:listen", arg("event", "saved")).ok);
  // A page change in another window leaves main's reader alive.
  dispatcher->page_changed("other");
  EXPECT_TRUE(call("fs:read_text_file_lines_next", R"({"rid":)" + rid.payload + "}").ok);
  // A page change in main drops main's readers and its event listeners.
  dispatcher->page_changed("main");
  EXPECT_EQ(call("fs:read_text_file_lines_next", R"({"rid":)" + rid.payload + "}").payload,
            "no line reader with id " + rid.payload);
  EXPECT_TRUE(call("event:emit", arg("event", "saved")).ok);
  // The listen made before the change no longer delivers, so the emit adds no script to main.
  EXPECT_TRUE(app.windows["main"]->scripts.empty());
}

TEST_F(Facilities, OpensOnlyAdmittedAddresses) {
  // mailto, tel, http and https are opened; ftp, file and javascript are refused.
  for (const char* url :
       {"mailto:a@example.org", "tel:+8210", "http://example.org", "https://example.org/x"})
    EXPECT_TRUE(call("opener:open_url", arg("url", url)).ok) << url;
  for (const char* url : {"ftp://example.org", "file:///etc/passwd", "javascript:x"})
    EXPECT_FALSE(call("opener:open_url", arg("url", url)).ok) << url;
  EXPECT_TRUE(call("shell:open", arg("path", "https://example.org")).ok);
  // shell:open takes only URLs: a plain path or a file URL to a program is refused.
  EXPECT_FALSE(call("shell:open", arg("path", "/usr/bin/xterm")).ok);
  EXPECT_FALSE(call("shell:open", arg("path", "file:///usr/bin/xterm")).ok);
  // Only the admitted addresses reached the opener, in call order.
  EXPECT_EQ(app.opener_.urls,
            (std::vector<std::string>{"mailto:a@example.org", "tel:+8210", "http://example.org",
                                      "https://example.org/x", "https://example.org"}));
  // The opener's failure text comes back as the payload unchanged.
  app.opener_.error = "Launcher xdg-open failed with exit status: 3";
  EXPECT_EQ(call("opener:open_url", arg("url", "https://x.example")).payload, app.opener_.error);
}

TEST_F(Facilities, DeliversEventsToListeningWindowsOnly) {
  // Emitting with no listener succeeds and runs no script in the window.
  EXPECT_TRUE(call("event:emit", R"({"event":"saved","payload":{"n":1}})").ok);
  EXPECT_TRUE(app.windows["main"]->scripts.empty());
  auto id = call("event:listen", arg("event", "saved"));
  ASSERT_TRUE(id.ok);
  EXPECT_TRUE(call("event:emit", R"({"event":"saved","payload":{"n": 1, "s":"</x>"}})").ok);
  // The payload is written out again in compact form (the space after the colon is gone) and
  // becomes the detail of a CustomEvent.
  EXPECT_EQ(
      app.windows["main"]->scripts,
      std::vector<std::string>{
          R"(window.dispatchEvent(new CustomEvent("saved", {detail: {"n":1,"s":"</x>"}}));)"});
  // emit_to a different window does not reach main.
  EXPECT_TRUE(call("event:emit_to", R"({"target":"other","event":"saved"})").ok);
  EXPECT_EQ(app.windows["main"]->scripts.size(), 1u);
  EXPECT_TRUE(call("event:unlisten", R"({"event":"saved","id":)" + id.payload + "}").ok);
  // Removing an id that was already removed fails.
  EXPECT_FALSE(call("event:unlisten", R"({"event":"saved","id":)" + id.payload + "}").ok);
  EXPECT_FALSE(call("event:listen", arg("event", "bad name\");x(")).ok);
}

TEST_F(Facilities, FileDialogsAnswerThePathOrNull) {
  // The fake dialog answers from this queue; dialog:open takes its one path.
  app.dialogs_.answers.push_back({DialogAnswer::Kind::kPath, "/home/u/a.hwp"});
  auto chosen = call("dialog:open", R"({"filters":[{"name":"한글","extensions":["hwp","hwpx"]}]})");
  EXPECT_EQ(chosen.payload, "\"/home/u/a.hwp\"");
  ASSERT_EQ(app.dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(app.dialogs_.open_requests[0].filters[0].extensions,
            (std::vector<std::string>{"hwp", "hwpx"}));
  // With the queue used up, save expects null, and the suggested name still reaches the request.
  EXPECT_EQ(call("dialog:save", R"({"suggestedName":"a.hwp"})").payload, "null");
  EXPECT_EQ(app.dialogs_.save_requests.at(0).suggested_name, "a.hwp");
  // A filters value that is not an array is refused with a message naming the expected shape.
  EXPECT_EQ(call("dialog:open", R"({"filters":"hwp"})").payload,
            "invalid args `filters` for command `dialog:open`: expected an array of "
            "{\"name\": string, \"extensions\": [string]}");
}

TEST_F(Facilities, ResolvesTheUserDirectoriesTheBackEndGave) {
  // Home, config, data, local data, cache, runtime and temp, then the user
  // directories from desktop to public share; no templates.
  config.user_directories = {"/h",     "/c",     "/d",       "/ld",    "/k",
                             "/r",     "/t",     "/h/desk",  "/h/doc", "/h/down",
                             "/h/pic", "/h/vid", "/h/music", "/h/pub", std::nullopt};
  // Each name picks one position of user_directories, in the order given above.
  const std::pair<const char*, const char*> cases[] = {
      {"home", "/h"},          {"config", "/c"},       {"data", "/d"},
      {"localData", "/ld"},    {"cache", "/k"},        {"runtime", "/r"},
      {"temp", "/t"},          {"desktop", "/h/desk"}, {"document", "/h/doc"},
      {"download", "/h/down"}, {"picture", "/h/pic"},  {"video", "/h/vid"},
      {"audio", "/h/music"},   {"public", "/h/pub"},
  };
  for (const auto& [name, dir] : cases)
    EXPECT_EQ(call("path:resolve_directory", arg("directory", name)).payload,
              "\"" + std::string(dir) + "\"")
        << name;
  // A user directory the user has not set is none.
  EXPECT_EQ(call("path:resolve_directory", arg("directory", "template")).payload,
            "unknown directory \"template\"");
}

TEST_F(Facilities, ResolvesWellKnownDirectories) {
  // appData and appLog resolve to the fixture's data and log directories.
  EXPECT_EQ(call("path:resolve_directory", arg("directory", "appData")).payload,
            "\"" + dirs.data + "\"");
  EXPECT_EQ(call("path:resolve_directory", arg("directory", "appLog")).payload,
            "\"" + dirs.log + "\"");
  EXPECT_FALSE(call("path:resolve_directory", arg("directory", "nowhere")).ok);
  // Join normalizes: b/../c becomes c, the empty segment adds nothing and the trailing slash is
  // dropped, giving /a/c/d.
  EXPECT_EQ(call("path:join", R"({"paths":["/a","b/../c","","d/"]})").payload, "\"/a/c/d\"");
  EXPECT_EQ(call("path:join", R"({"paths":"x"})").payload,
            "invalid args `paths` for command `path:join`: expected an array of strings");
  // An integer beyond 64 bits, as JSON.stringify writes 1e20, is no fault of
  // the arguments.
  EXPECT_EQ(call("path:join", R"({"paths":["/a"],"n":100000000000000000000})").payload, "\"/a\"");
  // A number inside the paths array is still not a string, so this is refused.
  EXPECT_EQ(call("path:join", R"({"paths":["/a",-10000000000000000000]})").payload,
            "invalid args `paths` for command `path:join`: expected an array of strings");
}

TEST(PathText, FollowsPosixRules) {
  EXPECT_EQ(normalize_path_text("/a//b/./c/.."), "/a/b");
  // A relative path keeps a .. that climbs past its start, while at the root .. is dropped; empty
  // text becomes ".".
  EXPECT_EQ(normalize_path_text("a/../../b"), "../b");
  EXPECT_EQ(normalize_path_text("/../x"), "/x");
  EXPECT_EQ(normalize_path_text(""), ".");
  // An absolute segment restarts resolution, and cwd is used only when no segment is absolute.
  EXPECT_EQ(resolve_paths({"a", "/b", "c"}, "/cwd"), "/b/c");
  EXPECT_EQ(resolve_paths({"a"}, "/cwd"), "/cwd/a");
  // The columns are path, basename, dirname and extname: a trailing slash is ignored, the root has
  // an empty basename, a leading dot alone is no extension, and only the last dot counts.
  const std::tuple<std::string_view, std::string, std::string, std::string> cases[] = {
      {"/a/b/file.tar.gz", "file.tar.gz", "/a/b", ".gz"},
      {"/a/b/", "b", "/a", ""},
      {"/", "", "/", ""},
      {"file", "file", ".", ""},
      {".bashrc", ".bashrc", ".", ""},
      {"/x/.cfg.json", ".cfg.json", "/x", ".json"},
  };
  for (const auto& [path, base, dir, ext] : cases) {
    EXPECT_EQ(path_basename(path), base) << path;
    EXPECT_EQ(path_dirname(path), dir) << path;
    EXPECT_EQ(path_extname(path), ext) << path;
  }
  // A suffix given as the second argument is removed from the basename when it matches the end.
  EXPECT_EQ(path_basename("/a/report.hwp", ".hwp"), "report");
}

}  // namespace
}  // namespace ondrel::shell::facilities
