#include "ui/DialogClose.h"

#include "ui/DeskDialogs.h"

void closePresentedDialog(QWidget* from)
{
    DeskDialogs& dialogs = DeskDialogs::shared();
    QWidget* shown = dialogs.content();
    if (shown && from && (shown == from || shown->isAncestorOf(from)))
        dialogs.close();
}
