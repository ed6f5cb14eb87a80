#include <QNetworkAccessManager>
#include "json/Json.h"
