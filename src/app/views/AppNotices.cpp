/*
 * Makes the texts and dialogs for short messages and questions. Both dialog functions build a
 * DSDialog with a row of buttons and return it without showing it; the caller presents it. The
 * buttons close it through closePresentedDialog.
 */
#include "app/views/AppNotices.h"

#include "ui/DSDialog.h"
#include "ui/DialogClose.h"
#include "ui/PmButton.h"

namespace AppNotices {

namespace {
QString quotedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(u'\u201C' + name + u'\u201D');
    return quoted.join(QStringLiteral(", "));
}
} // namespace

// Builds one sentence for each non-empty list, with singular or plural wording by its size. One
// name in notMedia and two in notCopied give an "isn't … it wasn't" sentence, a space, then a
// "couldn't be read, so they weren't" sentence. Two empty lists give an empty string.
QString leftOutText(const QStringList& notMedia, const QStringList& notCopied)
{
    QStringList lines;
    if (notMedia.size() == 1)
        lines.append(quotedNames(notMedia) + QStringLiteral(" isn\u2019t an audio or video file, so it wasn\u2019t transcribed."));
    else if (!notMedia.isEmpty())
        lines.append(quotedNames(notMedia) + QStringLiteral(" aren\u2019t audio or video files, so they weren\u2019t transcribed."));
    if (notCopied.size() == 1)
        lines.append(quotedNames(notCopied) + QStringLiteral(" couldn\u2019t be read, so it wasn\u2019t transcribed."));
    else if (!notCopied.isEmpty())
        lines.append(quotedNames(notCopied) + QStringLiteral(" couldn\u2019t be read, so they weren\u2019t transcribed."));
    return lines.join(u' ');
}

QWidget* notice(const QString& title, const QString& text)
{
    auto* dialog = new DSDialog(title, DSDialogOptions{.subtitle = text});
    auto* ok = new PmButton(QStringLiteral("OK"), std::nullopt, true);
    ok->setObjectName(QStringLiteral("NoticeOK"));
    // With the dialog as context object, the connection ends when the dialog is destroyed.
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
    // The callback is moved into the lambda, so it stays available after this function has
    // returned.
    QObject::connect(accept, &PlainPress::clicked, dialog, [dialog, onConfirm = std::move(onConfirm)] {
        closePresentedDialog(dialog);
        // Calling an empty std::function throws, so a caller may pass none and the button then
        // only closes the dialog.
        if (onConfirm)
            onConfirm();
    });
    dialog->setContent(new DialogFoot({cancel, accept}));
    return dialog;
}

} // namespace AppNotices
