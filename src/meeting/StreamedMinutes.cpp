/*
 * Passes each call on to the stream and keeps no copy of its text or status, so readers get the
 * stream's current values. The stream's two signals are chained to this object's own, which is how
 * listeners learn of a change.
 */
#include "meeting/StreamedMinutes.h"

#include "minutes/generation/NativeMinutesSession.h"

// The stream is held by reference, not owned, and must outlive this object.
StreamedMinutes::StreamedMinutes(NativeMinutesSession& stream, QObject* parent) : MinutesSession(parent), m_stream(stream)
{
    connect(&m_stream, &NativeMinutesSession::changed, this, &MinutesSession::changed);
    connect(&m_stream, &NativeMinutesSession::loadingChanged, this, &MinutesSession::loadingChanged);
}

QString StreamedMinutes::text() const
{
    return m_stream.text();
}

void StreamedMinutes::setText(const QString& text)
{
    m_stream.replaceText(text);
}

bool StreamedMinutes::isLoading() const
{
    return m_stream.isLoading();
}

bool StreamedMinutes::didComplete() const
{
    return m_stream.didComplete();
}

QString StreamedMinutes::stage() const
{
    return m_stream.stage();
}

std::optional<QString> StreamedMinutes::error() const
{
    return m_stream.error();
}

void StreamedMinutes::generate(Request request)
{
    // Two fields change name on the way: ownTemplateId becomes minutesTemplateId, and
    // sourceNumbers becomes segmentSources.
    MinutesRequest body;
    body.title = std::move(request.title);
    body.segments = std::move(request.segments);
    body.templateName = std::move(request.templateName);
    body.instructions = std::move(request.instructions);
    body.minutesTemplateId = std::move(request.ownTemplateId);
    body.segmentSources = std::move(request.sourceNumbers);
    m_stream.generate(body);
}

void StreamedMinutes::stop()
{
    m_stream.cancel(m_stream.isLoading());
}
