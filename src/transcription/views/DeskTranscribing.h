#pragma once
#include "transcription/ProductionTranscriptionSession.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class Clock;
class QBoxLayout;
class QLayout;
class QLabel;
class QTimer;
class PlainPress;

namespace detail {
class PageButton;
class TranscribingBar;
class TranscribingSteps;
} // namespace detail

// The progress page of a file transcription: a title from the first file, a card with the heading, percent, bar and
// time estimate, and the four steps. It only shows and navigates; the session runs whether the page is open or not.
class DeskTranscribing : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        ProductionTranscriptionSession& session;
        Clock& clock;
        std::function<void()> close;                            // back to the section's page
        std::function<QString(const QString& fileName)> titleOf; // a meeting title from a file name
        std::chrono::milliseconds tick{std::chrono::seconds(1)};
    };
    explicit DeskTranscribing(Parts parts, QWidget* parent = nullptr);
    ~DeskTranscribing() override;

    QString title() const;
    QString heading() const;
    int percent() const;
    int currentStep() const;
    QString estimate() const;
    // In a narrow page the steps sit under the progress card.
    bool stepsBelow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLayout* buildHeader(QWidget* content);
    QWidget* buildCard(QWidget* content);
    QWidget* buildButtons(QWidget* card);
    void leave(); // back to the section's page
    void snapshotChanged(const TranscriptionSnapshot& snapshot);
    void refresh();

    ProductionTranscriptionSession& m_session;
    Clock& m_clock;
    std::function<void()> m_close;
    std::function<QString(const QString&)> m_titleOf;
    TranscriptionSnapshot m_snapshot;
    std::optional<QDateTime> m_transcribingSince;
    QDateTime m_now;
    QTimer* m_tick = nullptr;

    QLabel* m_crumbTitle = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_estimate = nullptr;
    detail::TranscribingBar* m_bar = nullptr;
    detail::TranscribingSteps* m_steps = nullptr;
    QBoxLayout* m_body = nullptr;
    QWidget* m_buttonRow = nullptr;
    PlainPress* m_dismiss = nullptr;
    detail::PageButton* m_resume = nullptr;
    PlainPress* m_discard = nullptr;
    PlainPress* m_cancel = nullptr;
};
