/*
 * Declares a widget in which the picker holds the query and the ticks, sync carries them to the
 * texts and buttons, and showRows to the rows. The two signals only report the user's choice; the
 * view does not close itself.
 */
#pragma once
#include "transcription/TranscriptRecord.h"

#include "ui/KeyedRows.h"

#include <QList>
#include <QWidget>
#include <memory>

class AddTranscriptEntry;
class AddTranscriptPicker;
class Clock;
class FitScrollArea;
class KitText;
class LineButton;
class MeetingMinutes;
class NativeHistoryService;
class QLineEdit;
class QVBoxLayout;
class PlainPress;

// The "Add a transcript" step: loads the saved meetings when shown, searches and ticks them, and hands the ticked
// ones over with add().
class AddTranscriptView : public QWidget {
    Q_OBJECT
public:
    AddTranscriptView(NativeHistoryService& history, const MeetingMinutes& minutes, const Clock& clock,
                      QWidget* parent = nullptr);
    // Defined in the source file, where AddTranscriptEntry is complete, because m_rows is
    // destroyed there.
    ~AddTranscriptView() override;

    AddTranscriptPicker& picker() const { return *m_picker; }
    QLineEdit* searchField() const { return m_search; }
    QList<PlainPress*> rows() const;
    LineButton* addButton() const { return m_add; }
    LineButton* cancelButton() const { return m_cancel; }
    KitText* countText() const { return m_count; }
    KitText* stateText() const { return m_state; }

Q_SIGNALS:
    void back();
    // Emitted only with at least one item.
    void add(const QList<NativeTranscriptHistoryItem>& items);

private:
    // Runs on the picker's changed signal and once during construction; it ends by calling
    // showRows.
    void sync();
    void showRows();

    // A child of this view, so Qt deletes it together with the view.
    AddTranscriptPicker* m_picker;
    QLineEdit* m_search;
    KitText* m_state;
    QWidget* m_spinnerRow;
    FitScrollArea* m_scroll;
    QWidget* m_list;
    KitText* m_count;
    LineButton* m_cancel;
    LineButton* m_add;
    std::unique_ptr<KeyedRows<AddTranscriptEntry>> m_rows; // by meeting id
};
