#include <QWidget>
#include "platform/win32/win32_form.h"
#include "platform/qt/qt_form.h"
