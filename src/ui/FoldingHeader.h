#pragma once
#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QScrollBar;

// Holds a page's header over content that scrolls. Where the header takes more than a third of the page's height (a
// short window), it scrolls away with the content: scrolling down first moves the header up and out, then the
// content; scrolling up past the content's top brings it back. Whatever stands under it (tabs) stays in view. The
// focus going into the header, or a page tall enough again, shows it whole.
class FoldingHeader : public QWidget {
    Q_OBJECT
public:
    FoldingHeader(QWidget* header, QWidget* parent);

    // Content under the header whose scrolling folds it away; a wheel turned over the header scrolls the one shown.
    void follow(QScrollArea* area);
    // How much of the header's height is scrolled away.
    int folded() const { return m_folded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int fullHeight() const;
    bool foldable() const;
    void setFolded(int folded);
    void scrolled(QScrollBar* bar, int value);

    QList<QPointer<QScrollArea>> m_areas;
    QHash<const QScrollBar*, int> m_values; // each followed bar's value as last seen
    int m_folded = 0;
    bool m_taking = false;
};
