#include "app/views/AppNotices.h"

#include "ui/DSDialog.h"
#include "ui/DialogClose.h"
#include "ui/PmButton.h"

namespace AppNotices {

QWidget* notice(const QString& title, const QString& text)
{
    auto* dialog = new DSDialog(title, DSDialogOptions{.subtitle = text});
    auto* ok = new PmButton(QStringLiteral("OK"), std::nullopt, true);
    ok->setObjectName(QStringLiteral("NoticeOK"));
    QObject::connect(ok, &PlainPress::clicked, dialog, [dialog] { closePresentedDialog(dialog); });
    dialog->setContent(new DialogFoot({ok}));
    return dialog;
}

QWidget* confirm(const QString& title, const QString& text, const QString& confirmTitle,
                  std::function<void()> onConfirm)
{
    auto* dialog = new DSDialog(title, DSDialogOptions{.subtitle = text});
    auto* cancel = new PmButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("ConfirmCancel"));
    auto* accept = new PmButton(confirmTitle, std::nullopt, true);
    accept->setObjectName(QStringLiteral("ConfirmAccept"));
    QObject::connect(cancel, &PlainPress::clicked, dialog, [dialog] { closePresentedDialog(dialog); });
    QObject::connect(accept, &PlainPress::clicked, dialog, [dialog, onConfirm = std::move(onConfirm)] {
        closePresentedDialog(dialog);
        if (onConfirm)
            onConfirm();
    });
    dialog->setContent(new DialogFoot({cancel, accept}));
    return dialog;
}

} // namespace AppNotices
