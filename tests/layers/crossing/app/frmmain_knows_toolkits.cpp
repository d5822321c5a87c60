#include <QTimer>
#include <commctrl.h>
