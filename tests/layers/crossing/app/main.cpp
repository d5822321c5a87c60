#include <QApplication>
#include "platform/qt/qt_form.h"
#include "text/utf.h"
