#include "platform/views/WidgetFilePanels.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {
QFileDialog* makeDialog(const QString& title, const QStringList& filters)
{
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    return dialog;
}
} // namespace

QCoro::Task<std::optional<QString>> WidgetFilePanels::chooseSavePath(QString title, QString suggestedName,
                                                                     QStringList nameFilters)
{
    QPointer<QFileDialog> dialog = makeDialog(title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialog->selectFile(suggestedName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<QString> path;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    if (dialog)
        dialog->deleteLater();
    co_return path;
}

QCoro::Task<QStringList> WidgetFilePanels::chooseOpenPaths(QString title, QStringList nameFilters, bool multiple)
{
    QPointer<QFileDialog> dialog = makeDialog(title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QStringList paths;
    if (dialog && result == QDialog::Accepted)
        paths = dialog->selectedFiles();
    if (dialog)
        dialog->deleteLater();
    co_return paths;
}
