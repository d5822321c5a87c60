#include <QApplication>
#include "platform/qt/qt_form.h"
