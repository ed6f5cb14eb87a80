#pragma once
#include "ui/PlainPress.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

class DSIcon;
class QLabel;
class RoundSendButton;

// The question field at the foot of the dock: a field that grows from one to four lines, a paper clip that opens
// the file picker (absent while `onAttach` is unset), the attached file's name with a way to remove it, and the
// send button. Return sends; Shift+Return starts a new line. It holds no conversation state of its own.
class AskComposer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 4;

    struct Actions {
        std::function<void()> send;
        std::function<void()> attach;          // unset: no paper clip
        std::function<void()> clearAttachment;
    };

    explicit AskComposer(Actions actions, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text); // keeps the cursor where it was when the text is the same
    void setPlaceholder(const QString& text);
    void setAttachment(const std::optional<QString>& fileName);
    void setAttachEnabled(bool enabled);

    QPlainTextEdit* field() const { return m_field; }
    PlainPress* attachButton() const { return m_attach; }
    PlainPress* sendButton() const { return m_send; }
    PlainPress* clearAttachmentButton() const { return m_clear; }
    QString attachmentShown() const; // "" while none is shown

Q_SIGNALS:
    void textEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitField();
    void updateSendIcon();

    Actions m_actions;
    QWidget* m_attachmentRow;
    QLabel* m_attachmentName;
    PlainPress* m_clear;
    QWidget* m_box;
    PlainPress* m_attach = nullptr;
    QPlainTextEdit* m_field;
    PlainPress* m_send;
};
