// image:* — the page's images as resources; the back end only decodes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/base64.h"
#include "core/read_limit.h"
#include "shell/facilities/image_resource.h"
#include "shell/facilities/operations.h"
#include "tests/unit/facility_fixture.h"

namespace ondrel::shell::facilities {
namespace {

using testing::Answer;
using testing::write_file;

// Adds the image operations to the shared facility fixture with a decoder that keeps every input
// in decoded, so tests can see what reached it.
class ImageOperations : public testing::FacilityFixture {
 protected:
  void SetUp() override {
    FacilityFixture::SetUp();
    // Decodes "WxH" to a blank image of that size; anything else fails.
    add_image_operations(*dispatcher, [this](const std::uint8_t* data, std::size_t size) {
      decoded.emplace_back(reinterpret_cast<const char*>(data), size);
      using R = Result<std::shared_ptr<ImageResource>>;
      int width = 0, height = 0;
      if (std::sscanf(decoded.back().c_str(), "%dx%d", &width, &height) != 2)
        return R::failure("cannot read the image");
      // The pixel buffer is width × height × 4 zero bytes, the same RGBA size that image:new
      // demands.
      return R(std::make_shared<ImageResource>(
          width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)));
    });
  }
  // Base64 text of raw bytes, used to build the arguments.
  static std::string base64(const std::string& bytes) {
    return core::base64_encode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }

  std::vector<std::string> decoded;
};

TEST_F(ImageOperations, NewHoldsTheRgbaAndAnswersItsSize) {
  // Eight bytes are exactly 2 × 1 × 4, so image:rgba returns the same base64 unchanged.
  const std::string rgba = base64("\x01\x02\x03\x04\x05\x06\x07\x08");
  Answer made = call("image:new", R"({"width":2,"height":1,"rgba":")" + rgba + "\"}");
  ASSERT_TRUE(made.ok) << made.payload;
  const std::string rid = R"({"rid":)" + made.payload + "}";
  EXPECT_EQ(call("image:size", rid), (Answer{true, R"({"width":2,"height":1})"}));
  EXPECT_EQ(call("image:rgba", rid), (Answer{true, "\"" + rgba + "\""}));
}

TEST_F(ImageOperations, NewRefusesBytesThatAreNotTheImage) {
  const std::string wrong_size =
      "image:new needs width × height × 4 bytes of RGBA, at most 16384 pixels a side";
  // These rows are refused: 4 bytes where 2 × 1 × 4 = 8 are needed, a 0 × 0 image, and a side of
  // 16385, one past the limit; bad base64 and a missing width fail as argument errors.
  const std::pair<std::string, std::string> rows[] = {
      {R"({"width":2,"height":1,"rgba":")" + base64("1234") + "\"}", wrong_size},
      {R"({"width":0,"height":0,"rgba":""})", wrong_size},
      {R"({"width":16385,"height":1,"rgba":""})", wrong_size},
      {R"({"width":1,"height":1,"rgba":"@@@@"})", "invalid args `rgba` for command `image:new`: "},
      {R"({"height":1,"rgba":""})", "invalid args `width` for command `image:new`: "},
  };
  for (const auto& [args, message] : rows) {
    Answer answer = call("image:new", args);
    EXPECT_FALSE(answer.ok) << args;
    // Only the start of each message is compared, because argument errors go on with a detail.
    EXPECT_EQ(answer.payload.rfind(message, 0), 0u) << args << " -> " << answer.payload;
  }
}

TEST_F(ImageOperations, FromBytesAndFromPathHandTheBytesToTheDecoder) {
  Answer from_bytes = call("image:from_bytes", R"({"bytes":")" + base64("3x2") + "\"}");
  ASSERT_TRUE(from_bytes.ok) << from_bytes.payload;
  EXPECT_EQ(call("image:size", R"({"rid":)" + from_bytes.payload + "}").payload,
            R"({"width":3,"height":2})");

  write_file(dirs.data + "/icon.png", "5x4");
  Answer from_path = call("image:from_path", R"({"path":")" + dirs.data + "/icon.png\"}");
  ASSERT_TRUE(from_path.ok) << from_path.payload;
  // Both calls reach the same decoder, in call order.
  EXPECT_EQ(decoded, (std::vector<std::string>{"3x2", "5x4"}));

  // The decoder's failure text becomes the answer's payload.
  EXPECT_EQ(call("image:from_bytes", R"({"bytes":")" + base64("junk") + "\"}"),
            (Answer{false, "cannot read the image"}));
}

TEST_F(ImageOperations, FromPathReadsOnlyWhatTheScopeAdmitsAndNoHugeFile) {
  const std::string missing = dirs.data + "/missing.png";
  // A missing file fails to open, and a path outside the scope is refused.
  EXPECT_EQ(call("image:from_path", R"({"path":")" + missing + "\"}"),
            (Answer{false, "cannot open \"" + missing + "\""}));
  EXPECT_FALSE(call("image:from_path", R"({"path":"/etc/hostname"})").ok);

  const std::string huge = dirs.data + "/huge.png";
  int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate makes the file one byte past the limit without writing any data.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(core::kReadLimit) + 1), 0);  // sparse
  ::close(fd);
  EXPECT_EQ(call("image:from_path", R"({"path":")" + huge + "\"}"),
            (Answer{false, "failed to read " + huge + ": larger than 50 MiB"}));
  // None of the failures reached the decoder, the oversized file included, so the size limit stops
  // the call before decoding.
  EXPECT_TRUE(decoded.empty());
}

TEST_F(ImageOperations, UnknownIdsAreNamed) {
  // Both size and rgba name the unknown id in their failure.
  EXPECT_EQ(call("image:size", R"({"rid":99})"), (Answer{false, "no image with id 99"}));
  EXPECT_EQ(call("image:rgba", R"({"rid":99})"), (Answer{false, "no image with id 99"}));
}

}  // namespace
}  // namespace ondrel::shell::facilities
