// image:* — images the page hands to the shell (for tray and menu icons),
// decoded by the back end and held as resources.
#include <fstream>

#include "core/base64.h"
#include "core/read_limit.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/image_resource.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/permission_check.h"

namespace ondrel::shell::facilities {
namespace {

constexpr std::size_t kMaxPixels = 16384u * 16384u;

void answer_rid(FacilityContext& c, CommandCall& call,
                Result<std::shared_ptr<ImageResource>> image) {
  if (!image.ok()) return call.reply.reject(image.message());
  auto rid = c.resources.add(std::move(image.value()), call.window_label);
  if (!rid.ok()) return call.reply.reject(rid.message());
  call.reply.resolve(std::to_string(rid.value()));
}

Result<std::vector<std::uint8_t>> base64_argument(FacilityArgs& args, std::string_view key) {
  using R = Result<std::vector<std::uint8_t>>;
  auto text = args.string(key);
  if (!text.ok()) return R::failure(text.message());
  auto bytes = core::base64_decode(text.value());
  if (!bytes.ok()) return R::failure(args.invalid(key, bytes.message()));
  return bytes;
}

}  // namespace

void add_image_operations(FacilityDispatcher& d, ImageDecoder decode) {
  d.add("image:new", [](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto width = args.id("width");
    if (!width.ok()) return call.reply.reject(width.message());
    auto height = args.id("height");
    if (!height.ok()) return call.reply.reject(height.message());
    auto rgba = base64_argument(args, "rgba");
    if (!rgba.ok()) return call.reply.reject(rgba.message());
    const std::size_t pixels = std::size_t{width.value()} * height.value();
    if (pixels == 0 || pixels > kMaxPixels || rgba.value().size() != pixels * 4)
      return call.reply.reject(
          "image:new needs width × height × 4 bytes of RGBA, at most 16384 "
          "pixels a side");
    answer_rid(
        c, call,
        std::make_shared<ImageResource>(static_cast<int>(width.value()),
                                        static_cast<int>(height.value()), std::move(rgba.value())));
  });
  d.add("image:from_bytes", [decode](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto bytes = base64_argument(args, "bytes");
    if (!bytes.ok()) return call.reply.reject(bytes.message());
    answer_rid(c, call, decode(bytes.value().data(), bytes.value().size()));
  });
  // Reading a file is reading a file: the file-system scope applies.
  d.add("image:from_path", [decode](FacilityContext& c, CommandCall& call) {
    auto path = FacilityArgs(call.name, call.args).string("path");
    if (!path.ok()) return call.reply.reject(path.message());
    auto allowed = allowed_path(c.config.permissions, call.name, path.value());
    if (!allowed.ok()) return call.reply.reject(allowed.message());
    std::ifstream in(allowed.value(), std::ios::binary);
    if (!in) return call.reply.reject("cannot open \"" + path.value() + "\"");
    // No more than the application reads whole for a page: a larger file is
    // refused before it is read, one that grows while it is read (or cannot
    // tell its size) once it passes the limit.
    const std::string too_large = "failed to read " + path.value() + ": larger than 50 MiB";
    std::vector<std::uint8_t> bytes;
    const std::streamoff size = in.seekg(0, std::ios::end).tellg();
    if (size > static_cast<std::streamoff>(core::kReadLimit)) return call.reply.reject(too_large);
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    in.clear();
    in.seekg(0);
    in.clear();
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      bytes.insert(bytes.end(), chunk, chunk + in.gcount());
      if (bytes.size() > core::kReadLimit) return call.reply.reject(too_large);
    }
    answer_rid(c, call, decode(bytes.data(), bytes.size()));
  });
  d.add("image:rgba", [](FacilityContext& c, CommandCall& call) {
    auto rid = FacilityArgs(call.name, call.args).id("rid");
    if (!rid.ok()) return call.reply.reject(rid.message());
    auto image = c.resources.get<ImageResource>(rid.value());
    if (!image) return call.reply.reject("no image with id " + std::to_string(rid.value()));
    call.reply.resolve(core::JsonWriter().string(core::base64_encode(image->rgba())).take());
  });
  d.add("image:size", [](FacilityContext& c, CommandCall& call) {
    auto rid = FacilityArgs(call.name, call.args).id("rid");
    if (!rid.ok()) return call.reply.reject(rid.message());
    auto image = c.resources.get<ImageResource>(rid.value());
    if (!image) return call.reply.reject("no image with id " + std::to_string(rid.value()));
    call.reply.resolve(size_json(image->width(), image->height()));
  });
}

}  // namespace ondrel::shell::facilities
