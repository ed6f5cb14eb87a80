#include "editor/MinutesWordError.h"

#include "net/HttpExchange.h"

const HttpOutcome& reachedEditorReply(const SessionOutcome& session, const QString& signInText)
{
    if (session.end == SessionOutcome::End::SignedOut)
        throw MinutesWordError(signInText);
    // A request with no address was not sent either: to the user the service is out of reach.
    if (!session.http.reached)
        throw MinutesWordError(session.http.timedOut ? kRequestTimedOut : kServiceUnreachable);
    return session.http;
}
