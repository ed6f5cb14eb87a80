/*
 * Dismisses by the token that the presenter lookup fills in; without a presenter nothing happens.
 */
#include "ui/DialogClose.h"

#include "ui/DeskDialogs.h"

void closePresentedDialog(QWidget* from)
{
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    if (DeskDialogs* dialogs = DeskDialogs::presenterOf(from, &token))
        dialogs->dismiss(token);
}
