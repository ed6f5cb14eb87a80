#pragma once
#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <functional>

class QScrollArea;

// A page's top laid over the content that scrolls under it. The content keeps the top's height as room at its start
// (its lead), and the top moves up with it by as far as it is scrolled, up to the header's height: the header scrolls
// away as a part of the content would, and is whole again whenever the content is at its top, however it got there
// (wheel, scroll bar, keys, a tab shown at its top). What stands under the header (tabs) stays in view. A page whose
// header may fold only when short (`whenShort`) keeps the top's room above the content once it is tall enough, and
// shows it whole. The focus going into the header by the keyboard scrolls the content to its top; a wheel turned over
// the top scrolls the content.
class FoldingHeader : public QWidget {
    Q_OBJECT
public:
    enum class Folds { always, whenShort };
    // `header` scrolls away, `under` (or none) stays; both lie over the top of `page`, whose areas followed fill it.
    FoldingHeader(QWidget* header, QWidget* under, QWidget* page, Folds folds);
    ~FoldingHeader() override;

    // Content under the top; the one shown moves it. `lead` gives the content the room at its start (by default the
    // area's widget's top margin); it is told again only when the room changes.
    void follow(QScrollArea* area);
    void follow(QAbstractScrollArea* area, std::function<void(int lead)> lead);
    // How much of the header's height is scrolled away.
    int folded() const { return m_folded; }
    // The room the top takes at its start, as each followed content keeps it; 0 while the page keeps it instead.
    int lead() const { return m_lead; }
    // Places the top for the content shown now and its scroll; the kit calls it on each change it sees.
    void place();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Its parts are watched each: an area going away loses them before it is gone.
    struct Followed {
        QPointer<QAbstractScrollArea> area;
        QPointer<QWidget> viewport;
        QPointer<QScrollBar> bar;
        std::function<void(int)> lead;
        bool whole() const { return area && viewport && bar; }
    };
    // The followed content shown in the page; none while another page part shows.
    const Followed* shown() const;
    void keepClear(QWidget* focus);

    QPointer<QWidget> m_header;
    QWidget* m_page;
    Folds m_folds;
    QList<Followed> m_followed;
    int m_folded = 0;
    int m_lead = 0;
    bool m_placing = false;
};
