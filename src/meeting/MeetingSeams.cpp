/*
 * Joins a layout's optional fields into one comparable key, and keeps a minutes session's text and
 * error, announcing only real changes.
 */
#include "meeting/MeetingSeams.h"

#include "platform/SetIfChanged.h"

QString DownloadLayout::key() const
{
    const QString none = QStringLiteral("-");
    return templateRef.value_or(none) + u'|' + letterhead.value_or(none) + u'|' + meetingFormat.value_or(none);
}

void HeldMinutes::setText(const QString& text)
{
    if (!setIfChanged(m_text, text))
        return;
    Q_EMIT changed();
}

void HeldMinutes::generate(Request)
{
    const QString unavailable = QStringLiteral("Writing minutes isn\u2019t available in this version of Boardlyn.");
    // Nothing here clears the error, so a second request emits nothing.
    if (!setIfChanged(m_error, unavailable))
        return;
    Q_EMIT changed();
}
