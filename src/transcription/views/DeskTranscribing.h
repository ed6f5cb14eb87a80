#pragma once
#include "transcription/ProductionTranscriptionSession.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>

class Clock;
class KitText;
class QBoxLayout;
class QVBoxLayout;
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
    // Narrower than this the page keeps to the least margins, and its title and steps take more lines.
    static constexpr qreal kNarrowBelow = 490;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* buildHeader(QWidget* content);
    QWidget* buildCard(QWidget* content);
    QWidget* buildButtons(QWidget* card);
    void leave(); // back to the section's page
    void reflow(); // margins and the title row for the page's width
    static void stack(QBoxLayout* row, bool stacked, std::initializer_list<QWidget*> texts, qreal under, qreal beside);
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

    KitText* m_crumbTitle = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_today = nullptr;
    QBoxLayout* m_titleRow = nullptr;
    QBoxLayout* m_headingRow = nullptr;
    QWidget* m_view = nullptr; // the scroll area's viewport
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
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
