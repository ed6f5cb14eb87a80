#pragma once
#include "capture/LiveCaptureService.h"
#include "ui/Card.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <chrono>

class DeskNavigator;
class Clipboard;
class Clock;
class DeskDialogs;
class KitText;
class QStackedWidget;
class QTimer;
class StyleButton;

// The live transcript lines of a capture, as rows of a list view.
class LiveLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SpeakerRole = Qt::UserRole + 1, TextRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Replaces the lines, telling the view only which rows changed, came or went.
    void setLines(const QList<LiveCaptureSegment>& lines);
    const QList<LiveCaptureSegment>& lines() const { return m_lines; }

private:
    QList<LiveCaptureSegment> m_lines;
};

// The list of live lines: speaker label 90 points wide in the speaker's colour, then the wrapping text. Selected
// lines copy as "Speaker: text" lines.
class LiveLinesView : public QListView {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 260;
    static constexpr qreal kPadding = 14;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kSpeakerWidth = 90;
    static constexpr int kScrollMs = 200;

    LiveLinesView(LiveLinesModel& model, Clipboard& clipboard, QWidget* parent = nullptr);
    // Scrolls (eased) so the last row sits at the bottom edge.
    void scrollToNewest();
    void copySelection();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Clipboard& m_clipboard;
};

// The card that follows an in-room capture from its start until the user closes it: the phase's status and buttons,
// the running clock, and the live lines. Everything shown comes from the capture service.
class LiveCapturePanel : public Card {
    Q_OBJECT
public:
    struct Parts {
        LiveCaptureService& capture;
        DeskNavigator& model;
        DeskDialogs& dialogs;
        Clock& clock;
        Clipboard& clipboard;
        std::chrono::milliseconds tick{1000}; // the clock's redraw
    };
    static constexpr qreal kPadding = 18;
    static constexpr qreal kOutlineOpacity = 0.35;

    explicit LiveCapturePanel(Parts parts, QWidget* parent = nullptr);

    // The texts and controls on show, for tests and the screens.
    QString statusText() const;
    QString clockText() const;
    QList<StyleButton*> buttons() const;
    StyleButton* button(const QString& title) const;
    bool linesShown() const;
    LiveLinesView* linesView() const { return m_lines; }
    LiveLinesModel* linesModel() const { return m_model; }
    bool isConfirmingDiscard() const;
    // Redraws the clock as the one-second schedule does.
    void tick();

    // Opens the saved transcript's meeting page.
    static void openTranscript(DeskNavigator& model, const QString& transcriptId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildStatus(QWidget* header);
    QWidget* buildButtons(QWidget* header);
    QWidget* buildLinesBox();
    void sync();
    // Shows the phase's marks, texts and buttons: each is made once and shown or hidden, so the control the user
    // is on stays.
    void showPhase(const LiveCapturePhase& phase);
    void askDiscard();
    StyleButton* addButton(QWidget* row, const QString& title, bool primary, std::function<void()> action);

    Parts m_parts;
    LiveCapturePhase m_shownPhase;
    QWidget* m_header = nullptr;
    QWidget* m_busy = nullptr;
    QWidget* m_recordingDot = nullptr;
    QWidget* m_savedMark = nullptr;
    QWidget* m_failedMark = nullptr;
    KitText* m_clock = nullptr;
    KitText* m_first = nullptr; // the phase's status, or the recording's title
    KitText* m_second = nullptr; // what follows from it
    KitText* m_why = nullptr; // done: why the recording stopped on its own
    KitText* m_message = nullptr; // failed
    QList<KitText*> m_statusTexts;
    QWidget* m_buttonRow = nullptr;
    StyleButton* m_discard = nullptr;
    StyleButton* m_stop = nullptr;
    StyleButton* m_open = nullptr;
    StyleButton* m_done = nullptr;
    StyleButton* m_takeOver = nullptr;
    StyleButton* m_dismiss = nullptr;
    QList<StyleButton*> m_buttons;
    QStackedWidget* m_box;
    LiveLinesModel* m_model;
    LiveLinesView* m_lines;
    KitText* m_listening;
    QTimer* m_ticker;
    quint64 m_confirmToken = 0; // the presenter's token of the discard confirmation
};
