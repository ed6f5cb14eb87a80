#include "net/Reaches.h"
#include "json/Json.h"
#include "platform/Clock.h"
#include "Local.h"
#include <QNetworkReply>
#include "book/OpenBook.h"
#include "../library/HistoryRow.h"
#include <book/CompanyRecords.h>
