#pragma once
#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class LibraryServices;
class DeskJobRow;
class DeskRecentRow;
class DeskUnsavedRow;
class KitText;
class PlainPress;
class QBoxLayout;
class QVBoxLayout;
struct NativeTranscriptHistoryItem;
struct NativeTranscriptionResult;
template<class Row> class KeyedRows;

// The home section's page: the greeting, the three ways of capturing a meeting (upload or drop a recording, record
// in the room, send the notetaker), then either the introduction of a first run or the assigned actions and the most
// recent meetings with the running file transcription on top. It follows the application's history and the
// transcription's state; it loads nothing of its own.
class DeskHome : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The assigned-actions block of the sharing area; none: nothing there.
        std::function<QWidget*()> assigned;
    };
    enum class RecentState { none, loading, message, table };

    // `openImporter` opens the recording picker (the main window's, which asks for consent first).
    DeskHome(LibraryServices& services, std::function<void()> openImporter, Options options = {},
             QWidget* parent = nullptr);
    ~DeskHome() override;

    bool isFirstRun() const { return m_firstRun; }
    RecentState recentState() const { return m_recentState; }
    QList<DeskRecentRow*> recentRows() const;
    QList<DeskUnsavedRow*> unsavedRows() const;
    DeskJobRow* jobRow() const;
    PlainPress* chooseButton() const { return m_choose; }
    PlainPress* recordCard() const { return m_record; }
    PlainPress* joinCard() const { return m_join; }
    PlainPress* seeAllButton() const;
    QWidget* uploadCard() const { return m_upload; }
    QString headingText() const;
    // In a narrow page the two capture cards sit one above the other.
    bool cardsStacked() const;

    // A drop of file addresses on the upload card: the audio and video files among them start a transcription;
    // false (refused) when there are none.
    bool acceptDrop(const QList<QUrl>& urls);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHome();
    // The capture and How it works cards side by side while the page has room for them, else one above the other.
    void fitRows();
    void showRecentRows(const QList<NativeTranscriptionResult>& unsaved,
                        const QList<NativeTranscriptHistoryItem>& items);
    QWidget* buildFirstHeading(QWidget* parent);
    QWidget* buildGreeting(QWidget* parent);
    QWidget* buildHowItWorks(QWidget* parent);
    QWidget* buildAssigned(QWidget* parent);
    QWidget* buildRecent(QWidget* parent);

    LibraryServices& m_services;
    std::function<void()> m_openImporter;
    Options m_options;
    QWidget* m_content = nullptr; // the scrolled column's widget
    QVBoxLayout* m_column = nullptr;
    QBoxLayout* m_cards = nullptr;
    QBoxLayout* m_steps = nullptr; // the "How it works" cards
    int m_stepsWidth = 0; // what they need side by side
    QWidget* m_upload = nullptr;
    PlainPress* m_choose = nullptr;
    PlainPress* m_record = nullptr;
    PlainPress* m_join = nullptr;
    QWidget* m_firstHeading = nullptr; // with How it works, made when the first run first shows
    QWidget* m_greetingHeading = nullptr;
    KitText* m_greeting = nullptr;
    KitText* m_name = nullptr;
    QWidget* m_howItWorks = nullptr;
    QWidget* m_assigned = nullptr;
    QWidget* m_recent = nullptr;
    PlainPress* m_seeAll = nullptr;
    QWidget* m_recentLoading = nullptr;
    QWidget* m_recentEmpty = nullptr;
    QWidget* m_table = nullptr;
    DeskJobRow* m_job = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_rows; // the unsaved transcriptions, then the meetings
    bool m_firstRun = false;
    RecentState m_recentState = RecentState::none;
};
