// dialog:message — the page's words for a message box, its Korean buttons,
// and the answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/common/dialog_texts.h"
#include "shell/common/message_box.h"
#include "shell/facilities/operations.h"
#include "tests/unit/facility_fixture.h"

namespace ondrel::shell {
namespace {

using testing::Answer;

// Pins each button set's labels and answers in display order: the cancelling or declining button
// comes first and the accepting one last, and each label marks its mnemonic letter with an
// underscore.
TEST(MessageBoxButtons, KoreanInGtkOrderWithTheAcceptingOneLast) {
  using Labels = std::vector<std::pair<std::string, common::MessageAnswer>>;
  // Flattens a button set into label and answer pairs so that a whole set compares with one
  // EXPECT_EQ.
  auto labels = [](common::MessageButtons set) {
    Labels out;
    for (const common::MessageBoxButton& button : common::message_box_buttons(set))
      out.emplace_back(button.label, button.answer);
    return out;
  };
  EXPECT_EQ(labels(common::MessageButtons::kOk),
            (Labels{{"확인(_O)", common::MessageAnswer::kOk}}));
  EXPECT_EQ(labels(common::MessageButtons::kOkCancel),
            (Labels{{"취소(_C)", common::MessageAnswer::kCancel},
                    {"확인(_O)", common::MessageAnswer::kOk}}));
  EXPECT_EQ(labels(common::MessageButtons::kYesNo),
            (Labels{{"아니요(_N)", common::MessageAnswer::kNo},
                    {"예(_Y)", common::MessageAnswer::kYes}}));
  // kOk and kYes count as accepted and kNo and kCancel do not; the fixture's reply is this
  // verdict.
  EXPECT_TRUE(common::accepts(common::MessageAnswer::kOk));
  EXPECT_TRUE(common::accepts(common::MessageAnswer::kYes));
  EXPECT_FALSE(common::accepts(common::MessageAnswer::kNo));
  EXPECT_FALSE(common::accepts(common::MessageAnswer::kCancel));
}

// Replaces the native dialog with a recorder: each request that reaches the handler is kept in
// `shown`, and the reply is whether `answer` accepts, so a test picks the pressed button by
// setting `answer` before calling.
class MessageDialog : public testing::FacilityFixture {
 protected:
  void SetUp() override {
    FacilityFixture::SetUp();
    facilities::add_message_dialog_operation(
        *dispatcher, [this](const facilities::MessageBoxRequest& request, Reply reply) {
          shown.push_back(request);
          reply.resolve(core::json_bool(common::accepts(answer)));
        });
  }
  std::vector<facilities::MessageBoxRequest> shown;
  common::MessageAnswer answer = common::MessageAnswer::kOk;
};

TEST_F(MessageDialog, ReadsThePagesWordsAndAnswersWhetherAccepted) {
  // With only a message given, the request gets the calling window's label, info kind and a single
  // OK button; the page gets "true" because the default answer is kOk.
  EXPECT_EQ(call("dialog:message", R"({"message":"저장했습니다"})"), (Answer{true, "true"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].window_label, "main");
  EXPECT_EQ(shown[0].message, "저장했습니다");
  EXPECT_EQ(shown[0].title, "Ondrel");  // the product's name when the page gives none
  EXPECT_EQ(shown[0].kind, common::MessageKind::kInfo);
  EXPECT_EQ(shown[0].buttons, common::MessageButtons::kOk);

  // kNo is not accepting, so the page receives false even though the dialog was answered.
  answer = common::MessageAnswer::kNo;
  EXPECT_EQ(call("dialog:message",
                 R"({"message":"지울까요?","title":"확인","kind":"warning","buttons":"yes_no"})"),
            (Answer{true, "false"}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "확인");
  EXPECT_EQ(shown[1].kind, common::MessageKind::kWarning);
  EXPECT_EQ(shown[1].buttons, common::MessageButtons::kYesNo);
  call("dialog:message", R"({"message":"x","kind":"error","buttons":"ok_cancel"})");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].kind, common::MessageKind::kError);
  EXPECT_EQ(shown[2].buttons, common::MessageButtons::kOkCancel);
}

// Each bad row must be refused with a payload starting with its text, and `shown` must stay empty,
// which proves the arguments are checked before the handler runs.
TEST_F(MessageDialog, RefusesUnknownWordsBeforeShowingAnything) {
  const std::pair<std::string, std::string> rows[] = {
      {R"({"message":"x","kind":"question"})",
       R"(unknown kind "question": use "info", "warning" or "error")"},
      {R"({"message":"x","buttons":"yes"})",
       R"(unknown buttons "yes": use "ok", "ok_cancel" or "yes_no")"},
      {R"({"title":"x"})", "invalid args `message` for command `dialog:message`: "},
  };
  for (const auto& [args, message] : rows) {
    Answer refused = call("dialog:message", args);
    EXPECT_FALSE(refused.ok) << args;
    // rfind(message, 0) == 0 is a starts-with check; the row without a message fixes only the
    // prefix and leaves the text after the colon free.
    EXPECT_EQ(refused.payload.rfind(message, 0), 0u) << args << " -> " << refused.payload;
  }
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace ondrel::shell
