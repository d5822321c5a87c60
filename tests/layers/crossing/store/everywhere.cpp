#include <pwd.h>
#include "text/utf.h"
