#pragma once
#include <QLoggingCategory>

// One category per area, named boardlyn.<area>. Logs carry verbs, URLs without queries, ids and sizes:
// never bodies, tokens, authorisation headers or file names.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcBook)
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcTranscriptionUpload)
Q_DECLARE_LOGGING_CATEGORY(lcMinutes)
Q_DECLARE_LOGGING_CATEGORY(lcTeam)
Q_DECLARE_LOGGING_CATEGORY(lcStandIn)
