/*
 * Asks the user for a save path or for files to open through QFileDialog without blocking: both
 * requests are coroutines that show a window-modal dialog and wait for its finished signal or its
 * deletion. They start in the folder given by startFolder() and pass an accepted choice to
 * remember(), which sets the folder for the next request. A cancelled dialog gives no path or an
 * empty list and leaves the kept folder as it was.
 */
#include "platform/views/WidgetFilePanels.h"

#include "platform/Preferences.h"
#include "platform/SignalOrGone.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {
QFileDialog* makeDialog(const QString& title, const QStringList& filters)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    // The callers read the selected files after the dialog has closed, so closing must not delete
    // it; they call deleteLater() themselves.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    return dialog;
}
} // namespace

WidgetFilePanels::WidgetFilePanels(Preferences& preferences) : m_preferences(preferences) {}

QString WidgetFilePanels::startFolder() const
{
    const QString last = m_preferences.string(kLastFolderKey);
    // A folder removed or unmounted since is no place to start.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void WidgetFilePanels::remember(const QStringList& chosen)
{
    // The first file decides: choosing /a/b/x.pdf and others keeps /a/b.
    if (!chosen.isEmpty())
        m_preferences.setValue(kLastFolderKey, QFileInfo(chosen.constFirst()).absolutePath());
}

QCoro::Task<std::optional<QString>> WidgetFilePanels::chooseSavePath(QString title, QString suggestedName,
                                                                     QStringList nameFilters)
{
    QPointer<QFileDialog> dialog = makeDialog(title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(startFolder());
    dialog->selectFile(suggestedName);
    dialog->open();
    // The dialog may be deleted unanswered (its window closed): the wait ends then too, with nothing chosen.
    SignalOrGone<QDialog, int> answered(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await answered;
    std::optional<QString> path;
    // The pointer is tested first, as the dialog can be gone after the wait. An empty result never
    // equals Accepted, so an unanswered dialog gives no path.
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        path = dialog->selectedFiles().constFirst();
        remember({*path});
    }
    // Deletion is left to the event loop, because this may still be running inside the dialog's
    // own finished signal.
    if (dialog)
        dialog->deleteLater();
    co_return path;
}

QCoro::Task<QStringList> WidgetFilePanels::chooseOpenPaths(QString title, QStringList nameFilters, bool multiple)
{
    QPointer<QFileDialog> dialog = makeDialog(title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setDirectory(startFolder());
    dialog->open();
    SignalOrGone<QDialog, int> answered(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await answered;
    QStringList paths;
    if (dialog && result == QDialog::Accepted) {
        paths = dialog->selectedFiles();
        remember(paths);
    }
    if (dialog)
        dialog->deleteLater();
    co_return paths;
}
