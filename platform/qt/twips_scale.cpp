#include "platform/qt/twips_scale.h"

#include <QGuiApplication>
#include <QScreen>

namespace zelquor::platform::qt {

TwipsScale primaryScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TwipsScale(screen ? screen->logicalDotsPerInch() : 96.0);
}

}  // namespace zelquor::platform::qt
