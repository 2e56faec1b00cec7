#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <vector>

#include "core/status.h"
#include "shell/api/menu_model.h"
#include "shell/facilities/resources.h"

namespace ondrel::shell::gtk {

// An image held for the page: straight (not premultiplied) RGBA, 8 bits a
// channel, rows without padding.
class ImageResource : public Resource, public MenuIcon {
 public:
  ImageResource(int width, int height, std::vector<std::uint8_t> rgba)
      : width_(width), height_(height), rgba_(std::move(rgba)) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  const std::vector<std::uint8_t>& rgba() const override { return rgba_; }
  // A new pixbuf of the image (the caller owns the reference).
  GdkPixbuf* to_pixbuf() const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;
};

// Decodes an encoded image (PNG, JPEG, ICO ... whatever GdkPixbuf reads).
Result<std::shared_ptr<ImageResource>> decode_image(const std::uint8_t* data, std::size_t size);

}  // namespace ondrel::shell::gtk
