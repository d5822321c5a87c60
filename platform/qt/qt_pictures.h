#pragma once

#include <QCursor>
#include <QImage>

#include "platform/picture.h"

namespace zelquor::platform::qt {

// The picture's first image at its own size; a null image when the picture
// is empty or cannot be decoded.
QImage pictureImage(const Picture& picture);

// The pointer shape of a cursor (or icon) file, with its hot spot; the
// ordinary arrow when the picture cannot be decoded.
QCursor pictureCursor(const Picture& picture);

}  // namespace zelquor::platform::qt
