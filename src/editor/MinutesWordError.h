#pragma once
#include "platform/UserError.h"

struct HttpOutcome;
struct SessionOutcome;

// The error the editor's own checks raise (download, save, editing agent); its text is shown as it is.
class MinutesWordError : public UserError {
public:
    explicit MinutesWordError(QString message) : UserError(std::move(message)) {}
};

// The reply of an editor call that came back; no session (`signInText`) and no reply (timed out or unreachable) are
// thrown in the words the user sees.
const HttpOutcome& reachedEditorReply(const SessionOutcome& session, const QString& signInText);
