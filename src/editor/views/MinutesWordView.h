#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class ErrorText;
class MinutesWord;
class QStackedLayout;
class StyleButton;

// Hosts the controller's own web view: the view is lent, never made here, and given back (hidden, without a parent)
// when the host goes, so the page and its edits outlive the window.
class EditorHost : public QWidget {
    Q_OBJECT
public:
    explicit EditorHost(QWidget* view, QWidget* parent = nullptr);
    ~EditorHost() override;
    QWidget* view() const { return m_view; }

private:
    QPointer<QWidget> m_view;
};

// The minutes editor: a notice when this build has no editor page; the failure with "Try again" when opening
// failed; otherwise the page, covered by "Opening the minutes in Word…" until the document is open.
class MinutesWordView : public QWidget {
    Q_OBJECT
public:
    enum class Shown { missingPage, failed, editor };

    MinutesWordView(MinutesWord& word, std::function<void()> retry, QWidget* parent = nullptr);

    Shown shown() const { return m_shown; }
    bool coverShown() const;
    QString failureText() const;
    StyleButton* retryButton() const { return m_retry; }
    EditorHost* host() const { return m_host; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    MinutesWord& m_word;
    std::function<void()> m_retryAction;
    Shown m_shown = Shown::editor;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_missing = nullptr;
    QWidget* m_failed = nullptr;
    ErrorText* m_error = nullptr;
    StyleButton* m_retry = nullptr;
    QWidget* m_editor = nullptr;
    EditorHost* m_host = nullptr;
    QWidget* m_cover = nullptr;
};
