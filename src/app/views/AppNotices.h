#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Small dialogs of the app's own kit, handed to a window's presenter.
namespace AppNotices {

inline const QString kTranscriptionUnavailable =
    QStringLiteral("Transcribing recordings isn't available in this version of Boardlyn yet.");
inline const QString kCaptureUnavailable =
    QStringLiteral("In-person recording isn't available in this version of Boardlyn yet.");

// Why picked files were not transcribed: not audio or video, or not copied.
QString leftOutText(const QStringList& notMedia, const QStringList& notCopied);

// A title, a sentence and an OK button that closes it.
QWidget* notice(const QString& title, const QString& text);
// A title, a sentence, Cancel and a confirming button; `onConfirm` runs after the dialog closed.
QWidget* confirm(const QString& title, const QString& text, const QString& confirmTitle,
                  std::function<void()> onConfirm);

} // namespace AppNotices
