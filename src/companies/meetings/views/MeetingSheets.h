#pragma once
#include "book/records/MeetingRecords.h"
#include "book/records/RegistryRecords.h"
#include "ui/FormSheet.h"
#include "ui/PaintedTexts.h"
#include "ui/PlainPress.h"

#include <QSet>
#include <optional>

class KitText;
class PelmarAPI;
class PmInput;
class PmTextArea;
class Segmented;
class QVBoxLayout;

// The sheets a meeting card opens: the notice recorded as sent, the minutes drafted, the minutes approved. Each
// sends its request, awaits the page's reload (`done`) and closes; a failure keeps the sheet with what was entered.

class NoticeSentSheet : public FormSheet {
    Q_OBJECT
public:
    NoticeSentSheet(PelmarAPI& api, PelmarMeeting meeting, Done done, QWidget* parent = nullptr);
    Segmented* channelChoice() const { return m_channel; }
    void save();

private:
    PelmarAPI& m_api;
    PelmarMeeting m_meeting;
    Done m_done;
    Segmented* m_channel;
};

class MinutesTextSheet : public FormSheet {
    Q_OBJECT
public:
    MinutesTextSheet(PelmarAPI& api, PelmarMeeting meeting, Done done, QWidget* parent = nullptr);
    PmTextArea* textArea() const { return m_text; }
    void save();

protected:
    bool ready() const override;

private:
    PelmarAPI& m_api;
    PelmarMeeting m_meeting;
    Done m_done;
    PmTextArea* m_text;
};

// One change the approval would make: a tick box and its label; a click ticks or unticks it.
class EffectRow : public PlainPress, public PaintedTexts {
    Q_OBJECT
public:
    EffectRow(const QString& label, bool ticked, QWidget* parent = nullptr);
    QString label() const { return m_label; }
    bool ticked() const { return m_ticked; }
    void setTicked(bool ticked);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QRectF labelRect() const;

    QString m_label;
    bool m_ticked;
};

// Reads what the minutes' resolutions would change, lets the user untick what is wrong and records the approval
// with the ticked changes. A preview that cannot be read still lets the minutes be approved.
class ApproveMinutesSheet : public FormSheet {
    Q_OBJECT
public:
    ApproveMinutesSheet(PelmarAPI& api, PelmarMeeting meeting, Done done, QWidget* parent = nullptr);

    PmInput* byInput() const { return m_by; }
    // From the sheet's creation until its preview was read or failed.
    bool reading() const { return !m_started || m_reading.busy(); }
    bool readFailed() const { return m_readFailed; }
    const std::optional<PelmarApprovalPreview>& preview() const { return m_preview; }
    QSet<qsizetype> kept() const { return m_kept; }
    QList<EffectRow*> effectRows() const { return m_rows; }
    EffectRow* agmRow() const { return m_agmRow; }
    void approve();

protected:
    bool ready() const override;
    void showEvent(QShowEvent* event) override;

private:
    void readPreview();
    void previewRead(std::optional<PelmarApprovalPreview> preview);
    void buildPreview();

    PelmarAPI& m_api;
    PelmarMeeting m_meeting;
    Done m_done;
    std::optional<PelmarApprovalPreview> m_preview;
    QSet<qsizetype> m_kept;
    LatestAction m_reading;
    bool m_readFailed = false;
    bool m_started = false;
    PmInput* m_by;
    QWidget* m_readingLine;
    QWidget* m_failedNote;
    QVBoxLayout* m_previewSlot;
    QList<EffectRow*> m_rows;
    EffectRow* m_agmRow = nullptr;
};
