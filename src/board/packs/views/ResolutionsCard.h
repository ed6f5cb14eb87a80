#pragma once
#include "board/packs/views/BoardPackParts.h"
#include "book/BoardPackCalls.h"
#include "book/JurisdictionRecords.h"
#include "platform/Generation.h"
#include "ui/DeskDialogs.h"
#include "ui/FormSheet.h"
#include "ui/PaintedTexts.h"

#include <QHash>
#include <QTimeZone>
#include <QWidget>
#include <memory>

class BoardPackEditor;
template<class Row> class KeyedRows;
class KitText;
class LatestAction;
class PmInput;
class PmTextArea;
class Clock;
class FormMenu;
class FutureDateBox;
class PmField;
class QVBoxLayout;
class Segmented;

// A line that flips a choice: a check box and its words.
class CheckLine : public PlainPress, public PaintedTexts {
    Q_OBJECT
public:
    CheckLine(const QString& text, bool on, QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QRectF textRect() const;

    QString m_text;
    bool m_on;
};

// Writes a resolution or edits a draft. The closing day shown is the stored instant's day on this device; a failed
// save keeps the sheet as typed with the failure's words. "Written" states the pass rule of the company's rule book.
class ResolutionSheet : public FormSheet {
    Q_OBJECT
public:
    ResolutionSheet(BoardPackEditor& editor, const Clock& clock, std::optional<BoardResolution> resolution,
                    QWidget* parent = nullptr);

    // The pass rule shown under "Type" for a kind; empty for none.
    static QString passRule(const QString& kind, const std::optional<PelmarJurisdiction>& rules);

    PmInput* titleInput() const { return m_title; }
    PmTextArea* textArea() const { return m_text; }
    Segmented* kindChoice() const { return m_kind; }
    PmField* kindField() const { return m_kindField; }
    FormMenu* itemMenu() const { return m_item; }
    FutureDateBox* closesBox() const { return m_closesBox; }
    QString closes() const { return m_closes; }
    pelmar::ResolutionBody body() const;
    // Save, as its button does (ignored while busy, or without a title and a text).
    void save();

protected:
    bool ready() const override;

private:
    QCoro::Task<> apply();

    BoardPackEditor& m_editor;
    std::optional<BoardResolution> m_resolution;
    std::optional<PelmarJurisdiction> m_rules;
    PmInput* m_title;
    PmTextArea* m_text;
    Segmented* m_kind;
    PmField* m_kindField;
    QString m_kindKey;
    FormMenu* m_item;
    FutureDateBox* m_closesBox;
    QString m_closes;
    QTimeZone m_zone; // the clock's: the closing day is a day there
    CheckLine* m_show;
};

// The pack's resolutions: each with its kind, state, text, tally and votes, the buttons of its state, its menu and,
// while voting is open, the reminders switch (turned at once and back if the service refuses).
class ResolutionsCard : public QWidget {
    Q_OBJECT
public:
    ResolutionsCard(BoardPackEditor& editor, PackTools tools, QWidget* parent = nullptr);
    ~ResolutionsCard() override;

    void openSheet(const std::optional<BoardResolution>& resolution);
    void toggleReminders(const QString& resolutionId);
    bool remindersOn(const BoardResolution& resolution) const;
    QString errorText() const { return m_error; }
    QWidget* row(const QString& resolutionId) const;

private:
    // What a resolution's row was drawn from.
    struct Shown {
        BoardResolution resolution;
        bool published = false;
        qsizetype board = 0;
        bool operator==(const Shown&) const = default;
    };
    void showResolutions();
    QWidget* resolutionRow(const BoardPackDetail& pack, const BoardResolution& resolution);
    void runAction(QCoro::Task<bool> task);
    QCoro::Task<void> running(QCoro::Task<bool> task);
    QCoro::Task<void> askToDelete(QString id);
    QCoro::Task<void> showRecord(QString id, DeskDialogs::Request asked);
    QCoro::Task<void> sendReminders(QString id, bool on);

    BoardPackEditor& m_editor;
    PackTools m_tools;
    QWidget* m_content;
    KitText* m_intro;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    QHash<QString, Shown> m_shown;
    QWidget* m_errorGap;
    KitText* m_errorLine;
    QString m_error;
    QHash<QString, bool> m_reminderOff;
    QHash<QString, std::shared_ptr<LatestAction>> m_reminderCalls;
    QHash<QString, Generation> m_reminderTurns;
};
