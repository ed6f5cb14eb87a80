#pragma once
#include "transcription/TranscriptRecord.h"
#include "ui/PaintedTexts.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <utility>

class Clipboard;
class FlowLayout;
class LeadTrailLayout;
class MeetingModel;
class QScrollArea;

// The transcript's lines for the painted list: one row per segment, by position.
class TranscriptLines : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1, SpeakerRole, ColourRole };
    using QAbstractListModel::QAbstractListModel;
    void setLines(const QList<NativeTranscriptSegment>& segments, const QHash<QString, QColor>& colours);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<NativeTranscriptSegment> m_segments;
    QHash<QString, QColor> m_colours;
};

// One transcript line: the time in a 64-point column, then the speaker in their colour over the wrapped text. Row
// heights are cached per width, so a long meeting is laid out once.
class TranscriptLineDelegate : public QStyledItemDelegate, public PaintedRows {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QList<PaintedText> paintedTexts(const QModelIndex& index, const QRect& itemRect) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A line whose time or speaker is cut shows both whole in its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    void clearCache() { m_heights.clear(); }

private:
    mutable QHash<quint64, int> m_heights; // (row, width) -> height
};

// The painted list of lines, whose texts are selected as running text: a drag from one line's words to another's
// selects across the lines between, a double click a word; Ctrl+C copies the chosen words, one line of text per
// transcript line. Times and speaker names are not part of the text.
class TranscriptList : public QListView {
    Q_OBJECT
public:
    // A place in the running text: a line and a character offset into its text.
    struct Place {
        int row = 0;
        int offset = 0;
        auto operator<=>(const Place&) const = default;
    };
    TranscriptList(Clipboard& clipboard, QWidget* parent = nullptr);

    // The selected characters of `row`'s text, [from, to); from == to when none.
    std::pair<int, int> selectedRange(int row) const;
    QString selectedText() const;
    void selectAllText();
    void clearTextSelection();
    // Where the text of `row` starts in a row drawn in `rect`, and how wide it runs.
    static QPointF textOrigin(const QRect& rect, int row);
    static qreal textWidth(const QRect& rect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Place placeAt(QPoint point) const;
    // The tab's scroll area, which moves the list (never scrolled itself) with the chips above it.
    QScrollArea* page() const;
    QString lineText(int row) const;

    Clipboard& m_clipboard;
    Place m_anchor;
    Place m_focus;
    bool m_dragging = false;
};

// The transcript tab: speaker chips with their speaking time, "Name them", "Open minutes", then every line.
class TranscriptTab : public QWidget {
    Q_OBJECT
public:
    TranscriptTab(MeetingModel& model, Clipboard& clipboard, QWidget* parent = nullptr);
    TranscriptList* list() const { return m_list; }
    TranscriptLines* lines() const { return m_lines; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QStringList chipTexts() const;
    // Whether "Open minutes" sits beside the chips (a wide page) rather than under them.
    bool buttonBeside() const;

private:
    void refresh();

    MeetingModel& m_model;
    QWidget* m_chips = nullptr;
    FlowLayout* m_chipRow = nullptr;
    QWidget* m_nameThem = nullptr;
    LeadTrailLayout* m_headerRow = nullptr;
    QScrollArea* m_scroll = nullptr;
    TranscriptList* m_list = nullptr;
    TranscriptLines* m_lines = nullptr;
    TranscriptLineDelegate* m_delegate = nullptr;
    QList<NativeTranscriptSegment> m_shown;
    bool m_hasShown = false;
};
