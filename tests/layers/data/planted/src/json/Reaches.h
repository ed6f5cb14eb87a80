#include "json/Json.h"
#include <QJsonValue>
#include "platform/Clock.h"
