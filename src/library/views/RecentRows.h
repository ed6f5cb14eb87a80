#pragma once
#include "transcription/ProductionTranscriptionSession.h"
#include "transcription/TranscriptRecord.h"
#include "ui/PaintedTexts.h"
#include "ui/PlainPress.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

class DeskNavigator;
class Clock;

// The four columns of the home page's Recent table, shared by its heading and rows: the meeting (the remaining
// width), the date (90), the length (80) and the status (200, trailing), 16 apart. The meeting's name is what a row
// is read by: the status keeps to its least width until the meeting has kWideMeeting (the room around its chip is
// mostly empty), and a narrow table drops the length, then the date, so the name keeps kRoomyMeeting where it can and
// never less than kMinMeeting; a saved meeting's name that still does not fit takes a second line.
struct DeskRecentGrid {
    static constexpr qreal kSide = 20;     // row inset left and right
    static constexpr qreal kSpacing = 16;
    static constexpr qreal kDate = 90;
    static constexpr qreal kLength = 80;
    static constexpr qreal kStatus = 200;
    static constexpr qreal kHeadingHeight = 35;
    static constexpr qreal kMinMeeting = 150;   // the meeting's least width
    static constexpr qreal kRoomyMeeting = 260; // the meeting's width before the other columns give way
    static constexpr qreal kWideMeeting = 400; // the meeting's width before the status takes more than its least
    static constexpr qreal kMinStatus = 140;  // the status's least width: its chip, or its stage and a short bar

    struct Columns {
        QRectF meeting, date, length, status;
    };
    static Columns columns(const QRectF& row);
    // The first three cells (and a heading's fourth) as painted in `row`; `elides` marks a cell cut short. A row's
    // meeting name too long for its column takes up to `nameLines` lines, centred in the row.
    static QList<PaintedText> cellTexts(const QRectF& row, const QStringList& cells, bool header, int nameLines = 1);
    // Paints the first three cells (heading or row style); the caller paints the status column.
    static void paintCells(QPainter& painter, const QRectF& row, const QStringList& cells, bool header,
                           int nameLines = 1);
    // The whole of each cell cut short in `row`, one a line; empty when all fit (a row's tooltip).
    static QString cutCells(const QRectF& row, const QStringList& cells, int nameLines = 1);
    // `texts` as a row with `toolTip` reports them: a cut text elides on purpose only when the tooltip holds it.
    static QList<PaintedText> reported(QList<PaintedText> texts, const QString& toolTip);

    // Where the table has no room for the date, a meeting's row reads as a block instead: its name on up to two
    // lines across the row, then its date and length, with the status chip beside them or, short of room, under them.
    static constexpr int kNameLines = 2; // a longer name ends in an ellipsis, whole in the row's tooltip
    // A meeting's name broken between its words onto at most `most` lines `width` wide, the last one elided
    // (`cut` set) when it needs more.
    static QStringList nameLines(const QString& name, qreal width, int most, bool* cut);
    static bool stacked(const QRectF& row) { return columns(row).date.width() <= 0; }
    struct Stack {
        QStringList name; // as drawn
        bool cut = false;
        QRectF nameRect, dateRect, chip;
        QString date; // the date and length
        qreal height = 0;
    };
    // A row's block `width` wide; `chip` is the status chip's size.
    static Stack stack(qreal width, const QStringList& cells, const QSizeF& chip);
};

// The Recent table's heading row: "Meeting", "Date", "Length", "Status" on `canvas`.
class DeskRecentHeading : public QWidget {
    Q_OBJECT
public:
    explicit DeskRecentHeading(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One saved meeting in the Recent table, with its minutes status; pressing anywhere on it opens the meeting.
class DeskRecentRow : public PlainPress, public PaintedTexts {
    Q_OBJECT
public:
    DeskRecentRow(NativeTranscriptHistoryItem item, const Clock& clock, QWidget* parent = nullptr);
    const NativeTranscriptHistoryItem& item() const { return m_item; }
    // The same meeting as it is now; redrawn only when what it shows changed.
    void setItem(NativeTranscriptHistoryItem item, const Clock& clock);
    // The texts of the first three columns and the status chip, as drawn.
    QStringList cells() const { return m_cells; }
    QString status() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QList<PaintedText> paintedTexts() const override;

protected:
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The status chip's rectangle with its right edge at `right`, centred on `midY`.
    QRectF statusChip(qreal right, qreal midY) const;
    QString cutText() const;

    NativeTranscriptHistoryItem m_item;
    QStringList m_cells;
    QString m_status;
};

// A finished file transcription not saved yet, kept until it is saved or dismissed: "Not saved" with a dismiss
// control in the status column; pressing the row opens its result.
class DeskUnsavedRow : public QWidget {
    Q_OBJECT
public:
    DeskUnsavedRow(NativeTranscriptionResult result, const Clock& clock, QWidget* parent = nullptr);
    const NativeTranscriptionResult& result() const { return m_result; }
    // The same transcription as it is now; redrawn only when what it shows changed.
    void setResult(NativeTranscriptionResult result, const Clock& clock);
    QStringList cells() const { return m_cells; }
    PlainPress* openButton() const { return m_open; }
    PlainPress* dismissButton() const { return m_dismiss; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void openRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    NativeTranscriptionResult m_result;
    QStringList m_cells;
    PlainPress* m_open;
    PlainPress* m_dismiss;
};

// The file transcription that is running or has failed: a progress bar with its stage, or "Failed · dismiss". A
// press on the row opens the progress page; the dismiss button cancels the job.
class DeskJobRow : public QWidget {
    Q_OBJECT
public:
    DeskJobRow(ProductionTranscriptionSession& session, DeskNavigator& model, QWidget* parent = nullptr);
    QString title() const;
    QString stageText() const;
    PlainPress* dismissButton() const { return m_dismiss; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    QStringList cells() const;
    // The stage's text and its bar, in the status column.
    QRectF stageRect() const;

    ProductionTranscriptionSession& m_session;
    DeskNavigator& m_model;
    PlainPress* m_dismiss;
};
