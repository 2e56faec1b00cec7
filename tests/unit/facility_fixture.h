#pragma once

// A facility dispatcher on the fake shell, with the application's permission
// set, and a call helper that returns the page's answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "config/permissions.h"
#include "shell/facilities/dispatcher.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/recording_reply.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::testing {

class FacilityFixture : public ::testing::Test {
 protected:
  static constexpr char kPage[] = "http://localhost:3000/dashboard";

  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    dirs = {tmp / "config/id", tmp / "data/id", tmp / "data/id", tmp / "cache/id",
            tmp / "state/id/logs"};
    for (const char* dir : {"config", "data", "data/id", "cache"})
      ASSERT_EQ(::mkdir((tmp / dir).c_str(), 0700), 0);
    config.product_name = "Ondrel";
    config.identifier = "app.example.Id";
    config.directories = dirs;
    config.permissions = config::make_permission_set(dirs);
    dispatcher = std::make_unique<shell::facilities::FacilityDispatcher>(app, config);
    app.add_window("main", kPage);
  }

  // The one answer of a call from the main window's page.
  Answer call(std::string name, std::string args = "{}") {
    TestCall test(std::move(name), shell::JsonText(std::move(args)), kPage, "main");
    dispatcher->dispatch(std::move(test.call));
    auto answers = test.answers();
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Answer{false, "<no answer>"} : answers[0];
  }

  TempDir tmp;
  shell::AppDirectories dirs;
  shell::Config config;
  FakeApp app;
  std::unique_ptr<shell::facilities::FacilityDispatcher> dispatcher;
};

}  // namespace ondrel::testing
