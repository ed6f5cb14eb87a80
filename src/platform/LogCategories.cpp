/*
 * Defines the logging categories once for the whole program. Each quoted name is what Qt's logging
 * rules match, so a renamed category no longer obeys rules written for the old name.
 */
#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcPlatform, "boardlyn.platform")
Q_LOGGING_CATEGORY(lcNet, "boardlyn.net")
Q_LOGGING_CATEGORY(lcAuth, "boardlyn.auth")
Q_LOGGING_CATEGORY(lcApp, "boardlyn.app")
Q_LOGGING_CATEGORY(lcUi, "boardlyn.ui")
Q_LOGGING_CATEGORY(lcBook, "boardlyn.book")
Q_LOGGING_CATEGORY(lcCapture, "boardlyn.capture")
Q_LOGGING_CATEGORY(lcTranscriptionUpload, "boardlyn.transcription-upload")
Q_LOGGING_CATEGORY(lcMinutes, "boardlyn.minutes")
Q_LOGGING_CATEGORY(lcTeam, "boardlyn.team")
Q_LOGGING_CATEGORY(lcStandIn, "boardlyn.standin")
