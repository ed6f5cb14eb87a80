#pragma once
#include "sharing/SharingRecords.h"
#include "ui/RoundedBlock.h"

#include <QWidget>

class DSButton;
class QHBoxLayout;
class KitText;
class MeetingPeople;
class ShareFace;

// Who is editing a shared meeting's minutes and since when, and a button asking to be told when they are done.
// The button only sets the store's wish; the store writes the note once the lock is free.
class MeetingEditingBanner : public RoundedBlock {
    Q_OBJECT
public:
    MeetingEditingBanner(MeetingPeople& store, QWidget* parent = nullptr);

    // Shows this holder of the lock.
    void setEditor(const MeetingEditor& editor);
    QString title() const;
    QString subtitle() const;
    DSButton* notifyButton() const { return m_notify; }

    // "Since HH:mm" of a lock time, in the device's zone; empty when the text cannot be read.
    static QString lockTime(const QString& since);

private:
    void refresh();

    MeetingPeople& m_store;
    MeetingEditor m_editor;
    QHBoxLayout* m_faceRow = nullptr;
    ShareFace* m_face = nullptr;
    KitText* m_title = nullptr;
    KitText* m_subtitle = nullptr;
    DSButton* m_notify = nullptr;
};
