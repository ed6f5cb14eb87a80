#pragma once
#include "library/HistoryRow.h"
#include "platform/LatestAction.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class LibraryServices;
class DeskDialogs;
class FoldingHeader;
class HistoryEntriesModel;
class HistoryList;
class Segmented;
class SharedMeetingsList;
class HistoryRowDelegate;
class HistoryRowMenu;
class KitText;
class PlainPress;
class QLayout;
class QLineEdit;
class QListView;
class QStackedWidget;
class QVBoxLayout;

// The history section's page: the user's meetings under month headings, searchable, filtered by kind, thirty at a
// time, with the running file transcription on top. It owns its list; it loads when first shown, again whenever the
// kind or the (debounced) search changes, and whenever the application reloads its own history. A row opens its
// meeting through the application model; its menu exports a PDF or asks to delete. The title, search, tabs and kind
// chips lie over the top of the page and, over the list, scroll away with its rows.
class DeskHistory : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Shows a written export in the file manager; none: the desktop's file manager.
        std::function<void(const QString& path)> reveal;
    };

    // The states of the list area, in the order they are decided.
    enum class State { loading, failed, list, empty, noMatch };

    DeskHistory(LibraryServices& services, DeskDialogs& dialogs, Options options = {}, QWidget* parent = nullptr);
    ~DeskHistory() override;

    HistoryList& list() const { return *m_list; }
    HistoryEntriesModel& entries() const { return *m_entries; }
    QListView* listView() const { return m_view; }
    QLineEdit* searchField() const { return m_search; }
    PlainPress* kindChip(const QString& label) const;
    // The chip at the end of the kinds' row that lists the kinds folded into it; hidden while all fit.
    PlainPress* kindMore() const;
    State state() const { return m_state; }
    // The "Shared with me" view: the meetings teammates shared with the user, under the same search. The switch shows
    // only for a user with a team or with shared meetings.
    bool sharedView() const { return m_sharedView; }
    SharedMeetingsList* sharedList() const { return m_shared; }
    void setSharedView(bool shared);
    Segmented* viewSwitch() const { return m_views; }
    QString subtitle() const;
    QString stateText() const;
    PlainPress* stateLink() const { return m_stateLink; }
    KitText* errorLine() const { return m_errorLine; }
    HistoryRowMenu* rowMenu() const;
    bool isBusy() const { return m_export.busy(); }
    // The id of the row whose menu is open; empty for none.
    QString menuRow() const;

    // Presses a point of the list's item `row` as the mouse would (the whole row for the job, the button for the
    // footer, the title for a meeting unless `more`).
    void pressEntry(int row, bool more = false);
    // The list index of the meeting `id`, -1 when it is not shown.
    int entryOf(const QString& id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QLayout* buildTitles(QWidget* parent);
    QWidget* buildSearch(QWidget* parent);
    QWidget* buildViewSwitch(QWidget* parent);
    QWidget* buildChips(QWidget* parent);
    QWidget* buildErrorLine();
    QWidget* buildStatePage();
    QWidget* buildListView();
    QWidget* buildSharedList(LibraryServices& services);
    void refresh();
    void loadSharedCount();
    void refreshChips();
    void updateJob();
    void handlePress(const QModelIndex& index, const QPoint& pos);
    void openMeeting(const HistoryRow& row);
    void openMenu(const HistoryRow& row, const QRect& itemRect);
    void closeMenu();
    void exportPdf(HistoryRow row);
    void confirmDelete(HistoryRow row);
    QCoro::Task<void> runExport(HistoryRow row);
    void showExporting();
    const HistoryRow* rowAt(const QModelIndex& index) const;
    // The search text without the spaces and tabs around it.
    QString sharedQuery() const;

    LibraryServices& m_services;
    DeskDialogs& m_dialogs;
    Options m_options;
    std::unique_ptr<HistoryList> m_list;
    HistoryEntriesModel* m_entries = nullptr;
    HistoryRowDelegate* m_delegate = nullptr;
    QLineEdit* m_search = nullptr;
    QList<PlainPress*> m_chips;
    QWidget* m_chipRow = nullptr;
    KitText* m_subtitle = nullptr;
    Segmented* m_views = nullptr;
    bool m_sharedView = false;
    SharedMeetingsList* m_shared = nullptr;
    KitText* m_errorLine = nullptr;
    QStackedWidget* m_body = nullptr;
    FoldingHeader* m_top = nullptr; // the title and its controls, scrolled with the list while it shows
    QVBoxLayout* m_page = nullptr;
    QWidget* m_spinner = nullptr;
    KitText* m_stateText = nullptr;
    PlainPress* m_stateLink = nullptr;
    QListView* m_view = nullptr;
    QWidget* m_notice = nullptr;
    QPointer<HistoryRowMenu> m_menu;
    QString m_menuRow;
    LatestAction m_export;
    State m_state = State::loading;
    bool m_started = false;
    bool m_footerHasMore = false;
};
