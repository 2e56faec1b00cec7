#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/status.h"
#include "shell/api/menu_model.h"
#include "shell/facilities/image_resource.h"

namespace ondrel::shell::gtk {

// A new pixbuf of the pixels of an image or a menu's icon (the caller owns
// the reference).
GdkPixbuf* pixbuf_of(const MenuIcon& image);

// Decodes an encoded image (PNG, JPEG, ICO ... whatever GdkPixbuf reads).
Result<std::shared_ptr<facilities::ImageResource>> decode_image(const std::uint8_t* data,
                                                                std::size_t size);

}  // namespace ondrel::shell::gtk
