#pragma once
#include <QColor>
#include <QHash>
#include <QTextEdit>

class QTextDocument;

// The assistant's small Markdown, laid out as one document: a block per line (headings, bullets, paragraphs) with
// its inline marks as character formats. Built from the parsed runs, never read as HTML, so a reply's text shows
// as written. Selectable and copyable; as tall as its text at the width it is given.
class MarkdownView : public QTextEdit {
    Q_OBJECT
public:
    struct Style {
        qreal size = 16;        // points
        qreal lineHeight = 25.6;
        QColor color;
    };

    explicit MarkdownView(const QString& source, const Style& style, QWidget* parent = nullptr);

    // The document for `source`, as the view shows it.
    static void fill(QTextDocument& document, const QString& source, const Style& style);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kKnownWidths = 8;
    mutable QHash<int, int> m_heights; // width → height of the text laid out at it
};
