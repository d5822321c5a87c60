#include "platform/qt/qt_pictures.h"

#include <QPixmap>

#include "platform/icon_image.h"

namespace zelquor::platform::qt {

namespace {
QImage toQImage(const IconImage& icon) {
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < icon.width; ++x) line[x] = icon.pixel(x, y);
    }
    return image;
}
}  // namespace

QImage pictureImage(const Picture& picture) {
    if (picture.empty()) return {};
    const auto icon = decodeIconFile(picture.fileBytes);
    return icon ? toQImage(*icon) : QImage();
}

QCursor pictureCursor(const Picture& picture) {
    if (picture.empty()) return QCursor(Qt::ArrowCursor);
    const auto icon = decodeIconFile(picture.fileBytes);
    if (!icon) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(toQImage(*icon)), icon->hotSpotX, icon->hotSpotY);
}

}  // namespace zelquor::platform::qt
