#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/status.h"
#include "shell/api/menu_model.h"
#include "shell/facilities/resources.h"

namespace ondrel::shell::facilities {

// An image held for the page (for tray and menu icons): straight (not
// premultiplied) RGBA, 8 bits a channel, rows without padding.
class ImageResource : public Resource, public MenuIcon {
 public:
  ImageResource(int width, int height, std::vector<std::uint8_t> rgba)
      : width_(width), height_(height), rgba_(std::move(rgba)) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  const std::vector<std::uint8_t>& rgba() const override { return rgba_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;
};

// The back end's decoder of encoded images (PNG, JPEG, ICO ...); fails with
// the message answered to the page.
using ImageDecoder = std::function<Result<std::shared_ptr<ImageResource>>(const std::uint8_t* data,
                                                                          std::size_t size)>;

}  // namespace ondrel::shell::facilities
