/*
 * Converts between GdkPixbuf and the tightly packed RGBA bytes the rest of the shell uses:
 * pixbuf_of wraps a menu icon's pixels in a new 8-bit RGB pixbuf with alpha, and decode_image runs
 * encoded bytes through a GdkPixbufLoader and copies the decoded pixbuf, row by row, into an
 * ImageResource.
 */
#include "shell/gtk/image_pixbuf.h"

#include <vector>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

std::vector<std::uint8_t> rgba_of(GdkPixbuf* pixbuf) {
  // Every pixel then has four bytes whether or not the source had alpha; FALSE means no colour is
  // turned transparent.
  GObjectPtr<GdkPixbuf> with_alpha(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
  const int width = gdk_pixbuf_get_width(with_alpha.get());
  const int height = gdk_pixbuf_get_height(with_alpha.get());
  const int stride = gdk_pixbuf_get_rowstride(with_alpha.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(with_alpha.get());
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  // Pixbuf rows may be padded out to the row stride, so only the first width * 4 bytes of each row
  // are copied: with width 3 and stride 16, each row gives 12 bytes and drops 4.
  for (int y = 0; y < height; ++y)
    rgba.insert(rgba.end(), pixels + static_cast<std::ptrdiff_t>(y) * stride,
                pixels + static_cast<std::ptrdiff_t>(y) * stride + width * 4);
  return rgba;
}

}  // namespace

GdkPixbuf* pixbuf_of(const MenuIcon& image) {
  core::BytesPtr bytes(g_bytes_new(image.rgba().data(), image.rgba().size()));
  // A stride of width * 4 reads the icon's bytes as unpadded rows of four bytes per pixel.
  return gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, image.width(),
                                   image.height(), image.width() * 4);
}

Result<std::shared_ptr<facilities::ImageResource>> decode_image(const std::uint8_t* data,
                                                                std::size_t size) {
  using R = Result<std::shared_ptr<facilities::ImageResource>>;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  core::ErrorSlot error;
  if (!gdk_pixbuf_loader_write(loader.get(), data, size, error.out()) ||
      !gdk_pixbuf_loader_close(loader.get(), error.out()))
    return R::failure(std::string("cannot read the image: ") + error.get()->message);
  // The loader owns this pixbuf, so its pixels are copied out before the loader is released on
  // return.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return R::failure("cannot read the image");
  return R(std::make_shared<facilities::ImageResource>(
      gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), rgba_of(pixbuf)));
}

}  // namespace ondrel::shell::gtk
