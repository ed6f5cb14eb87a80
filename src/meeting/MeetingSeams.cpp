#include "meeting/MeetingSeams.h"

QString DownloadLayout::key() const
{
    const QString none = QStringLiteral("-");
    return templateRef.value_or(none) + u'|' + letterhead.value_or(none) + u'|' + meetingFormat.value_or(none);
}

void HeldMinutes::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT changed();
}

void HeldMinutes::generate(Request)
{
    const QString unavailable = QStringLiteral("Writing minutes isn\u2019t available in this version of Boardlyn.");
    if (m_error == unavailable)
        return;
    m_error = unavailable;
    Q_EMIT changed();
}
