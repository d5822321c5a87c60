#include <QObject>
#include "platform/toolkit.h"
