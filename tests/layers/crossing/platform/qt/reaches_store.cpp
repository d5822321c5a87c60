#include <QWidget>
#include <xcb/xcb.h>
#include "platform/toolkit.h"
#include "store/registry_api.h"
#include "text/utf.h"
