#pragma once
#include "platform/UserError.h"

// The error the editor's own checks raise (download, save, editing agent); its text is shown as it is.
class MinutesWordError : public UserError {
public:
    explicit MinutesWordError(QString message) : UserError(std::move(message)) {}
};
