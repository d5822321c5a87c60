#include <string_view>
#include "text/utf.h"
#include "store/registry_api.h"
#include <windows.h>
#include "../platform/toolkit.h"
