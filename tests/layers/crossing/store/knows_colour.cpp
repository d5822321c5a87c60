#include <cstdint>
#include "store/registry_api.h"
#include "colour/colour_long.h"
#include <QString>
