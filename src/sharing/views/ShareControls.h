#pragma once
#include "ui/PmTextArea.h"
#include "ui/Segmented.h"

// The segmented choice of the sharing dialogs (access "Can edit" / "Can view"): Figtree 14, the selection white on a
// pale track.
SegmentedLook shareSegmentsLook();

// The note field of the sharing dialogs: two to four lines, then it scrolls. Every change the user makes is cut to
// its first 1,000 characters; a longer text handed in by the caller stays whole until the user's first change.
class ShareTextBox : public PmTextArea {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxCharacters = 1000;

    explicit ShareTextBox(const QString& placeholder, QWidget* parent = nullptr);

signals:
    // The user's change, already cut to the limit (listen to this, not textEdited).
    void noteEdited(const QString& text);
};
