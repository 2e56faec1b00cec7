// Large answers held for the page and handed out slice by slice.
#include "shell/bridge/answer_slices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf8.h"

namespace ondrel::shell::bridge {
namespace {

// Takes every slice of `ticket`, checking each one on the way.
std::vector<std::string> take_all(AnswerSlices& slices, const AnswerSlices::Ticket& ticket,
                                  std::size_t slice_bytes) {
  std::vector<std::string> taken;
  for (std::size_t i = 0; i < ticket.slices; ++i) {
    auto slice = slices.take_next(ticket.id);
    if (!slice) {
      ADD_FAILURE() << "slice " << i << " of " << ticket.slices << " is missing";
      break;
    }
    EXPECT_LE(slice->text.size(), slice_bytes);
    EXPECT_TRUE(core::is_valid_utf8(slice->text)) << "slice " << i << " splits a character";
    EXPECT_EQ(slice->finished != nullptr, i + 1 == ticket.slices);
    taken.emplace_back(slice->text);
  }
  return taken;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const auto& part : parts) all += part;
  return all;
}

TEST(AnswerSlicesTest, OnlyTextsLongerThanASliceAreWorthSlicing) {
  AnswerSlices slices(8);
  EXPECT_FALSE(slices.worth_slicing(0));
  EXPECT_FALSE(slices.worth_slicing(8));
  EXPECT_TRUE(slices.worth_slicing(9));
}

TEST(AnswerSlicesTest, SlicesRebuildTheTextWithoutSplittingACharacter) {
  // 한 is 3 bytes, 😀 is 4: with 5-byte slices they keep falling on a boundary.
  const std::vector<std::string> texts = {
      "0123456789abcdefghij",  // exact multiple of the slice size
      "0123456789abcdefghijk", "\"한글😀한글😀\"", "ab😀😀😀😀c", "😀", "",
  };
  for (const auto& text : texts) {
    AnswerSlices slices(5);
    auto ticket = slices.hold(text, slices.page());
    ASSERT_TRUE(ticket) << text;
    auto parts = take_all(slices, *ticket, 5);
    EXPECT_EQ(parts.size(), ticket->slices);
    EXPECT_EQ(joined(parts), text);
    EXPECT_FALSE(slices.take_next(ticket->id)) << "the text is dropped after its last slice";
    EXPECT_EQ(slices.held_count(), 0u);
  }
}

TEST(AnswerSlicesTest, TextsHeldAtOnceAreTakenIndependently) {
  AnswerSlices slices(4);
  auto first = slices.hold("aaaabbbbcc", slices.page());
  auto second = slices.hold("xxxxyyyy", slices.page());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->id, second->id);
  EXPECT_EQ(slices.take_next(first->id)->text, "aaaa");
  EXPECT_EQ(slices.take_next(second->id)->text, "xxxx");
  EXPECT_EQ(slices.take_next(first->id)->text, "bbbb");
  auto last_of_first = slices.take_next(first->id);
  EXPECT_EQ(slices.held_count(), 1u);
  EXPECT_EQ(slices.take_next(second->id)->text, "yyyy");
  // The last slice owns its text, so it outlives everything held here.
  slices.forget_page();
  EXPECT_EQ(last_of_first->text, "cc");
}

TEST(AnswerSlicesTest, AnUnknownTicketGetsNothing) {
  AnswerSlices slices(4);
  EXPECT_FALSE(slices.take_next(0));
  EXPECT_FALSE(slices.take_next(1));
  auto ticket = slices.hold("abcdefgh", slices.page());
  ASSERT_TRUE(ticket);
  EXPECT_FALSE(slices.take_next(ticket->id + 1));
  EXPECT_EQ(slices.take_next(ticket->id)->text, "abcd");
}

TEST(AnswerSlicesTest, LeavingThePageDropsItsAnswersAndRefusesLateOnes) {
  AnswerSlices slices(4);
  const auto asked_on = slices.page();
  auto held = slices.hold("abcdefgh", asked_on);
  ASSERT_TRUE(held);
  slices.forget_page();
  EXPECT_EQ(slices.held_count(), 0u);
  EXPECT_FALSE(slices.take_next(held->id));
  // An answer that arrives after its page was left is not kept for nobody.
  EXPECT_FALSE(slices.hold("late answer", asked_on));
  EXPECT_EQ(slices.held_count(), 0u);
  EXPECT_TRUE(slices.hold("next page", slices.page()));
}

TEST(AnswerSlicesTest, ATicketTellsWhereTheOneLongStringLiesInJsUnits) {
  AnswerSlices slices(1024);
  const std::string long_text(AnswerSlices::kMaxRestBytes + 10, 'A');
  // Before the long string: {"name":" (9), 파일 (2), 😀 (2: beyond U+FFFF), ","base64":" (12).
  const std::string before = R"({"name":"파일😀","base64":")";
  const std::string after = R"(","size":3})";
  auto ticket = slices.hold(before + long_text + after, slices.page());
  ASSERT_TRUE(ticket && ticket->long_string);
  EXPECT_EQ(ticket->long_string->units_before, 9u + 2u + 2u + 12u);
  EXPECT_EQ(ticket->long_string->units_after, after.size());

  // Nothing to cut out: the rest would be too large, or nothing is long enough.
  const std::string big_rest(AnswerSlices::kMaxRestBytes, 'r');
  EXPECT_FALSE(
      slices.hold(R"([")" + big_rest + R"(",")" + long_text + R"("])", slices.page())->long_string);
  EXPECT_FALSE(slices.hold(std::string(5000, '1'), slices.page())->long_string);
}

}  // namespace
}  // namespace ondrel::shell::bridge
