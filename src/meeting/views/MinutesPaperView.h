#pragma once
#include <QFont>
#include <QTextBrowser>

class UrlOpener;

// The paper typeface: Newsreader, else Georgia, else the Debian serif.
QString paperFamily();
QFont paperFont(qreal points, QFont::Weight weight = QFont::Normal);

// The minutes as the body of a printed page, in one read-only document the user can select across blocks. Service
// text is never read as HTML here: HTML minutes go through the text conversion first and inline Markdown is parsed
// without HTML. Links open only when they are http or https.
class MinutesPaperView : public QTextBrowser {
    Q_OBJECT
public:
    explicit MinutesPaperView(UrlOpener* opener, QWidget* parent = nullptr);

    // Redraws only when the text changed (a stream republishes the same text often).
    void setSource(const QString& source);
    QString paperSource() const { return m_source; }

    // Fills `document` with the minutes.
    static void build(QTextDocument& document, const QString& source);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_source;
    UrlOpener* m_opener;
};
