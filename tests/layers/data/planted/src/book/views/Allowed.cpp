#include "ui/Palette.h"
#include <QWidget>
