#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/status.h"
#include "shell/facilities/image_resource.h"

namespace ondrel::shell::gtk {

// A new pixbuf of the image (the caller owns the reference).
GdkPixbuf* pixbuf_of(const ImageResource& image);

// Decodes an encoded image (PNG, JPEG, ICO ... whatever GdkPixbuf reads).
Result<std::shared_ptr<ImageResource>> decode_image(const std::uint8_t* data, std::size_t size);

}  // namespace ondrel::shell::gtk
