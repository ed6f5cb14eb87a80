/*
 * Builds one window from two scrollable pages in a stack and switches between them. The pages
 * don't know each other: the window gives them callbacks, so the templates page asks for the
 * letterhead page and the letterhead page asks to go back. Both get the same view context, and
 * with it the same store and dialog presenter. The store is asked to load when the window is shown
 * without a layout.
 */
#include "minutes/layout/views/MinutesLayoutWindow.h"

#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/LetterheadPage.h"
#include "minutes/layout/views/TemplatesPage.h"
#include "platform/Detached.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

MinutesLayoutWindow::MinutesLayoutWindow(MinutesLayoutStore& store, PelmarAPI& ownPractice, LayoutImages* images,
                                         FilePanels& panels, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(new DeskDialogs(this))
    , m_stack(new QStackedWidget)
{
    setWindowTitle(QStringLiteral("Minutes templates"));
    resize(980, 760);
    // The context refers to the presenter, so m_dialogs has to exist before this line; the
    // initializer list sees to that.
    const LayoutViewContext context{store, ownPractice, images, panels, *m_dialogs};
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const auto scrolled = [](QWidget* page) {
        auto* scroll = new QScrollArea;
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The window pads its pages as the profile page pads them there.
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(32, 24, 32, 24);
        column->addWidget(page);
        scroll->setWidget(holder);
        return scroll;
    };
    m_templates = new TemplatesPage(
        context, [this] { close(); }, [this] { showLetterhead(); });
    m_letterhead = new LetterheadPage(context, [this] { showTemplates(); });
    // The order of these two calls sets the stack indexes that showPage() is given: 0 for the
    // templates, 1 for the letterhead.
    m_stack->addWidget(scrolled(m_templates));
    m_stack->addWidget(scrolled(m_letterhead));
    outer->addWidget(m_stack);
    new DeskDialogLayer(this, *m_dialogs);
    fillBackground(this, Palette::canvas);
}

MinutesLayoutWindow::~MinutesLayoutWindow() = default;

void MinutesLayoutWindow::showLetterhead()
{
    showPage(1);
}

void MinutesLayoutWindow::showTemplates()
{
    showPage(0);
}

void MinutesLayoutWindow::showPage(int index)
{
    // Each page opens at its top, not where it was left the last time.
    if (auto* scroll = qobject_cast<QScrollArea*>(m_stack->widget(index)))
        scroll->verticalScrollBar()->setValue(0);
    m_stack->setCurrentIndex(index);
}

// Loads while the store has no layout yet, so showing the window again after a load that brought
// nothing asks once more, and a layout already there is kept.
void MinutesLayoutWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MinutesLayoutStore& store = m_templates->model().store();
    if (!store.layout())
        detached(this, store.load(), "layout load for the templates window");
}
