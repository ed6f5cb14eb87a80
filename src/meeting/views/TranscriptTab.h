#pragma once
#include "transcription/TranscriptRecord.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

class MeetingModel;
class QHBoxLayout;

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
class TranscriptLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void clearCache() { m_heights.clear(); }

private:
    mutable QHash<quint64, int> m_heights; // (row, width) -> height
};

// The transcript tab: speaker chips with their speaking time, "Name them", "Open minutes", then every line.
class TranscriptTab : public QWidget {
    Q_OBJECT
public:
    explicit TranscriptTab(MeetingModel& model, QWidget* parent = nullptr);
    QListView* list() const { return m_list; }
    TranscriptLines* lines() const { return m_lines; }
    QStringList chipTexts() const;

private:
    void refresh();

    MeetingModel& m_model;
    QWidget* m_chips = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QListView* m_list = nullptr;
    TranscriptLines* m_lines = nullptr;
    TranscriptLineDelegate* m_delegate = nullptr;
    QList<NativeTranscriptSegment> m_shown;
    bool m_hasShown = false;
};
