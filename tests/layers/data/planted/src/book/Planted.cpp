#include "book/Planted.h"
#include "ui/Palette.h"
#include "auth/views/AuthView.h"
#include <QWidget>
#include <QtWidgets/QLabel>
#include <QString>
#include "net/PelmarAPI.h"
