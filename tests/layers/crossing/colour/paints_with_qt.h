#include <vector>
#include "colour/colour_long.h"
#include <QColor>
#include "text/utf.h"
