#include "platform/qt/qt_image.h"

#include <QPixmap>

#include "platform/qt/qt_pictures.h"

namespace zelquor::platform::qt {

QtImage::QtImage(const ControlDefinition& def, QWidget* parent) : picture_(def.picture), label_(new QLabel(parent)) {
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QImage image = pictureImage(def.picture);
    if (!image.isNull()) label_->setPixmap(QPixmap::fromImage(image));
}

}  // namespace zelquor::platform::qt
