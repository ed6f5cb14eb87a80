#pragma once
#include "onedrive/OneDriveTypes.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The words the OneDrive button and card derive from the account and upload times.
namespace onedrive_text {

// Up to two upper-cased first letters of the name (else the e-mail) cut at spaces, "@" and ".".
QString initials(const OneDriveAccount& account);
// The time alone when `when` is on today's date in `zone`, else "16 Dec, 14:05".
QString momentText(const QDateTime& when, const QDateTime& now, const QTimeZone& zone);
// "just now" under a minute ago, "at " + the moment today, else the moment.
QString updatedText(const QDateTime& when, const QDateTime& now, const QTimeZone& zone);

} // namespace onedrive_text
