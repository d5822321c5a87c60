#include "../platform/toolkit.h"
