#include <windows.h>
#include "platform/toolkit.h"
